/*
 * Holds the popup messenger's address book, its messages and their delivery. Group members are
 * stored as copies of user names, so renames and deletions walk every group, matching names in
 * lower case. A message is queued in the to-send state. The one-second timer's CheckSchedule
 * passes each due message to Deliver, which marks it as sending and runs the popup service on a
 * thread of its own with copied values. The result comes back by a queued call to handOver on the
 * owner's thread, which finds the message by serial and marks it sent or in error. stopDeliveries
 * joins all workers, and the destructor and DoLoaded turn any message left sending into an error.
 */
#include "Messenger.h"

#include "common/Clock.h"
#include "common/Timer.h"
#include "common/VestrelError.h"
#include "platform/PopupService.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

namespace vestrel {

using namespace store;
using namespace Qt::Literals::StringLiterals;

// One delivery under way: its worker and the hand-over it waits for.
struct TMessenger::Delivery {
    // The worker thread, owned here until collectFinished or stopDeliveries drops it.
    std::unique_ptr<QThread> thread;
    // Shared with the worker and its queued hand-over call, so it stays valid even after the
    // Delivery itself is dropped.
    std::shared_ptr<QSemaphore> handedOver = std::make_shared<QSemaphore>();
};

// Without a given service the platform's default is created. Availability is read only here, so it
// gates every queue and delivery for the object's whole life. The timer fires every 1000 ms.
TMessenger::TMessenger(QObject* owner, std::shared_ptr<platform::PopupService> service)
    : TPersistentComponent(owner),
      m_service(service ? std::move(service) : platform::CreatePopupService()),
      m_available(m_service->available()),
      m_timer(new Timer(this, u"FTimerCheckMessenger"_s, 1000))
{
    connect(m_timer, &Timer::timeout, this, &TMessenger::CheckSchedule);
    m_timer->setEnabled(true);
}

// Workers are joined first, so no hand-over can run on an object being destroyed; messages still
// marked as sending then become errors before SaveOnDestroy.
TMessenger::~TMessenger()
{
    stopDeliveries();
    failInterruptedSends();
    SaveOnDestroy();
}

const ClassInfo& TMessenger::staticClassInfo()
{
    using T = TMessenger;
    // The events are signals: a file that names one changes no listener.
    const auto keep = [](T&) {};
    // Built once, in a function-local static, listing the persisted collections, the nested font
    // and the event names.
    static const ClassInfo info = ClassBuilder<T>("TMessenger", &TPersistentComponent::staticClassInfo())
                                      .collection("Msgs", qNonConstOverload<>(&T::Msgs))
                                      .collection("Users", qNonConstOverload<>(&T::Users))
                                      .collection("Groups", qNonConstOverload<>(&T::Groups))
                                      .nested("TextFont", qNonConstOverload<>(&T::TextFont))
                                      .event("OnError", keep)
                                      .event("OnChangeUser", keep)
                                      .event("OnSentMsg", keep)
                                      .event("OnSentErrorMsg", keep)
                                      .event("OnDelayedMsg", keep)
                                      .event("OnAddSignature", keep)
                                      .build();
    return info;
}

TUserItem* TMessenger::AddUser(const QString& name, const QString& description)
{
    // FindUser decides whether the user exists; only a new user sets the modified flag and raises
    // OnChangeUser.
    if (TUserItem* existing = FindUser(name))
        return existing;
    TUserItem* user = m_users.InsertSorted(name, description);
    SetModified(true);
    Q_EMIT OnChangeUser(user);
    return user;
}

// The clash check compares names exactly and throws before anything changes. Group members are
// matched in lower case, so with old name "Bob" a member "BOB" is renamed too.
void TMessenger::ModifyUser(TUserItem* user, const QString& name, const QString& description)
{
    // Exactly the same name only: another letter case is another user here.
    for (int i = 0; i < m_users.Count(); ++i)
        if (m_users[i] != user && m_users[i]->N() == name)
            throw VestrelError(u"Impossibile modificare l'utente "_s + name + u" è già presente!"_s);
    // Captured before SetN overwrites the name.
    const QString old = user->N().toLower();
    user->SetN(name);
    user->SetD(description);
    for (int g = 0; g < m_groups.Count(); ++g) {
        TUserItems& members = m_groups[g]->U();
        for (int i = 0; i < members.Count(); ++i)
            if (members[i]->N().toLower() == old) {
                members[i]->SetN(name);
                members[i]->SetD(description);
            }
    }
    SetModified(true);
    Q_EMIT OnChangeUser(user);
}

void TMessenger::DeleteUser(const QString& name)
{
    // ChangeLock is held for the whole removal and then set back to its earlier value, so a lock
    // already held by the caller stays held.
    const bool locked = ChangeLock;
    ChangeLock = true;
    const QString lower = name.toLower();
    for (int g = 0; g < m_groups.Count(); ++g) {
        TUserItems& members = m_groups[g]->U();
        // Walking backwards keeps the indexes still to visit valid after each Delete.
        for (int i = members.Count() - 1; i >= 0; --i)
            if (members[i]->N().toLower() == lower)
                members.Delete(i);
    }
    if (TUserItem* user = FindUser(name))
        m_users.Remove(user);
    // Messages are matched by exact name, unlike group members. A message being sent is kept,
    // because its hand-over will look it up by serial.
    for (int i = m_msgs.Count() - 1; i >= 0; --i)
        if (m_msgs[i]->Dest() == name && m_msgs[i]->Stato() != msSending)
            m_msgs.Delete(i);
    SetModified(true);
    ChangeLock = locked;
}

// The new group goes before the first group whose lower-case name sorts after its own: with groups
// "a" and "c", a new "B" lands at index 1. It is added at the end and then moved there.
TGroupItem* TMessenger::FindOrAddGroup(const QString& name, const QString& description)
{
    if (TGroupItem* existing = FindGroup(name))
        return existing;
    const QString lower = name.toLower();
    int position = m_groups.Count();
    for (int i = 0; i < m_groups.Count(); ++i)
        if (m_groups[i]->N().toLower() > lower) {
            position = i;
            break;
        }
    TGroupItem* group = m_groups.Add();
    m_groups.Move(m_groups.Count() - 1, position);
    group->SetN(name);
    group->SetD(description);
    SetModified(true);
    return group;
}

void TMessenger::AddUserToGroup(const QString& userName, const QString& groupName)
{
    // A blank user name stays out of the address book, but the group is still created and the name
    // is added as a member.
    if (!userName.trimmed().isEmpty())
        AddUser(userName, {});
    TGroupItem* group = FindOrAddGroup(groupName, {});
    if (!group->U().Find(userName)) {
        const TUserItem* user = FindUser(userName);
        // The member takes the user's description when the user exists, otherwise an empty one.
        group->U().InsertSorted(userName, user ? user->D() : QString());
        SetModified(true);
    }
}

// Throws, changing nothing, when another group has exactly this name. The member list is rebuilt
// from users, and repeated names are added only once.
void TMessenger::ModifyGroup(TGroupItem* group, const QString& name, const QList<TUserItem*>& users,
                             const QString& description)
{
    for (int i = 0; i < m_groups.Count(); ++i)
        if (m_groups[i] != group && m_groups[i]->N() == name)
            throw VestrelError(u"Impossibile modificare il gruppo "_s + name + u" è già presente!"_s);
    group->SetN(name);
    group->SetD(description);
    group->U().Clear();
    for (const TUserItem* user : users)
        if (!group->U().Find(user->N()))
            group->U().InsertSorted(user->N(), user->D());
    SetModified(true);
}

void TMessenger::DeleteGroup(const QString& name)
{
    // An unknown name changes nothing and leaves the modified flag as it was.
    if (TGroupItem* group = FindGroup(name)) {
        m_groups.Remove(group);
        SetModified(true);
    }
}

// Member names without a matching user are left out; a null group gives an empty list.
QList<TUserItem*> TMessenger::MembersOf(const TGroupItem* group) const
{
    QList<TUserItem*> users;
    if (!group)
        return users;
    for (int i = 0; i < group->U().Count(); ++i)
        if (TUserItem* user = FindUser(group->U()[i]->N()))
            users << user;
    return users;
}

QList<TMsgItem*> TMessenger::MessagesIn(TMsgStato state) const
{
    QList<TMsgItem*> list;
    for (int i = 0; i < m_msgs.Count(); ++i)
        if (m_msgs[i]->Stato() == state)
            list << m_msgs[i];
    return list;
}

QList<TMsgItem*> TMessenger::AllMessages() const
{
    QList<TMsgItem*> list;
    for (int i = 0; i < m_msgs.Count(); ++i)
        list << m_msgs[i];
    return list;
}

QList<TMsgItem*> TMessenger::MessagesOf(const QString& dest) const
{
    const QString lower = dest.toLower();
    QList<TMsgItem*> list;
    for (int i = 0; i < m_msgs.Count(); ++i)
        if (m_msgs[i]->Dest().toLower() == lower)
            list << m_msgs[i];
    return list;
}

// Messages no longer in the store are skipped, as are those being sent.
void TMessenger::DeleteMessages(const QList<TMsgItem*>& messages)
{
    for (TMsgItem* message : messages)
        if (message->Stato() != msSending && m_msgs.IndexOf(message) >= 0)
            m_msgs.Remove(message);
}

void TMessenger::ModifyMessage(TMsgItem* message, const TMsgData& data)
{
    // A message being sent belongs to its delivery until the result is back.
    if (message->Stato() == msSending)
        return;
    message->SetStato(data.Stato);
    message->SetKind(data.Kind);
    message->SetDest(data.Dest);
    message->SetMsg(data.Msg);
    message->SetDataInvio(data.DataInvio);
    message->SetLastTemplate(data.LastTemplate);
}

void TMessenger::Resend(const QList<TMsgItem*>& messages)
{
    // Each copy is one-time, due now and in the to-send state, so the next timer tick after now
    // delivers it.
    QList<TMsgData> copies;
    for (const TMsgItem* message : messages)
        copies << TMsgData{mkOneTime, false, message->Dest(), message->Msg(), Now(), 0, msToSend};
    for (const TMsgData& copy : copies)
        QueueMessage(copy);
}

TMsgItem* TMessenger::QueueMessage(const TMsgData& data)
{
    // A message to nobody could only fail; nor would a user without a name be any use.
    if (!m_available || data.Dest.trimmed().isEmpty())
        return nullptr;
    // The recipient joins the address book if it is new.
    AddUser(data.Dest, {});
    TMsgItem* message = m_msgs.Add();
    message->SetKind(data.Kind);
    message->SetDest(data.Dest);
    message->SetMsg(data.Msg);
    message->SetDataInvio(data.DataInvio);
    message->SetLastTemplate(data.LastTemplate);
    message->SetStato(data.Stato);
    // The message's own signature is offered to OnAddSignature listeners, which append to it
    // through the reference before it is stored.
    QString signature = message->Signature();
    Q_EMIT OnAddSignature(signature);
    message->SetSignature(signature);
    SetModified(true);
    // Raised for every queued message, whatever its due time.
    Q_EMIT OnDelayedMsg(message);
    return message;
}

// "*" means every user; any other name means the group's members that exist as users. An unknown
// group raises OnError and queues nothing. Each recipient gets a copy of data in which only Dest
// changes.
void TMessenger::QueueToGroup(const TMsgData& data)
{
    if (!m_available)
        return;
    QStringList names;
    if (data.Dest == u"*"_s) {
        for (int i = 0; i < m_users.Count(); ++i)
            names << m_users[i]->N();
    } else {
        const TGroupItem* group = FindGroup(data.Dest);
        if (!group) {
            Q_EMIT OnError(u"Il gruppo "_s + data.Dest + u" non esiste!"_s);
            return;
        }
        for (const TUserItem* user : MembersOf(group))
            names << user->N();
    }
    for (const QString& name : names) {
        TMsgData one = data;
        one.Dest = name;
        QueueMessage(one);
    }
}

// Finished workers are dropped before a new one is started. Marking the message as sending keeps
// CheckSchedule from picking it again and keeps DeleteMessages and ModifyMessage away from it
// until the result is back.
void TMessenger::Deliver(TMsgItem* message)
{
    if (!m_available || m_stopping)
        return;
    collectFinished();
    message->SetStato(msSending);
    // The worker gets copies: it never touches the store.
    const quint64 serial = message->Serial();
    const QString dest = message->Dest();
    const QString text = message->SentText();
    auto delivery = std::make_unique<Delivery>();
    std::shared_ptr<QSemaphore> handedOver = delivery->handedOver;
    std::shared_ptr<platform::PopupService> service = m_service;
    delivery->thread.reset(QThread::create([this, service, handedOver, serial, dest, text] {
        // m_stopping is atomic and is passed to the service, which can read it while it delivers.
        const qint32 code = service->deliver(dest, text, m_stopping);
        // Once stopping has begun or the application is closing down, nothing is posted and the
        // worker simply ends.
        if (m_stopping || QCoreApplication::closingDown())
            return;
        // Posted to this object's thread. The checks are repeated there, since stopping may have
        // begun after posting, but release always happens so the waiting worker can end.
        QMetaObject::invokeMethod(this, [this, handedOver, serial, code] {
            if (!m_stopping && !QCoreApplication::closingDown())
                handOver(serial, code);
            handedOver->release();
        }, Qt::QueuedConnection);
        // The worker waits until its result has been applied or stopDeliveries releases it, so a
        // finished thread means the result has been handed over.
        handedOver->acquire();
    }));
    delivery->thread->start();
    m_deliveries.push_back(std::move(delivery));
}

// A message deleted in the meantime drops the result. The send time becomes the time the result
// arrived. A nonzero code means error, with text from PopupErrorText; zero means sent, and the
// send count goes up by one.
void TMessenger::handOver(quint64 serial, qint32 code)
{
    TMsgItem* message = FindSerial(serial);
    if (!message)
        return;
    message->SetErrorCode(code);
    message->SetDataInvio(Now());
    if (code != 0) {
        message->SetStato(msError);
        Q_EMIT OnError(u"Impossibile inviare il messaggio a "_s + message->Dest() + u": "_s + PopupErrorText(code));
        Q_EMIT OnSentErrorMsg(message);
    } else {
        message->SetSentTimes(message->SentTimes() + 1);
        message->SetStato(msSent);
        Q_EMIT OnSentMsg(message);
    }
}

// Only to-send messages due strictly before now are delivered; one due exactly now waits for the
// next tick. An exception from Deliver marks only that message as an error, and the loop goes on.
void TMessenger::CheckSchedule()
{
    const TDateTime now = Now();
    for (int i = m_msgs.Count() - 1; i >= 0; --i) {
        TMsgItem* message = m_msgs[i];
        if (message->Stato() != msToSend || !(message->DataInvio() < now))
            continue;
        try {
            Deliver(message);
        } catch (const std::exception&) {
            message->SetStato(msError);
        }
    }
}

// A template fires when it has not fired on an earlier part of today (LastTemplate's day is before
// today) and its time of day is still ahead. Checked at 09:00 with an 18:00 template last fired
// yesterday, it queues a message due today at 18:00 and records now as LastTemplate. A time
// already past leaves the template unfired for today.
void TMessenger::CheckTemplates()
{
    // Without a delivery no message is made, and the template's day is not used up.
    if (!m_available)
        return;
    const TDateTime now = Now();
    const TDateTime today = DateOf(now);
    const TDateTime timeNow = TimeOf(now);
    for (int i = m_msgs.Count() - 1; i >= 0; --i) {
        TMsgItem* message = m_msgs[i];
        if (message->Stato() != msTemplate)
            continue;
        const TDateTime at = TimeOf(message->DataInvio());
        if (!(DateOf(message->LastTemplate()) < today && timeNow < at))
            continue;
        message->SetLastTemplate(now);
        QueueMessage(TMsgData{message->Kind(), false, message->Dest(), message->Msg(), today + at, 0, msToSend});
    }
}

// A linear search; nullptr once the message has left the store.
TMsgItem* TMessenger::FindSerial(quint64 serial) const
{
    for (int i = 0; i < m_msgs.Count(); ++i)
        if (m_msgs[i]->Serial() == serial)
            return m_msgs[i];
    return nullptr;
}

// The timer is stopped first so no new delivery starts. Messages left sending keep that state
// until the destructor or DoLoaded.
void TMessenger::BeginShutdown()
{
    m_timer->setEnabled(false);
    stopDeliveries();
}

void TMessenger::DoLoaded()
{
    // No delivery is under way for a file just read: a message it holds as being sent was cut
    // short by the end of an earlier run, and would otherwise stay stuck, neither sent nor
    // deletable.
    failInterruptedSends();
    TPersistentComponent::DoLoaded();
}

void TMessenger::failInterruptedSends()
{
    // Only messages marked as sending change; every other state stays.
    for (int i = 0; i < m_msgs.Count(); ++i)
        if (m_msgs[i]->Stato() == msSending)
            m_msgs[i]->SetStato(msError);
}

void TMessenger::collectFinished()
{
    // Only threads that have ended are dropped, so a delivery under way keeps its thread and
    // semaphore.
    std::erase_if(m_deliveries, [](const std::unique_ptr<Delivery>& d) { return d->thread->isFinished(); });
}

// m_stopping is set first, so workers coming back from the service post nothing and later Deliver
// calls return at once; it is never cleared. Every semaphore is released so a worker already
// waiting wakes, then each thread is joined.
void TMessenger::stopDeliveries()
{
    m_stopping = true;
    for (const auto& delivery : m_deliveries)
        delivery->handedOver->release();
    for (const auto& delivery : m_deliveries)
        delivery->thread->wait();
    m_deliveries.clear();
}

} // namespace vestrel
