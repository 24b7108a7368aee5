#pragma once

#include "store/DataCollection.h"
#include "store/IdentMaps.h"
#include "store/NestedObjects.h"
#include "store/PersistentComponent.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace vestrel {

class TPhoneBookData;
class TSmsData;
class TSmsMsgItem;

// One contact ("amichetto") of the phone book.
class TSmsNumbersItem : public store::TDataCollectionItem {
public:
    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // The number without prefixes, as read: a legacy combined number is split here, and Q and R
    // take its prefixes (so the next save writes it split).
    QString P() const;
    void SetP(const QString& v) { assign(m_p, v); }
    QString Q() const { return m_q; }
    void SetQ(const QString& v) { assign(m_q, v); }
    QString R() const { return m_r; }
    void SetR(const QString& v) { assign(m_r, v); }
    QString N() const { return m_n; }
    void SetN(const QString& v) { assign(m_n, v); }
    QString C() const { return m_c; }
    void SetC(const QString& v) { assign(m_c, v); }
    // Kept for the file only.
    qint32 T() const { return m_t; }
    void SetT(qint32 v) { assign(m_t, v); }
    QString B() const { return m_b; }
    void SetB(const QString& v) { assign(m_b, v); }

    QString FullNumber() const { const QString p = P(); return m_q + m_r + p; }
    QString DisplayName() const;
    QString Caption() const;
    // Every message of the SMS store whose full number is this contact's, in list order.
    QList<TSmsMsgItem*> Messages() const;

    TPhoneBookData* PhoneBook() const;

private:
    mutable QString m_p;
    mutable QString m_q;
    mutable QString m_r;
    QString m_n;
    QString m_c;
    qint32 m_t = 0;
    QString m_b;
};

class TSmsNumbersItems : public store::TCollectionOf<TSmsNumbersItem> {
public:
    using TCollectionOf::TCollectionOf;
};

// The contacts, their groups, and the font and colour of message texts ("PhoneBook.dat").
class TPhoneBookData : public store::TPersistentComponent {
public:
    explicit TPhoneBookData(QObject* owner = nullptr);
    ~TPhoneBookData() override;

    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    store::TStrings& Groups() { return m_groups; }
    const store::TStrings& Groups() const { return m_groups; }
    TSmsNumbersItems& SmsNumbers() { return m_smsNumbers; }
    const TSmsNumbersItems& SmsNumbers() const { return m_smsNumbers; }
    store::TFont& F() { return m_f; }
    const store::TFont& F() const { return m_f; }
    qint32 SmsColor() const { return m_smsColor; }
    void SetSmsColor(qint32 v) { assign(m_smsColor, v); }

    // The SMS store whose messages belong to the contacts.
    void SetSmsData(TSmsData* sms) { m_sms = sms; }
    TSmsData* SmsData() const { return m_sms; }

    TSmsNumbersItem* AddContact(const QString& q, const QString& r, const QString& p, const QString& n,
                                const QString& b, const QString& c);
    void ModifyContact(TSmsNumbersItem* contact, const QString& q, const QString& r, const QString& p,
                       const QString& n, const QString& b, const QString& c);
    void DeleteContact(TSmsNumbersItem* contact, bool withMessages);
    // Every contact whose group is exactly `group`, in list order.
    QList<TSmsNumbersItem*> ContactsOfGroup(const QString& group) const;
    bool NumberInUse(const QString& fullNumber, const TSmsNumbersItem* except) const;
    // The first contact of each full number, in list order.
    QList<TSmsNumbersItem*> UniqueContacts() const;
    int MaxNameLength() const;

    // Text files of the contacts; each says how it went in a box, and the import returns how
    // many contacts it added.
    bool ExportText(const QString& fileName) const;
    bool ExportImportable(const QString& fileName) const;
    int ImportContacts(const QString& fileName, const QString& group);
    // The import of the lines of a text: "name TAB prefix TAB operator TAB number", the three
    // numbers made of digits; other lines are skipped.
    int ImportContactLines(QByteArrayView bytes, const QString& group);

private:
    int sortedPosition(const QString& name) const;
    void setFields(TSmsNumbersItem* contact, const QString& q, const QString& r, const QString& p,
                   const QString& n, const QString& b, const QString& c);
    bool exportLines(const QString& fileName, bool readable, const QString& successText) const;

    store::TStrings m_groups{[this] { SetModified(true); }};
    TSmsNumbersItems m_smsNumbers{this};
    store::TFont m_f{[this] { SetModified(true); }};
    qint32 m_smsColor = store::clWhite;
    TSmsData* m_sms = nullptr;
};

} // namespace vestrel
