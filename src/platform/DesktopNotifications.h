#pragma once

#include <QDBusConnection>
#include <QString>

namespace vestrel::platform {

// The desktop's notifications (org.freedesktop.Notifications on the session bus).
class DesktopNotifications {
public:
    static constexpr int DefaultTimeoutMs = 2000;

    explicit DesktopNotifications(QDBusConnection bus, int timeoutMs = DefaultTimeoutMs);

    // A notification server owns its name on the bus.
    bool Available() const;
    // Shows a notification from "Vestrel" with the program's icon, replacing the one with id
    // `replaces` (0: none) and expiring after `expireMs`. For a server that reads markup in the
    // body, the text's "&", "<" and ">" are escaped.
    // The id the server gave it; 0 when it could not be shown.
    quint32 Notify(const QString& summary, const QString& body, int expireMs, quint32 replaces = 0);

private:
    QDBusConnection m_bus;
    int m_timeoutMs;
    bool m_capabilitiesRead = false;
    bool m_markup = false;
};

} // namespace vestrel::platform
