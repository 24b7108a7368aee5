// Whether the machine is online: NetworkManager's state on a private bus, or the routing table.
#include "PrivateBus.h"

#include "platform/OnlineService.h"

#include <QDBusMessage>
#include <QNetworkInterface>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vestrel::platform;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

TEST(OnlineService, NetworkManagerIsOnlineOnlyWithGlobalConnectivity)
{
    const QString missing = PrivateBus::missingTools();
    if (!missing.isEmpty())
        GTEST_SKIP() << "no D-Bus mock: " << missing.toStdString();
    PrivateBus bus;
    ASSERT_TRUE(bus.start()) << bus.error().toStdString();
    const QString nm = u"org.freedesktop.NetworkManager"_s;
    ASSERT_TRUE(bus.startTemplate(u"networkmanager"_s, nm)) << bus.error().toStdString();

    NetworkManagerOnline online(bus.connection());
    EXPECT_TRUE(online.isOnline());
    QDBusMessage local = QDBusMessage::createMethodCall(nm, u"/org/freedesktop/NetworkManager"_s,
                                                        u"org.freedesktop.DBus.Mock"_s, u"SetGlobalConnectionState"_s);
    local << 50u; // connected, local only
    ASSERT_EQ(bus.connection().call(local, QDBus::Block, 5'000).type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(online.isOnline());

    EXPECT_FALSE(CreateDefaultOnlineService(bus.connection())->isOnline());
    qputenv("VESTREL_ONLINE", "yes");
    EXPECT_TRUE(CreateDefaultOnlineService(bus.connection())->isOnline());
    qunsetenv("VESTREL_ONLINE");
}

TEST(OnlineService, WithoutNetworkManagerADefaultRouteThroughAnInterfaceWithAnAddress)
{
    QString usable;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if (!(iface.flags() & QNetworkInterface::IsUp) || (iface.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (!entry.ip().isLinkLocal() && !entry.ip().isLoopback())
                usable = iface.name();
    }
    const QByteArray header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const auto route = [](const QString& iface, const char* destination) -> QByteArray {
        return iface.toLatin1() + "\t" + destination + "\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    };
    struct Case {
        const char* name;
        QByteArray table;
        bool online;
    };
    std::vector<Case> cases = {
        {"no routes", header, false},
        {"default route on loopback", header + route(u"lo"_s, "00000000"), false},
        {"default route on a missing interface", header + route(u"nosuch0"_s, "00000000"), false},
    };
    if (!usable.isEmpty()) {
        cases.push_back({"a network route only", header + route(usable, "0002A8C0"), false});
        cases.push_back({"default route with an address", header + route(usable, "00000000"), true});
    }
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(u"route"_s);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.table);
        f.close();
        EXPECT_EQ(RouteOnline(path, dir.filePath(u"none"_s)).isOnline(), c.online);
    }
}
