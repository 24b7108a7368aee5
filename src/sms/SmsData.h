#pragma once

#include "common/DateTime.h"
#include "store/DataCollection.h"
#include "store/PersistentComponent.h"

#include <QList>
#include <QString>

#include <optional>

namespace vestrel {

class TSmsData;
class TSmsNumbersItem;

enum TSmsStato { ssSent, ssToSend, ssSending, ssError, ssSuspended };

// A number of an earlier release holds the prefixes too ("39338222333"): longer than 10
// characters and beginning with 39, it splits into international prefix, operator prefix and
// number. Anything else is a number as it stands.
struct SplitNumber {
    QString international;
    QString operatorPrefix;
    QString number;
};
std::optional<SplitNumber> SplitLegacyNumber(const QString& number);

// One short message: its text, recipient, state and what the gateway last said of it.
class TSmsMsgItem : public store::TDataCollectionItem {
public:
    TSmsMsgItem();

    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    QString T() const { return m_t; }
    void SetT(const QString& v) { assign(m_t, v); }
    // Moment of the last successful send; 0 = never.
    TDateTime L() const { return m_l; }
    void SetL(TDateTime v) { assign(m_l, v); }
    qint32 S() const { return m_s; }
    void SetS(qint32 v) { assign(m_s, v); }
    TSmsStato K() const { return m_k; }
    void SetK(TSmsStato v) { assign(m_k, v); }
    // Recipient's name when the message was made.
    QString R() const { return m_r; }
    void SetR(const QString& v) { assign(m_r, v); }
    // The number as stored (a legacy combined number stays combined here).
    QString N() const { return m_n; }
    void SetN(const QString& v) { assign(m_n, v); }
    QString I() const { return m_i; }
    void SetI(const QString& v) { assign(m_i, v); }
    QString Z() const { return m_z; }
    void SetZ(const QString& v) { assign(m_z, v); }
    QString E() const { return m_e; }
    void SetE(const QString& v) { assign(m_e, v); }
    // Position of the gateway in the gateway list.
    qint32 G() const { return m_g; }
    void SetG(qint32 v) { assign(m_g, v); }
    QString ResultHTTP() const { return m_resultHTTP; }
    void SetResultHTTP(const QString& v) { assign(m_resultHTTP, v); }

    // The number as read: a legacy combined number is split, and I and Z take its prefixes.
    QString Number() const;
    QString FullNumber() const { const QString n = Number(); return m_i + m_z + n; }
    QString DateText() const;
    QString TimeText() const;
    // The template with "<PrefixInt>", "<PrefixLoc>", "<Number>" and "<Msg>" replaced.
    QString BuildCommand(const QString& command) const;

    // Run-time: the step of a two-request send, and a serial that stays unique for the whole run,
    // so an answer for a message that is gone by then finds nothing.
    int Step() const { return m_step; }
    void SetStep(int step) { m_step = step; }
    quint64 Serial() const { return m_serial; }

    TSmsData* Sms() const;

private:
    QString m_t;
    TDateTime m_l = 0;
    qint32 m_s = 0;
    TSmsStato m_k = ssSent;
    QString m_r;
    QString m_n;
    mutable QString m_i;
    mutable QString m_z;
    QString m_e;
    qint32 m_g = 0;
    QString m_resultHTTP;
    int m_step = 0;
    quint64 m_serial;
};

class TSmsMsgItems : public store::TCollectionOf<TSmsMsgItem> {
public:
    using TCollectionOf::TCollectionOf;
};

// Sends one message; the gateway store implements it.
class TSmsDispatcher {
public:
    virtual ~TSmsDispatcher() = default;
    virtual void SendMessage(TSmsMsgItem* message) = 0;
};

// Every short message queued or sent ("SmsMsg.dat").
class TSmsData : public store::TPersistentComponent {
    Q_OBJECT
public:
    explicit TSmsData(QObject* owner = nullptr);
    ~TSmsData() override;

    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    TSmsMsgItems& SmsMsg() { return m_smsMsg; }
    const TSmsMsgItems& SmsMsg() const { return m_smsMsg; }

    void SetDispatcher(TSmsDispatcher* dispatcher) { m_dispatcher = dispatcher; }

    // The contact's message with that text (trimmed, without regard to case), or a new one.
    TSmsMsgItem* FindOrAddMessage(const TSmsNumbersItem& contact, const QString& text);
    void DeleteMessage(TSmsMsgItem* message);
    // The message with that run-time serial, or nullptr.
    TSmsMsgItem* FindSerial(quint64 serial) const;

    int QueuedCount() const { return countOf(ssToSend); }
    bool HasQueued() const { return QueuedCount() > 0; }
    int SendingCount() const { return countOf(ssSending); }
    bool HasPending() const { return HasQueued() || SendingCount() > 0; }
    // Every message "Da inviare", in list order, to the dispatcher. A message whose request cannot
    // even be made stays "Uscenti" and does not stop the others: it is returned with its error.
    QList<std::pair<TSmsMsgItem*, QString>> SendQueued();
    void FailInterruptedSends();

    void DoLoaded() override;

    // Raised by the gateways after every finished or failed send attempt.
    void RaiseSendResult(bool success, TSmsMsgItem* message) { Q_EMIT OnSendResult(success, message); }

Q_SIGNALS:
    void OnSendResult(bool success, TSmsMsgItem* message);

private:
    int countOf(TSmsStato state) const;

    TSmsMsgItems m_smsMsg{this};
    TSmsDispatcher* m_dispatcher = nullptr;
};

// The notice of a send result: "Inviato: … a …" or "Errore … nell'invio di: … a …".
QString SendResultText(bool success, const TSmsMsgItem& message);
// Shows that notice and plays "MsgSent" or "MsgError".
void AnnounceSendResult(bool success, const TSmsMsgItem& message);

} // namespace vestrel
