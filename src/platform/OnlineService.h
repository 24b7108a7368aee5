#pragma once

#include <QDBusConnection>

#include <memory>

namespace vestrel::platform {

// Whether the machine is on the Internet.
class OnlineService {
public:
    virtual ~OnlineService() = default;
    virtual bool isOnline() = 0;

    // The installed service, else the default one (CreateDefaultOnlineService on the system
    // bus), made on first use.
    static OnlineService& instance();
    // nullptr goes back to the default. The caller keeps ownership.
    static void setInstance(OnlineService* service);
};

// NetworkManager's own word: its state is "connected, global connectivity".
class NetworkManagerOnline final : public OnlineService {
public:
    explicit NetworkManagerOnline(QDBusConnection bus) : m_bus(std::move(bus)) {}
    bool isOnline() override;

private:
    QDBusConnection m_bus;
};

// Without NetworkManager: a default route through an interface that is up and has an address.
class RouteOnline final : public OnlineService {
public:
    // The kernel's routing tables (IPv4 and IPv6) to read; the real ones by default.
    explicit RouteOnline(QString ipv4Routes = QStringLiteral("/proc/net/route"),
                         QString ipv6Routes = QStringLiteral("/proc/net/ipv6_route"));
    bool isOnline() override;

private:
    QString m_ipv4;
    QString m_ipv6;
};

// A fixed answer: VESTREL_ONLINE=yes or no, and the tests.
class FixedOnline final : public OnlineService {
public:
    explicit FixedOnline(bool online) : m_online(online) {}
    bool isOnline() override { return m_online; }
    void setOnline(bool online) { m_online = online; }

private:
    bool m_online;
};

// VESTREL_ONLINE=yes|no, else NetworkManager when it answers on `bus`, else the routing table.
std::unique_ptr<OnlineService> CreateDefaultOnlineService(const QDBusConnection& bus);

} // namespace vestrel::platform
