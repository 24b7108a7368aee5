/*
 * Sends SMS through ModemManager on D-Bus. send() looks up a modem with the Messaging interface
 * through ObjectManager, creates a message object on it with the number and text, then sends that
 * object asynchronously. The lookup and the creation each block for up to CallTimeoutMs. Every
 * result, success or failure, reaches `done` from the event loop, and only while `context` still
 * exists.
 */
#include "ModemSms.h"

#include "DBusPresence.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QPointer>
#include <QTimer>

namespace vestrel::platform {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Service = u"org.freedesktop.ModemManager1"_s;
const QString RootPath = u"/org/freedesktop/ModemManager1"_s;
const QString ModemIface = u"org.freedesktop.ModemManager1.Modem"_s;
const QString MessagingIface = u"org.freedesktop.ModemManager1.Modem.Messaging"_s;
const QString SmsIface = u"org.freedesktop.ModemManager1.Sms"_s;
constexpr int CallTimeoutMs = 10'000;

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

QString detail(const QDBusError& error)
{
    // Puts the D-Bus error's message in brackets, or its name when the message is empty, for
    // example " [org.freedesktop.DBus.Error.NoReply]".
    return u" ["_s + (error.message().isEmpty() ? error.name() : error.message()) + u"]"_s;
}

} // namespace

ModemManagerSms::ModemManagerSms(QDBusConnection bus, int sendTimeoutMs)
    : m_bus(std::move(bus)), m_sendTimeoutMs(sendTimeoutMs)
{
    // GetManagedObjects answers with a{oa{sa{sv}}}. Registering both map types lets QDBusReply
    // demarshal that answer.
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<ManagedObjects>();
}

bool ModemManagerSms::findModem(QString& path, QString& name, QString& reason) const
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, RootPath, u"org.freedesktop.DBus.ObjectManager"_s,
                                                       u"GetManagedObjects"_s);
    const QDBusReply<ManagedObjects> reply = m_bus.call(call, QDBus::Block, CallTimeoutMs);
    if (!reply.isValid()) {
        // The reply's error chooses the reason. When IsAbsentServiceError holds for it, the text
        // says ModemManager is not running; otherwise a general text is given with the error
        // detail appended.
        reason = IsAbsentServiceError(reply.error())
                     ? u"Nessun modem disponibile: ModemManager non è in esecuzione"_s
                     : u"Impossibile elencare i modem"_s + detail(reply.error());
        return false;
    }
    const ManagedObjects objects = reply.value();
    // Objects are scanned in the map's path order. The first one that exposes Messaging is used,
    // even when later ones could also send.
    for (auto it = objects.cbegin(); it != objects.cend(); ++it) {
        if (!it.value().contains(MessagingIface))
            continue;
        const QVariantMap modem = it.value().value(ModemIface);
        path = it.key().path();
        // Manufacturer and model are joined and simplified. When both are empty, the last path
        // segment is used instead, so ".../Modem/3" gives "3".
        name = QString(modem.value(u"Manufacturer"_s).toString() + u' ' + modem.value(u"Model"_s).toString()).simplified();
        if (name.isEmpty())
            name = path.section(u'/', -1);
        return true;
    }
    reason = u"Nessun modem in grado di inviare sms"_s;
    return false;
}

void ModemManagerSms::send(const QString& number, const QString& text, QObject* context, Done done)
{
    // Every outcome arrives from the event loop, as a web gateway's does.
    const auto deliver = [context, done](bool sent, const QString& note) {
        // The zero-delay timer bound to `context` makes even an immediate failure arrive later
        // from the event loop. It is dropped if `context` is destroyed first.
        QTimer::singleShot(0, context, [done, sent, note] { done(sent, note); });
    };
    QString modemPath, modemName, reason;
    if (!findModem(modemPath, modemName, reason)) {
        deliver(false, reason);
        return;
    }
    // Create makes an SMS object on the modem and answers with its path. Send is then called on
    // that new object.
    QDBusMessage create = QDBusMessage::createMethodCall(Service, modemPath, MessagingIface, u"Create"_s);
    create << QVariantMap{{u"number"_s, number}, {u"text"_s, text}};
    const QDBusReply<QDBusObjectPath> made = m_bus.call(create, QDBus::Block, CallTimeoutMs);
    if (!made.isValid()) {
        deliver(false, u"Il modem "_s + modemName + u" non ha potuto preparare il messaggio"_s + detail(made.error()));
        return;
    }
    const QString smsPath = made.value().path();
    QDBusMessage sendCall = QDBusMessage::createMethodCall(Service, smsPath, SmsIface, u"Send"_s);
    // The watcher is owned by `context`, and `context` is also the receiver of the connection, so
    // the handler never runs after `context` is gone. The send waits up to m_sendTimeoutMs.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(sendCall, m_sendTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, done, modemName, smsPath](QDBusPendingCallWatcher*) {
                         // deleteLater lets the watcher finish emitting its signal before it is
                         // freed.
                         watcher->deleteLater();
                         const QDBusPendingReply<> reply = *watcher;
                         if (reply.isError())
                             done(false, u"Il modem "_s + modemName + u" non ha potuto inviare il messaggio"_s +
                                             detail(reply.error()));
                         else
                             done(true, u"Sms inviato dal modem "_s + modemName + u" ("_s + smsPath + u")"_s);
                     });
}

std::unique_ptr<SmsModem> CreateDefaultSmsModem()
{
    // Uses the system bus and the default send timeout.
    return std::make_unique<ModemManagerSms>();
}

} // namespace vestrel::platform
