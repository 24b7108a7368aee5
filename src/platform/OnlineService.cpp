/*
 * Decides whether the machine is online, either by asking NetworkManager's State property over
 * D-Bus or by reading the kernel's routing tables for a default route through an interface that is
 * up and has an address. instance() hands out the service installed with setInstance, else a
 * default made on first use and never freed. CreateDefaultOnlineService chooses a fixed answer
 * from VESTREL_ONLINE, then NetworkManager when it answers, then the routing tables.
 */
#include "OnlineService.h"

#include "DBusPresence.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QNetworkInterface>

namespace vestrel::platform {

using namespace Qt::Literals::StringLiterals;

namespace {

// Set by setInstance without taking ownership, so the caller must keep the service alive while it
// is installed.
OnlineService* g_installed = nullptr;

const QString NetworkManager = u"org.freedesktop.NetworkManager"_s;
// NM_STATE_CONNECTED_GLOBAL.
constexpr uint ConnectedGlobal = 70;

// An unknown name gives an invalid interface and so false; link-local and loopback addresses do
// not count.
bool interfaceHasAddress(const QString& name)
{
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(name);
    if (!iface.isValid() || !(iface.flags() & QNetworkInterface::IsUp) ||
        (iface.flags() & QNetworkInterface::IsLoopBack))
        return false;
    for (const QNetworkAddressEntry& entry : iface.addressEntries())
        if (!entry.ip().isLinkLocal() && !entry.ip().isLoopback())
            return true;
    return false;
}

// The interfaces of the default routes in a routing table of the kernel.
QStringList defaultRouteInterfaces(const QString& path, bool ipv6)
{
    QStringList interfaces;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return interfaces;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // simplified() collapses the runs of whitespace so columns index reliably; blank lines
        // give one field and fail the size checks.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (ipv6) {
            // destination, prefix length, …, interface last.
            if (fields.size() >= 10 && fields[0] == QByteArray(32, '0') && fields[1] == "00" &&
                fields.back() != "lo")
                interfaces << QString::fromLatin1(fields.back());
        } else if (fields.size() >= 8 && fields[1] == "00000000" && fields[7] == "00000000") {
            interfaces << QString::fromLatin1(fields[0]);
        }
    }
    return interfaces;
}

} // namespace

OnlineService& OnlineService::instance()
{
    if (g_installed)
        return *g_installed;
    // Made once and kept to the very end: it may be asked until the process exits.
    static OnlineService* const fallback = CreateDefaultOnlineService(QDBusConnection::systemBus()).release();
    return *fallback;
}

void OnlineService::setInstance(OnlineService* service)
{
    g_installed = service;
}

bool NetworkManagerOnline::isOnline()
{
    QDBusMessage call = QDBusMessage::createMethodCall(NetworkManager, u"/org/freedesktop/NetworkManager"_s,
                                                       u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    call << NetworkManager << u"State"_s;
    // A D-Bus error or the 5-second timeout leaves the reply invalid, which counts as offline.
    const QDBusReply<QDBusVariant> reply = m_bus.call(call, QDBus::Block, 5'000);
    return reply.isValid() && reply.value().variant().toUInt() == ConnectedGlobal;
}

RouteOnline::RouteOnline(QString ipv4Routes, QString ipv6Routes)
    : m_ipv4(std::move(ipv4Routes)), m_ipv6(std::move(ipv6Routes))
{
}

bool RouteOnline::isOnline()
{
    const QStringList interfaces = defaultRouteInterfaces(m_ipv4, false) + defaultRouteInterfaces(m_ipv6, true);
    // An unreadable table adds no interfaces; with no default route at all the answer is offline.
    return std::any_of(interfaces.cbegin(), interfaces.cend(), interfaceHasAddress);
}

std::unique_ptr<OnlineService> CreateDefaultOnlineService(const QDBusConnection& bus)
{
    const QByteArray forced = qgetenv("VESTREL_ONLINE");
    // Any other value, unset included, falls through to detection.
    if (forced == "yes" || forced == "no")
        return std::make_unique<FixedOnline>(forced == "yes");
    if (HasDBusService(bus, NetworkManager))
        return std::make_unique<NetworkManagerOnline>(bus);
    return std::make_unique<RouteOnline>();
}

} // namespace vestrel::platform
