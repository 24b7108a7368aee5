/*
 * Keeps the store of short messages. A stored number may still hold its prefixes, and reading it
 * splits them off into the message's prefix fields. Messages are found by number and text, or by a
 * run-time serial, and handed to a dispatcher when queued. Any send left "in progress" is turned
 * into an error on load and on destruction. Free helpers word and announce the result of a send.
 */
#include "SmsData.h"

#include "PhoneBook.h"
#include "SmsCommand.h"

#include "common/DateFormat.h"
#include "common/Notices.h"
#include "common/Sounds.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"

#include <atomic>

namespace vestrel {

using namespace store;
using namespace Qt::Literals::StringLiterals;

namespace {

const EnumNames& StatoNames()
{
    // Same order as TSmsStato, because K is stored by these names.
    static const EnumNames names = {"ssSent", "ssToSend", "ssSending", "ssError", "ssSuspended"};
    return names;
}

// Counted from 1 within the process, so no two messages made in one run share a serial.
quint64 nextSerial()
{
    static std::atomic<quint64> serial{0};
    return ++serial;
}

// Text compared with blanks trimmed and in lower case, e.g. " Ciao " and "ciao" match.
QString comparable(const QString& text)
{
    return TrimBlanks(text).toLower();
}

} // namespace

// "39338222333" has 11 characters and starts with 39, so it gives "39", "338" and "222333";
// "3933822233" has only 10 and stays unsplit.
std::optional<SplitNumber> SplitLegacyNumber(const QString& number)
{
    if (number.size() <= 10 || !number.startsWith(u"39"_s))
        return std::nullopt;
    return SplitNumber{number.left(2), number.mid(2, 3), number.mid(5)};
}

// The serial is not among the stored properties, so a message read from the file gets a fresh one.
TSmsMsgItem::TSmsMsgItem() : m_serial(nextSerial()) {}

const ClassInfo& TSmsMsgItem::staticClassInfo()
{
    using T = TSmsMsgItem;
    // The persisted property names; Step and Serial are not listed and are never written.
    static const ClassInfo info =
        ClassBuilder<T>("TSmsMsgItem", &TDataCollectionItem::staticClassInfo())
            .string("T", &T::T, &T::SetT)
            .floating("L", &T::L, &T::SetL)
            .integer("S", &T::S, &T::SetS)
            .enumeration("K", &T::K, &T::SetK, StatoNames())
            .string("R", &T::R, &T::SetR)
            .string("N", &T::N, &T::SetN)
            .string("I", &T::I, &T::SetI)
            .string("Z", &T::Z, &T::SetZ)
            .string("E", &T::E, &T::SetE)
            .integer("G", &T::G, &T::SetG)
            .string("ResultHTTP", &T::ResultHTTP, &T::SetResultHTTP)
            .build();
    return info;
}

QString TSmsMsgItem::Number() const
{
    const auto split = SplitLegacyNumber(m_n);
    if (!split)
        return m_n;
    // The prefixes are overwritten by the reading itself; the stored N stays combined.
    m_i = split->international;
    m_z = split->operatorPrefix;
    return split->number;
}

QString TSmsMsgItem::DateText() const
{
    return m_l == 0 ? u"..."_s : FormatDateTime(u"ddd d mmm yyyy"_s, m_l);
}

QString TSmsMsgItem::TimeText() const
{
    return m_l == 0 ? u"..."_s : FormatDateTime(u"h:nn:ss"_s, m_l);
}

// The number is read into a local first, because argument evaluation order is unspecified and m_i
// and m_z must already hold the split prefixes.
QString TSmsMsgItem::BuildCommand(const QString& command) const
{
    const QString number = Number();
    return BuildMessageCommand(command, m_i, m_z, number, m_t);
}

// nullptr when the message is in no collection or the collection's owner is not a TSmsData.
TSmsData* TSmsMsgItem::Sms() const
{
    return Collection() ? qobject_cast<TSmsData*>(Collection()->Owner()) : nullptr;
}

TSmsData::TSmsData(QObject* owner) : TPersistentComponent(owner) {}

// Messages still marked as sending are turned into errors before SaveOnDestroy runs.
TSmsData::~TSmsData()
{
    FailInterruptedSends();
    SaveOnDestroy();
}

const ClassInfo& TSmsData::staticClassInfo()
{
    using T = TSmsData;
    static const ClassInfo info = ClassBuilder<T>("TSmsData", &TPersistentComponent::staticClassInfo())
                                      .collection("SmsMsg", qNonConstOverload<>(&T::SmsMsg))
                                      .build();
    return info;
}

TSmsMsgItem* TSmsData::FindOrAddMessage(const TSmsNumbersItem& contact, const QString& text)
{
    const QString full = contact.FullNumber();
    const QString wanted = comparable(text);
    for (int i = 0; i < m_smsMsg.Count(); ++i) {
        TSmsMsgItem* message = m_smsMsg[i];
        if (message->FullNumber() == full && comparable(message->T()) == wanted)
            return message;
    }
    TSmsMsgItem* message = m_smsMsg.Add();
    message->SetT(text);
    message->SetN(contact.P());
    message->SetI(contact.Q());
    message->SetZ(contact.R());
    message->SetR(contact.N());
    return message;
}

void TSmsData::DeleteMessage(TSmsMsgItem* message)
{
    // Marked modified after the removal.
    m_smsMsg.Remove(message);
    SetModified(true);
}

TSmsMsgItem* TSmsData::FindSerial(quint64 serial) const
{
    for (int i = 0; i < m_smsMsg.Count(); ++i)
        if (m_smsMsg[i]->Serial() == serial)
            return m_smsMsg[i];
    return nullptr;
}

int TSmsData::countOf(TSmsStato state) const
{
    int n = 0;
    for (int i = 0; i < m_smsMsg.Count(); ++i)
        n += m_smsMsg[i]->K() == state;
    return n;
}

// Without a dispatcher nothing is sent and the list is empty. Only a VestrelError is caught and
// collected; the loop goes on with the next message.
QList<std::pair<TSmsMsgItem*, QString>> TSmsData::SendQueued()
{
    QList<std::pair<TSmsMsgItem*, QString>> raised;
    if (!m_dispatcher)
        return raised;
    for (int i = 0; i < m_smsMsg.Count(); ++i) {
        TSmsMsgItem* message = m_smsMsg[i];
        if (message->K() != ssToSend)
            continue;
        try {
            m_dispatcher->SendMessage(message);
        } catch (const VestrelError& e) {
            raised.append({message, e.message()});
        }
    }
    return raised;
}

// Nothing can answer a send begun before a load or a shutdown, so each one in ssSending becomes
// ssError with an explanation in E.
void TSmsData::FailInterruptedSends()
{
    for (int i = 0; i < m_smsMsg.Count(); ++i) {
        TSmsMsgItem* message = m_smsMsg[i];
        if (message->K() != ssSending)
            continue;
        message->SetK(ssError);
        message->SetE(u"Procedura di invio interrotta bruscamente!"_s);
    }
}

void TSmsData::DoLoaded()
{
    // Done before the base handler, so anything run on load already sees these messages as errors.
    FailInterruptedSends();
    TPersistentComponent::DoLoaded();
}

QString SendResultText(bool success, const TSmsMsgItem& message)
{
    if (success)
        return u"Inviato: "_s + message.T() + u" a "_s + message.R();
    return u"Errore "_s + message.E() + u" nell'invio di: "_s + message.T() + u" a "_s + message.R();
}

// The notice text comes from SendResultText; the sound name depends only on success.
void AnnounceSendResult(bool success, const TSmsMsgItem& message)
{
    ShowNotice(Balloon::Notice, SendResultText(success, message));
    PlayEvent(success ? u"MsgSent"_s : u"MsgError"_s);
}

} // namespace vestrel
