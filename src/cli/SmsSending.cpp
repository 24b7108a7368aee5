/*
 * Sends SMS messages for the command-line tool and waits for their outcomes. The constructor stays
 * connected to TSmsData::OnSendResult for the object's lifetime. Each result shows a notice; when
 * it belongs to an awaited message, its serial leaves m_waiting and a failure is counted. Compose
 * and SendQueued fill m_waiting before starting the sends, then waitForOutcomes runs a local event
 * loop until m_waiting is empty and returns 1 if any failure was counted.
 */
#include "SmsSending.h"

#include "common/Dialogs.h"
#include "common/Notices.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "sms/Internet.h"
#include "sms/SmsStores.h"

#include <QEventLoop>
#include <QRegularExpression>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString InternetPrompt = u"Per inviare gli sms dovresti essere connesso ad internet!"_s;

} // namespace

// Trims blanks, then accepts an optional leading + and three runs of digits separated by blanks.
// For example, "+39 338 1234567" gives 39, 338 and 1234567. "039 338 1234567" matches the pattern
// but is refused for its leading zero.
SmsNumber ParseSmsNumber(const QString& text)
{
    static const QRegularExpression form(u"^\\+?(\\d+)\\s+(\\d+)\\s+(\\d+)$"_s);
    const QRegularExpressionMatch m = form.match(TrimBlanks(text));
    if (!m.hasMatch())
        throw VestrelError(u"Numero non valido: "_s + text + u" (formato \"39 338 1234567\")"_s);
    if (m.captured(1).startsWith(u'0'))
        throw VestrelError(u"Il prefisso internazionale deve essere inserito senza zero!\r\rEsempio: 39"_s);
    if (m.captured(2).startsWith(u'0'))
        throw VestrelError(u"Il prefisso locale deve essere inserito senza zero!\r\rEsempio: 338"_s);
    return {m.captured(1), m.captured(2), m.captured(3)};
}

SmsSending::SmsSending(SmsStores& stores, CliIO& io) : m_stores(stores), m_io(io)
{
    // The SMS data is also the context object, so the connection lasts until the destructor
    // removes it. It uses the default connection type, whereas waitForOutcomes connects queued, so
    // the queued check sees m_waiting after this handler has updated it.
    QObject::connect(&m_stores.Sms(), &TSmsData::OnSendResult, &m_stores.Sms(),
                     [this](bool success, TSmsMsgItem* message) {
                         ShowNotice(Balloon::Notice, SendResultText(success, *message));
                         // Only the first result for an awaited serial is counted. remove returns
                         // false for a serial that is unknown or already removed, so results of
                         // other messages show a notice but leave the count alone.
                         if (m_waiting.remove(message->Serial()) && !success)
                             ++m_failed;
                     });
}

SmsSending::~SmsSending()
{
    // Disconnects every slot of this signal whose receiver is the SMS data, which covers the
    // lambda connected above.
    QObject::disconnect(&m_stores.Sms(), &TSmsData::OnSendResult, &m_stores.Sms(), nullptr);
}

bool SmsSending::internetFor(const QList<TSmsMsgItem*>& messages, const QString& prompt) const
{
    const TGateWayItems& gateways = m_stores.GateWays().GateWays();
    // Internet counts as needed if any message's gateway index is out of range or its gateway
    // needs internet.
    const bool web = std::any_of(messages.cbegin(), messages.cend(), [&](const TSmsMsgItem* m) {
        return m->G() < 0 || m->G() >= gateways.Count() || gateways[m->G()]->NeedsInternet();
    });
    // This process counts no connection; the program that does may be running beside it.
    return !web || CheckInternet(prompt, false);
}

