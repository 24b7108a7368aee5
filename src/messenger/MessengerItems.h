#pragma once

#include "common/DateTime.h"
#include "store/DataCollection.h"

#include <QString>

namespace vestrel {

class TMessenger;

enum TMsgKind { mkOneTime, mkAllDays };
enum TMsgStato { msSent, msToSend, msSending, msError, msTemplate };

// A recipient of the address book ("amichetto"): the network name messages go to.
class TUserItem : public store::TDataCollectionItem {
public:
    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    QString N() const { return m_n; }
    void SetN(const QString& v) { assign(m_n, v); }
    QString D() const { return m_d; }
    void SetD(const QString& v) { assign(m_d, v); }

private:
    QString m_n;
    QString m_d;
};

class TUserItems : public store::TCollectionOf<TUserItem> {
public:
    using TCollectionOf::TCollectionOf;
    // The first user whose name is `name`, without regard to case.
    TUserItem* Find(const QString& name) const;
    // Inserts a user before the first whose lower-cased name is greater.
    TUserItem* InsertSorted(const QString& name, const QString& description);
};

// A group of users; U holds copies (name and description) of its members, sorted by name.
class TGroupItem : public store::TDataCollectionItem {
public:
    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    QString N() const { return m_n; }
    void SetN(const QString& v) { assign(m_n, v); }
    QString D() const { return m_d; }
    void SetD(const QString& v) { assign(m_d, v); }
    TUserItems& U() { return m_u; }
    const TUserItems& U() const { return m_u; }

private:
    QString m_n;
    QString m_d;
    TUserItems m_u{this};
};

class TGroupItems : public store::TCollectionOf<TGroupItem> {
public:
    using TCollectionOf::TCollectionOf;
    TGroupItem* Find(const QString& name) const;
};

// One popup message, or a daily template that makes one message a day.
class TMsgItem : public store::TDataCollectionItem {
public:
    TMsgItem();

    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    TMsgKind Kind() const { return m_kind; }
    void SetKind(TMsgKind v) { assign(m_kind, v); }
    qint32 SentTimes() const { return m_sentTimes; }
    void SetSentTimes(qint32 v) { assign(m_sentTimes, v); }
    QString Dest() const { return m_dest; }
    void SetDest(const QString& v) { assign(m_dest, v); }
    QString Msg() const { return m_msg; }
    void SetMsg(const QString& v) { assign(m_msg, v); }
    QString Signature() const { return m_signature; }
    void SetSignature(const QString& v) { assign(m_signature, v); }
    qint32 ErrorCode() const { return m_errorCode; }
    void SetErrorCode(qint32 v) { assign(m_errorCode, v); }
    TDateTime DataInvio() const { return m_dataInvio; }
    void SetDataInvio(TDateTime v) { assign(m_dataInvio, v); }
    TDateTime LastTemplate() const { return m_lastTemplate; }
    void SetLastTemplate(TDateTime v) { assign(m_lastTemplate, v); }
    TMsgStato Stato() const { return m_stato; }
    void SetStato(TMsgStato v) { assign(m_stato, v); }
    bool ToGroup() const { return m_toGroup; }
    void SetToGroup(bool v) { assign(m_toGroup, v); }

    // The text as delivered: the message, then its signature.
    QString SentText() const { return m_msg + m_signature; }
    // Unique for the whole run, so a delivery that ends after its message is gone finds nothing.
    quint64 Serial() const { return m_serial; }

private:
    TMsgKind m_kind = mkOneTime;
    qint32 m_sentTimes = 0;
    QString m_dest;
    QString m_msg;
    QString m_signature;
    qint32 m_errorCode = 0;
    TDateTime m_dataInvio = 0;
    TDateTime m_lastTemplate = 0;
    TMsgStato m_stato = msSent;
    bool m_toGroup = false;
    quint64 m_serial;
};

class TMsgItems : public store::TCollectionOf<TMsgItem> {
public:
    using TCollectionOf::TCollectionOf;
};

// A new message as the dialogs make it, before it is stored.
struct TMsgData {
    TMsgKind Kind = mkOneTime;
    bool ToGroup = false;
    QString Dest;
    QString Msg;
    TDateTime DataInvio = 0;
    TDateTime LastTemplate = 0;
    TMsgStato Stato = msToSend;
};

// The text of a delivery's result code; empty for the codes without one.
QString PopupErrorText(qint32 code);

} // namespace vestrel
