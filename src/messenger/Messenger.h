#pragma once

#include "MessengerItems.h"

#include "store/NestedObjects.h"
#include "store/PersistentComponent.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QSemaphore;
class QThread;

namespace vestrel {

class Timer;

namespace platform {
class PopupService;
}

// The LAN popup messenger ("Popup.dat"): the address book of users and groups, every message
// and daily template, and the sender. Each delivery runs on a worker of its own through the
// popup service; the result is handed back to this thread, where the message changes and the
// events are raised. A one-second timer delivers the messages whose time has come; CheckTemplates
// turns the daily templates into one message a day.
class TMessenger : public store::TPersistentComponent {
    Q_OBJECT
public:
    // The machine's delivery (smbclient) unless one is given.
    explicit TMessenger(QObject* owner = nullptr, std::shared_ptr<platform::PopupService> service = {});
    ~TMessenger() override;

    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    TMsgItems& Msgs() { return m_msgs; }
    const TMsgItems& Msgs() const { return m_msgs; }
    TUserItems& Users() { return m_users; }
    const TUserItems& Users() const { return m_users; }
    TGroupItems& Groups() { return m_groups; }
    const TGroupItems& Groups() const { return m_groups; }
    store::TFont& TextFont() { return m_textFont; }
    const store::TFont& TextFont() const { return m_textFont; }

    // Whether messages can be delivered on this machine; while false nothing is queued or sent.
    bool Available() const { return m_available; }
    Timer& TimerCheckMessenger() const { return *m_timer; }

    // Address book.
    TUserItem* FindUser(const QString& name) const { return m_users.Find(name); }
    TGroupItem* FindGroup(const QString& name) const { return m_groups.Find(name); }
    // A new user when none has that name; an existing one is left as it is. Returns the user.
    TUserItem* AddUser(const QString& name, const QString& description);
    void ModifyUser(TUserItem* user, const QString& name, const QString& description);
    // The user, its place in every group and its messages (except those being sent).
    void DeleteUser(const QString& name);
    TGroupItem* FindOrAddGroup(const QString& name, const QString& description);
    void AddUserToGroup(const QString& userName, const QString& groupName);
    void ModifyGroup(TGroupItem* group, const QString& name, const QList<TUserItem*>& users,
                     const QString& description);
    void DeleteGroup(const QString& name);
    // The users whose names are the group's members.
    QList<TUserItem*> MembersOf(const TGroupItem* group) const;

    // Messages.
    QList<TMsgItem*> MessagesIn(TMsgStato state) const;
    QList<TMsgItem*> AllMessages() const;
    QList<TMsgItem*> MessagesOf(const QString& dest) const;
    int SendingCount() const { return int(MessagesIn(msSending).size()); }
    // Every listed message except those being sent.
    void DeleteMessages(const QList<TMsgItem*>& messages);
    // A message changed through the dialogs: its signature and ToGroup stay.
    void ModifyMessage(TMsgItem* message, const TMsgData& data);
    // New one-time copies, due now, to the recipients of the listed messages.
    void Resend(const QList<TMsgItem*>& messages);

    // Sending. Nothing happens while the messenger is not available.
    TMsgItem* QueueMessage(const TMsgData& data);
    // To every member of the group `data.Dest`, or to every user when it is "*".
    void QueueToGroup(const TMsgData& data);
    void Deliver(TMsgItem* message);
    // The timer's work: every message due is delivered.
    void CheckSchedule();
    // The daily templates' messages for today, when their time of day is still ahead.
    void CheckTemplates();

    // From here on no delivery hands anything back; deliveries under way are abandoned.
    void BeginShutdown();

    void DoLoaded() override;

    // The serial of a message in the store, or nullptr.
    TMsgItem* FindSerial(quint64 serial) const;

Q_SIGNALS:
    void OnError(const QString& message);
    void OnChangeUser(TUserItem* user);
    void OnSentMsg(TMsgItem* message);
    void OnSentErrorMsg(TMsgItem* message);
    void OnDelayedMsg(TMsgItem* message);
    // Connected directly: a listener appends to `signature`.
    void OnAddSignature(QString& signature);

private:
    struct Delivery;
    void handOver(quint64 serial, qint32 code);
    void failInterruptedSends();
    void collectFinished();
    void stopDeliveries();

    TMsgItems m_msgs{this};
    TUserItems m_users{this};
    TGroupItems m_groups{this};
    store::TFont m_textFont{[this] { SetModified(true); }};
    std::shared_ptr<platform::PopupService> m_service;
    bool m_available = false;
    Timer* m_timer;
    std::vector<std::unique_ptr<Delivery>> m_deliveries;
    std::atomic_bool m_stopping = false;
};

} // namespace vestrel