int SmsSending::Compose(const QString& gatewayText, const SmsRecipient& recipient, const QString& text,
                        bool queueOnly)
{
    TGateWayData& data = m_stores.GateWays();
    bool ok = false;
    const int index = gatewayText.toInt(&ok);
    // The same index rule as in the sms commands: "2" with 3 gateways is the third, while "3" and
    // "-1" raise.
    if (!ok || index < 0 || index >= data.GateWays().Count())
        throw VestrelError(u"L'indice GateWay "_s + gatewayText + u" non esiste!"_s);
    TGateWayItem& gateway = *data.GateWays()[index];
    if (!gateway.IsConfigured())
        throw VestrelError(u"Il GateWay "_s + gateway.Nome() +
                           u" non è configurato!\r\rControllare che sia stato specificato un comando GET per l'invio!"_s);
    if (!gateway.HasCredentials())
        throw VestrelError(u"Il GateWay "_s + gateway.Nome() +
                           u" richiede nome utente e password: vestrel-cli sms credentials --gateway "_s +
                           QString::number(index) + u" --user UTENTE --password PASSWORD"_s);
    if (TrimBlanks(text).isEmpty())
        throw VestrelError(u"Se non è troppo disturbo compila il messaggino... magari!"_s);
    // A MaxLength of 0 or less means no limit. The length is text.size(), counted in UTF-16 units.
    if (gateway.MaxLength() > 0 && text.size() > gateway.MaxLength())
        throw VestrelError(u"Il messaggio è di "_s + QString::number(text.size()) + u" caratteri: il GateWay "_s +
                           gateway.Nome() + u" ne accetta al massimo "_s + QString::number(gateway.MaxLength()));

    // The recipient: a contact of the phone book, or the number alone.
    TPhoneBookData& book = m_stores.PhoneBook();
    const TSmsNumbersItem* contact = nullptr;
    TSmsNumbersItem bare;
    // Searches the phone book in order and stops at the first match, either by name or by the
    // digits of q, r and p joined together.
    for (int i = 0; i < book.SmsNumbers().Count() && !contact; ++i) {
        const TSmsNumbersItem* c = book.SmsNumbers()[i];
        if (recipient.byName ? c->N() == recipient.name
                             : c->FullNumber() == recipient.number.q + recipient.number.r + recipient.number.p)
            contact = c;
    }
    if (!contact && recipient.byName)
        throw VestrelError(u"Nessun contatto si chiama "_s + recipient.name + u" nella rubrica"_s);
    // A number not found in the phone book gets a temporary stack contact named 0 followed by the
    // digits. For example, 39 338 1234567 is named 0393381234567.
    if (!contact) {
        bare.SetQ(recipient.number.q);
        bare.SetR(recipient.number.r);
        bare.SetP(recipient.number.p);
        bare.SetN(u"0"_s + recipient.number.q + recipient.number.r + recipient.number.p);
        contact = &bare;
    }

    // Sets the gateway index and the to-send state whether the message was found or newly added.
    TSmsMsgItem* message = m_stores.Sms().FindOrAddMessage(*contact, text);
    message->SetG(index);
    message->SetK(ssToSend);
    // With --queue the message stays to send, and nothing is waited for.
    if (queueOnly) {
        m_io.out << "Accodato: " << ForTerminal(message->T()) << " a " << message->R() << '\n';
        return 0;
    }
    if (!internetFor({message}, InternetPrompt)) {
        m_io.err << "Il messaggio resta tra quelli da inviare\n";
        return 1;
    }
    // The serial is recorded before SendMessage, so a result raised during that call is still
    // matched.
    m_waiting.insert(message->Serial());
    data.SendMessage(message);
    return waitForOutcomes();
}

int SmsSending::SendQueued()
{
    TSmsData& sms = m_stores.Sms();
    // When nothing is queued, the user gets an info box and the exit code is 0.
    if (!sms.HasQueued()) {
        ShowInfoBox(u"Non ci sono messaggi da inviare"_s);
        return 0;
    }
    QList<TSmsMsgItem*> queued;
    for (int i = 0; i < sms.SmsMsg().Count(); ++i)
        if (sms.SmsMsg()[i]->K() == ssToSend)
            queued << sms.SmsMsg()[i];
    if (!internetFor(queued, InternetPrompt))
        return 1;
    // A declined question returns 1 before anything is sent or awaited.
    if (AskYesNo(u"I messaggi da inviare sono: "_s + QString::number(queued.size()) + u"\r\rVuoi inviarli adesso?"_s) !=
        DialogAnswer::Yes)
        return 1;
    // All serials are recorded before SendQueued. Messages it returns with an error are taken back
    // out at once and counted as failures.
    for (const TSmsMsgItem* m : std::as_const(queued))
        m_waiting.insert(m->Serial());
    const auto raised = sms.SendQueued();
    for (const auto& [message, error] : raised) {
        m_io.err << ForTerminal(error) << '\n';
        m_waiting.remove(message->Serial());
        ++m_failed;
    }
    return waitForOutcomes();
}

int SmsSending::waitForOutcomes()
{
    QEventLoop loop;
    const auto check = [&] {
        if (m_waiting.isEmpty())
            loop.quit();
    };
    // The connection is queued, so check runs from the event loop after the constructor's handler
    // has removed the serial.
    const QMetaObject::Connection done =
        QObject::connect(&m_stores.Sms(), &TSmsData::OnSendResult, &loop, check, Qt::QueuedConnection);
    // The loop runs only while results are still awaited; if everything is already resolved, it is
    // skipped.
    if (!m_waiting.isEmpty())
        loop.exec();
    QObject::disconnect(done);
    // m_failed accumulates over the object's whole life.
    return m_failed == 0 ? 0 : 1;
}

} // namespace vestrel::cli
