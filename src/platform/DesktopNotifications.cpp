/*
 * Sends desktop notifications over D-Bus with blocking calls, each bounded by m_timeoutMs.
 * Available() checks that some process owns the notification service's name. Notify() asks the
 * server for its capabilities on its first call only and keeps whether the server reads body
 * markup, then sends one Notify call.
 */
#include "DesktopNotifications.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace vestrel::platform {

using namespace Qt::Literals::StringLiterals;

namespace {
const QString Service = u"org.freedesktop.Notifications"_s;
const QString Path = u"/org/freedesktop/Notifications"_s;
} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, int timeoutMs)
    : m_bus(std::move(bus)), m_timeoutMs(timeoutMs)
{
}

bool DesktopNotifications::Available() const
{
    // interface() can be null on a bus that is not connected; with no bus there is no server.
    if (!m_bus.isConnected() || !m_bus.interface())
        return false;
    const QDBusReply<bool> owned = m_bus.interface()->isServiceRegistered(Service);
    return owned.isValid() && owned.value();
}

quint32 DesktopNotifications::Notify(const QString& summary, const QString& body, int expireMs, quint32 replaces)
{
    if (!m_bus.isConnected())
        return 0;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Service, u"Notify"_s);
    // Capabilities are read once per object. A failed read counts as no markup and is not asked
    // again.
    if (!m_capabilitiesRead) {
        QDBusMessage ask = QDBusMessage::createMethodCall(Service, Path, Service, u"GetCapabilities"_s);
        const QDBusReply<QStringList> capabilities = m_bus.call(ask, QDBus::Block, m_timeoutMs);
        m_markup = capabilities.isValid() && capabilities.value().contains(u"body-markup"_s);
        m_capabilitiesRead = true;
    }
    // A server that reads markup would take "<" and "&" in a text as tags and entities.
    QString text = body;
    if (m_markup)
        text.replace(u'&', u"&amp;"_s).replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
    const QVariantMap hints{{u"desktop-entry"_s, u"vestrel"_s}};
    // The arguments follow the order the Notify method takes: application name, id to replace,
    // icon, summary, body, an empty list of actions, hints, and expiry in milliseconds.
    call << u"Vestrel"_s << replaces << u"vestrel"_s << summary << text << QStringList()
         << hints << qint32(expireMs);
    const QDBusReply<quint32> reply = m_bus.call(call, QDBus::Block, m_timeoutMs);
    // 0 when the server refuses the call or does not answer within m_timeoutMs.
    return reply.isValid() ? reply.value() : 0;
}

} // namespace vestrel::platform
