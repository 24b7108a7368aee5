/*
 * Keeps the phone book's contacts in one collection ordered by name, and registers the stored
 * properties of both types. Each add or change moves the contact to its sorted position, then
 * writes its fields and marks the book modified. A contact finds its messages in the book's SMS
 * data by comparing full numbers, and the book can delete those messages together with the
 * contact.
 */
#include "PhoneBook.h"

#include "SmsData.h"

#include "common/StringHelpers.h"
#include "store/Cp1252.h"

#include <QSet>

namespace vestrel {

using namespace store;
using namespace Qt::Literals::StringLiterals;

const ClassInfo& TSmsNumbersItem::staticClassInfo()
{
    using T = TSmsNumbersItem;
    // Maps the stored property names to their accessors, in this order; T is an integer and the
    // rest are strings.
    static const ClassInfo info =
        ClassBuilder<T>("TSmsNumbersItem", &TDataCollectionItem::staticClassInfo())
            .string("P", &T::P, &T::SetP)
            .string("Q", &T::Q, &T::SetQ)
            .string("R", &T::R, &T::SetR)
            .string("N", &T::N, &T::SetN)
            .string("C", &T::C, &T::SetC)
            .integer("T", &T::T, &T::SetT)
            .string("B", &T::B, &T::SetB)
            .build();
    return info;
}

QString TSmsNumbersItem::P() const
{
    // A number stored in the legacy combined form is split on every read: Q and R receive its
    // international and operator parts, and only the number is returned.
    const auto split = SplitLegacyNumber(m_p);
    if (!split)
        return m_p;
    m_q = split->international;
    m_r = split->operatorPrefix;
    return split->number;
}

QString TSmsNumbersItem::DisplayName() const
{
    // P() runs before m_r is read because it may set m_r from a legacy number. With no name, R
    // "347" and P "1234567" give "[03471234567]".
    const QString p = P();
    return m_n.isEmpty() ? QString(u"[0"_s + m_r + p + u"]"_s) : m_n;
}

QString TSmsNumbersItem::Caption() const
{
    const QString p = P();
    if (m_n.isEmpty())
        return u"[0"_s + m_r + p + u"] (Senza nome)"_s;
    return m_n + u" [0"_s + m_r + p + u"]"_s;
}

QList<TSmsMsgItem*> TSmsNumbersItem::Messages() const
{
    QList<TSmsMsgItem*> messages;
    TPhoneBookData* book = PhoneBook();
    TSmsData* sms = book ? book->SmsData() : nullptr;
    // A contact with no book or no SMS data gets an empty list.
    if (!sms)
        return messages;
    const QString full = FullNumber();
    for (int i = 0; i < sms->SmsMsg().Count(); ++i)
        if (sms->SmsMsg()[i]->FullNumber() == full)
            messages << sms->SmsMsg()[i];
    return messages;
}

TPhoneBookData* TSmsNumbersItem::PhoneBook() const
{
    // The collection's owner is taken as the phone book.
    return Collection() ? static_cast<TPhoneBookData*>(Collection()->Owner()) : nullptr;
}

TPhoneBookData::TPhoneBookData(QObject* owner) : TPersistentComponent(owner) {}

TPhoneBookData::~TPhoneBookData()
{
    SaveOnDestroy();
}

const ClassInfo& TPhoneBookData::staticClassInfo()
{
    using T = TPhoneBookData;
    static const ClassInfo info =
        ClassBuilder<T>("TPhoneBookData", &TPersistentComponent::staticClassInfo())
            .nested("Groups", qNonConstOverload<>(&T::Groups))
            .collection("SmsNumbers", qNonConstOverload<>(&T::SmsNumbers))
            .nested("F", qNonConstOverload<>(&T::F))
            .integer("SmsColor", &T::SmsColor, &T::SetSmsColor, &ColorIdents())
            .withDefault(clWhite)
            .build();
    return info;
}

namespace {

// Names sort by their Windows-1252 bytes with only A-Z folded, as the program always has.
QByteArray sortKey(const QString& name)
{
    QByteArray key = ToCp1252(name);
    // Only ASCII capitals are lowered: "Zeta" becomes "zeta", while accented capitals keep their
    // bytes.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return key;
}

} // namespace

int TPhoneBookData::sortedPosition(const QString& name) const
{
    const QByteArray key = sortKey(name);
    // Returns the first index whose name sorts after the new one, so equal names go after existing
    // ones: with "anna" and "carlo", "Bea" goes to 1.
    for (int i = 0; i < m_smsNumbers.Count(); ++i)
        if (sortKey(m_smsNumbers[i]->N()) > key)
            return i;
    return m_smsNumbers.Count();
}

void TPhoneBookData::setFields(TSmsNumbersItem* contact, const QString& q, const QString& r, const QString& p,
                               const QString& n, const QString& b, const QString& c)
{
    contact->SetQ(q);
    contact->SetR(r);
    contact->SetP(p);
    contact->SetN(n);
    contact->SetB(b);
    contact->SetC(c);
    SetModified(true);
}

TSmsNumbersItem* TPhoneBookData::AddContact(const QString& q, const QString& r, const QString& p,
                                            const QString& n, const QString& b, const QString& c)
{
    QString name = n, group = b;
    if (TrimBlanks(name).isEmpty()) {
        // A blank name becomes "0" + Q + R + P, so Q "39", R "347" and P "1234567" give
        // "0393471234567". Such a contact gets the group "<senza nome>" only when its group is
        // blank too.
        name = u"0"_s + q + r + p;
        if (TrimBlanks(group).isEmpty())
            group = u"<senza nome>"_s;
    }
    // The position is found before Add, so the new blank item takes no part in the comparison.
    const int position = sortedPosition(name);
    TSmsNumbersItem* contact = m_smsNumbers.Add();
    m_smsNumbers.Move(m_smsNumbers.Count() - 1, position);
    setFields(contact, q, r, p, name, group, c);
    return contact;
}

void TPhoneBookData::ModifyContact(TSmsNumbersItem* contact, const QString& q, const QString& r,
                                   const QString& p, const QString& n, const QString& b, const QString& c)
{
    const QString name = TrimBlanks(n).isEmpty() ? u"0"_s + q + r + p : n;
    const int found = sortedPosition(name);
    const int current = contact->Index();
    // found counts the contact at its old place, so a move forward lands one earlier: in [a, c,
    // e], renaming a to "d" gives found 2, the move goes to 1, and the list becomes [c, d, e].
    m_smsNumbers.Move(current, current < found ? found - 1 : found);
    setFields(contact, q, r, p, name, b, c);
}

void TPhoneBookData::DeleteContact(TSmsNumbersItem* contact, bool withMessages)
{
    if (withMessages && m_sms) {
        // The messages are collected before any deletion, then deleted from last to first.
        const QList<TSmsMsgItem*> messages = contact->Messages();
        for (auto it = messages.crbegin(); it != messages.crend(); ++it)
            m_sms->DeleteMessage(*it);
    }
    m_smsNumbers.Remove(contact);
    SetModified(true);
}

QList<TSmsNumbersItem*> TPhoneBookData::ContactsOfGroup(const QString& group) const
{
    QList<TSmsNumbersItem*> contacts;
    for (int i = 0; i < m_smsNumbers.Count(); ++i)
        if (m_smsNumbers[i]->B() == group)
            contacts << m_smsNumbers[i];
    return contacts;
}

bool TPhoneBookData::NumberInUse(const QString& fullNumber, const TSmsNumbersItem* except) const
{
    for (int i = 0; i < m_smsNumbers.Count(); ++i)
        if (m_smsNumbers[i] != except && m_smsNumbers[i]->FullNumber() == fullNumber)
            return true;
    return false;
}

QList<TSmsNumbersItem*> TPhoneBookData::UniqueContacts() const
{
    QList<TSmsNumbersItem*> contacts;
    QSet<QString> seen;
    for (int i = 0; i < m_smsNumbers.Count(); ++i) {
        const QString full = m_smsNumbers[i]->FullNumber();
        // The first contact for each full number, in name order, is kept.
        if (seen.contains(full))
            continue;
        seen.insert(full);
        contacts << m_smsNumbers[i];
    }
    return contacts;
}

int TPhoneBookData::MaxNameLength() const
{
    int length = 0;
    // An empty book gives 0; lengths are counted in UTF-16 units.
    for (int i = 0; i < m_smsNumbers.Count(); ++i)
        length = std::max(length, int(m_smsNumbers[i]->N().size()));
    return length;
}

} // namespace vestrel
