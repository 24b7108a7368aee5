// The NetworkManager dial-up backend against python3-dbusmock's networkmanager template on a
// private bus.
#include "PrivateBus.h"

#include "common/VirtualClock.h"
#include "platform/NetworkManagerDialUp.h"
#include "platform/PppdDialUp.h"
#include "support/QStringPrinter.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::platform;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The template's objects live under /org/freedesktop, and its Mock interface there takes the
// test's control calls.
const QString Nm = u"org.freedesktop.NetworkManager"_s;
const QString MockIface = u"org.freedesktop.DBus.Mock"_s;
const QString ActiveIface = u"org.freedesktop.NetworkManager.Connection.Active"_s;
// Used both as the backend's poll interval and as the step by which runUntil advances the virtual
// clock, so each advance covers one poll interval.
constexpr int PollMs = 200;

// The arguments of one progress callback, kept in the order they arrive.
struct Progress {
    DialUpHandle handle = 0;
    qint32 state = 0;
    DialUpCode error = DialUpOk;
};

class NetworkManagerDialUpTest : public ::testing::Test {
protected:
    // Each test starts from one modem device and four profiles, only one of which is a gsm
    // profile; its settings path is kept for the credential tests.
    void SetUp() override
    {
        const QString missing = PrivateBus::missingTools();
        if (!missing.isEmpty())
            GTEST_SKIP() << "no D-Bus mock: " << missing.toStdString();
        // Registers a{sa{sv}} so that profile settings can be sent with QVariant::fromValue and
        // read back with qdbus_cast.
        qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
        ASSERT_TRUE(bus.start()) << bus.error().toStdString();
        ASSERT_TRUE(bus.startTemplate(u"networkmanager"_s, Nm)) << bus.error().toStdString();
        // A modem; deactivation goes through the devices.
        QDBusMessage device = call(u"/org/freedesktop"_s, MockIface, u"AddEthernetDevice"_s);
        // Name, interface and initial device state; the state table test below maps 30 to
        // ConnectingDevice.
        device << u"Modem0"_s << u"ttyUSB0"_s << 30;
        ASSERT_EQ(send(device).type(), QDBusMessage::ReplyMessage);
        // The tests set the device's properties and emit its signals through this path.
        devicePath = u"/org/freedesktop/NetworkManager/Devices/Modem0"_s;
        // The gsm profile's number is what entryProperties reports for it.
        gsmProfile = addProfile({{u"connection"_s, {{u"id"_s, u"Mobile Casa"_s}, {u"type"_s, u"gsm"_s}}},
                                 {u"gsm"_s, {{u"number"_s, u"*99#"_s}, {u"apn"_s, u"web"_s}}}});
        // Neither this Ethernet profile nor the bluetooth PAN profile is dial-up; the pppoe
        // profile is, and its service name is reported as its number.
        addProfile({{u"connection"_s, {{u"id"_s, u"Ufficio LAN"_s}, {u"type"_s, u"802-3-ethernet"_s}}}});
        addProfile({{u"connection"_s, {{u"id"_s, u"ADSL"_s}, {u"type"_s, u"pppoe"_s}}},
                    {u"pppoe"_s, {{u"service"_s, u"isp-nord"_s}}}});
        addProfile({{u"connection"_s, {{u"id"_s, u"Telefono BT"_s}, {u"type"_s, u"bluetooth"_s}}},
                    {u"bluetooth"_s, {{u"type"_s, u"panu"_s}}}});
    }

    static QDBusMessage call(const QString& path, const QString& iface, const QString& method)
    {
        return QDBusMessage::createMethodCall(Nm, path, iface, method);
    }
    // Blocking, with a 5 s limit; the reply may be an error, which callers check.
    QDBusMessage send(const QDBusMessage& message)
    {
        return bus.connection().call(message, QDBus::Block, 5'000);
    }

    // Returns the new profile's settings path, or an empty string when the reply has no arguments.
    QString addProfile(const QMap<QString, QVariantMap>& settings)
    {
        QDBusMessage add = call(u"/org/freedesktop/NetworkManager/Settings"_s,
                                u"org.freedesktop.NetworkManager.Settings"_s, u"AddConnection"_s);
        add << QVariant::fromValue(settings);
        const QDBusMessage reply = send(add);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().isEmpty()
                   ? QString()
                   : reply.arguments().constFirst().value<QDBusObjectPath>().path();
    }

    // Changes a property of a mocked object, with the change signal.
    void setProperty(const QString& path, const QString& iface, const QString& name,
                     const QVariant& value)
    {
        // The mock's SetProperty is called on the root and names the target object in its
        // arguments; the value is wrapped in QDBusVariant so it travels as a variant.
        QDBusMessage set = call(u"/org/freedesktop"_s, MockIface, u"SetProperty"_s);
        set << path << iface << name << QVariant::fromValue(QDBusVariant(value));
        const QDBusMessage reply = send(set);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    void emitSignal(const QString& path, const QString& iface, const QString& name,
                    const QString& signature, const QVariantList& args)
    {
        // Called on the object that emits; each argument is wrapped as a variant and the list is
        // sent as an array, with `signature` telling the mock what types to emit.
        QDBusMessage emitIt = call(path, MockIface, u"EmitSignal"_s);
        QVariantList wrapped;
        for (const QVariant& arg : args)
            wrapped << QVariant::fromValue(QDBusVariant(arg));
        emitIt << iface << name << signature << QVariant::fromValue(wrapped);
        const QDBusMessage reply = send(emitIt);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Lets the backend poll until `count` progress reports have come: the mock's signals are
    // handled before each poll, which reads what the mock holds then.
    void runUntil(size_t count)
    {
        // A wall-clock bound of 60 s; the function returns without asserting, so callers check the
        // count themselves.
        const QDeadlineTimer deadline(60'000);
        while (progress.size() < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            clock.advance(PollMs);
        }
    }

    // The returned callback captures `this`, so the reports land in the fixture's `progress`,
    // which outlives the backend made in the test.
    DialUpProgress recorder()
    {
        return [this](DialUpHandle h, qint32 state, DialUpCode error) {
            progress.push_back({h, state, error});
        };
    }

    PrivateBus bus;
    // Advanced only by the tests, PollMs at a time; without an advance the backend's polls do not
    // come due.
    VirtualClock clock;
    QString devicePath;
    QString gsmProfile;
    // Cleared at the start of each case in the looped failure test, so indexes there count from
    // that case's dial.
    std::vector<Progress> progress;
};

// Only gsm and pppoe profiles are listed; a profile that is not dial-up is unknown to both
// entryProperties and dial.
TEST_F(NetworkManagerDialUpTest, ListsDialUpProfilesWithTheirNumbers)
{
    NetworkManagerDialUp dialUp(bus.connection(), 5'000, PollMs);
    const DialUpResult<QStringList> entries = dialUp.entries();
    ASSERT_TRUE(entries.ok()) << entries.code;
    // Ethernet and a bluetooth PAN profile are not dial-up.
    EXPECT_EQ(entries.value, (QStringList{u"Mobile Casa"_s, u"ADSL"_s}));
    EXPECT_EQ(dialUp.entryProperties(u"Mobile Casa"_s).value.localPhoneNumber, u"*99#"_s);
    EXPECT_EQ(dialUp.entryProperties(u"ADSL"_s).value.localPhoneNumber, u"isp-nord"_s);
    EXPECT_EQ(dialUp.entryProperties(u"Ufficio LAN"_s).code, DialUpNoEntry);
    EXPECT_EQ(dialUp.dial(u"Ufficio LAN"_s, {}, {}, recorder()).code, DialUpNoEntry);
}

// The handle comes back at once, and each state change of the activation then arrives as one
// progress report on a later poll; after the hang-up the handle is invalid and no more reports
// come.
TEST_F(NetworkManagerDialUpTest, DialFollowsTheActivationToConnectedAndHangUpEndsIt)
{
    NetworkManagerDialUp dialUp(bus.connection(), 5'000, PollMs);
    const DialUpResult<DialUpHandle> dialled = dialUp.dial(u"Mobile Casa"_s, {}, {}, recorder());
    ASSERT_TRUE(dialled.ok()) << dialled.code;
    EXPECT_TRUE(progress.empty()) << "progress never arrives from inside dial()";
    // The first activation the mock makes, which is the only one here since each test has its own
    // bus.
    const QString active = u"/org/freedesktop/NetworkManager/ActiveConnection/0"_s;

    setProperty(active, ActiveIface, u"State"_s, 1u); // activating
    runUntil(1);
    ASSERT_EQ(progress.size(), 1u);
    // Activation state 1, marked activating, is reported as ConnectingDevice.
    EXPECT_EQ(progress[0].state, DialUpState::ConnectingDevice);
    EXPECT_EQ(progress[0].handle, dialled.value);
    EXPECT_EQ(dialUp.connectionState(dialled.value).value, DialUpState::ConnectingDevice);

    // The address arrives with the activation.
    ASSERT_TRUE(bus.replaceMethod(
        Nm, u"/org/freedesktop"_s, u"org.vestrel.Test"_s, u"AddIp"_s, {},
        u"self.AddObject('/org/freedesktop/NetworkManager/IP4Config/7', "
        u"'org.freedesktop.NetworkManager.IP4Config', {'AddressData': dbus.Array("
        u"[{'address': '10.64.1.7', 'prefix': dbus.UInt32(32)}], signature='a{sv}')}, [])"_s))
        << bus.error().toStdString();
    ASSERT_EQ(send(call(u"/org/freedesktop"_s, u"org.vestrel.Test"_s, u"AddIp"_s)).type(),
              QDBusMessage::ReplyMessage);
    // Points the activation's Ip4Config at the new object before the state change, so the poll
    // that reports Connected can read the address.
    QDBusMessage addIp = call(active, MockIface, u"AddProperty"_s);
    addIp << ActiveIface << u"Ip4Config"_s
          << QVariant::fromValue(QDBusVariant(QVariant::fromValue(
                 QDBusObjectPath(u"/org/freedesktop/NetworkManager/IP4Config/7"_s))));
    ASSERT_EQ(send(addIp).type(), QDBusMessage::ReplyMessage);
    setProperty(active, ActiveIface, u"State"_s, 2u);
    runUntil(2);
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[1].state, DialUpState::Connected);
    EXPECT_EQ(progress[1].error, DialUpOk);
    EXPECT_EQ(dialUp.ipAddress(dialled.value).value, u"10.64.1.7"_s);

    const auto connections = dialUp.connections();
    ASSERT_TRUE(connections.ok());
    ASSERT_EQ(connections.value.size(), 1u);
    EXPECT_EQ(connections.value[0].handle, dialled.value);
    EXPECT_EQ(connections.value[0].entry, u"Mobile Casa"_s);

    // After hangUp the connection is gone from connections(), its handle is invalid, and a second
    // hangUp answers DialUpNoConnection.
    EXPECT_EQ(dialUp.hangUp(dialled.value), DialUpOk);
    EXPECT_TRUE(dialUp.connections().value.empty());
    EXPECT_EQ(dialUp.connectionState(dialled.value).code, DialUpInvalidHandle);
    EXPECT_EQ(dialUp.hangUp(dialled.value), DialUpNoConnection);
    // Five more polls, 1 s of virtual time, without any further report.
    for (int poll = 0; poll < 5; ++poll) {
        QCoreApplication::processEvents();
        clock.advance(PollMs);
    }
    EXPECT_EQ(progress.size(), 2u) << "no progress after a hang-up";
}

// The interface name is read through the activation's device and is empty until that device has an
// IpInterface.
TEST_F(NetworkManagerDialUpTest, TheConnectionsInterfaceIsItsDevicesIpInterface)
{
    NetworkManagerDialUp dialUp(bus.connection(), 5'000, PollMs);
    const DialUpResult<DialUpHandle> dialled = dialUp.dial(u"Mobile Casa"_s, {}, {}, recorder());
    ASSERT_TRUE(dialled.ok()) << dialled.code;
    const QString active = u"/org/freedesktop/NetworkManager/ActiveConnection/0"_s;
    setProperty(active, ActiveIface, u"Devices"_s,
                QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(devicePath)}));
    // The device's own interface is the modem's control port, whose traffic is not the link's.
    const DialUpResult<QString> before = dialUp.interfaceName(dialled.value);
    ASSERT_TRUE(before.ok()) << before.code;
    // Empty rather than ttyUSB0, the interface the fixture gave the device.
    EXPECT_EQ(before.value, QString());
    setProperty(devicePath, u"org.freedesktop.NetworkManager.Device"_s, u"IpInterface"_s,
                u"wwan0"_s);
    EXPECT_EQ(dialUp.interfaceName(dialled.value).value, u"wwan0"_s);
    ASSERT_EQ(dialUp.hangUp(dialled.value), DialUpOk);
    EXPECT_EQ(dialUp.interfaceName(dialled.value).code, DialUpInvalidHandle);
}

// For a device failure, the reason travels on the device's StateChanged (new 120, old 40) and the
// activation's own signal carries 3; otherwise the activation's signal carries the reason. Each
// case builds its own backend on the same mock and hangs up at the end.
TEST_F(NetworkManagerDialUpTest, FailedActivationGivesTheMappedCode)
{
    struct Case {
        const char* what;
        bool fromDevice;
        quint32 reason;
        DialUpCode expected;
    };
    const Case cases[] = {
        {"modem busy", true, 23, DialUpLineBusy},
        {"dial timeout", true, 26, DialUpNoAnswer},
        {"login failed", false, 10, DialUpAuthenticationFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        progress.clear();
        NetworkManagerDialUp dialUp(bus.connection(), 5'000, PollMs);
        const DialUpResult<DialUpHandle> dialled = dialUp.dial(u"Mobile Casa"_s, {}, {}, recorder());
        ASSERT_TRUE(dialled.ok()) << dialled.code;
        // The path is used only if the backend lists a connection, so a dial that made no
        // activation fails the case here.
        const QString active = dialUp.connections().value.empty()
                                   ? QString()
                                   : u"/org/freedesktop/NetworkManager/ActiveConnection/0"_s;
        ASSERT_FALSE(active.isEmpty());
        // The activation runs on the modem, so the backend knows which device to listen to.
        setProperty(active, ActiveIface, u"Devices"_s,
                    QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(devicePath)}));
        setProperty(active, ActiveIface, u"State"_s, 1u);
        runUntil(1);
        if (c.fromDevice)
            emitSignal(devicePath, u"org.freedesktop.NetworkManager.Device"_s, u"StateChanged"_s,
                       u"uuu"_s, {120u, 40u, c.reason});
        // Both signals are sent before the State property changes, so the reason is known when the
        // poll sees the final state.
        emitSignal(active, ActiveIface, u"StateChanged"_s, u"uu"_s,
                   {4u, c.fromDevice ? 3u : c.reason});
        setProperty(active, ActiveIface, u"State"_s, 4u);
        runUntil(2);
        ASSERT_EQ(progress.size(), 2u);
        EXPECT_EQ(progress[1].handle, dialled.value);
        // The device state was never changed from the fixture's 30, so the report keeps
        // ConnectingDevice as the state reached while its error field carries the mapped code.
        EXPECT_EQ(progress[1].state, DialUpState::ConnectingDevice) << "the state reached";
        EXPECT_EQ(progress[1].error, c.expected);
        // Each mapped code has some text to show.
        EXPECT_FALSE(dialUp.errorText(c.expected).isEmpty());
        ASSERT_EQ(dialUp.hangUp(dialled.value), DialUpOk);
    }
}

// A pure mapping, no bus needed: NetworkManager device states to dial-up set-up states. For
// example 90 and 100 both give LastSetUpState, while 110 and 120 both give Disconnected.
TEST(NetworkManagerSetUpStates, TheDevicesStateTellsHowFarTheSetUpHasCome)
{
    const struct {
        quint32 device;
        qint32 state;
    } rows[] = {{30, DialUpState::ConnectingDevice}, {40, DialUpState::ConnectingDevice},
                {50, DialUpState::DeviceConnected},  {60, DialUpState::Authenticating},
                {70, DialUpState::Projecting},       {80, DialUpState::Projected},
                {90, DialUpState::LastSetUpState},   {100, DialUpState::LastSetUpState},
                {110, DialUpState::Disconnected},    {120, DialUpState::Disconnected}};
    for (const auto& row : rows)
        EXPECT_EQ(NetworkManagerSetUpState(row.device), row.state) << row.device;
}

// The modem answers, the login fails, the activation never completes: an answered call that
// failed, with the state reached.
TEST_F(NetworkManagerDialUpTest, DialFollowsTheDeviceThroughTheSetUpToItsFailure)
{
    // Device states 40 to 70 each give one report, and connectionState agrees with each. The
    // failure then reports Projecting as the state reached with error 718, while connectionState
    // turns to Disconnected.
    NetworkManagerDialUp dialUp(bus.connection(), 5'000, PollMs);
    const DialUpResult<DialUpHandle> dialled = dialUp.dial(u"Mobile Casa"_s, {}, {}, recorder());
    ASSERT_TRUE(dialled.ok()) << dialled.code;
    const QString active = u"/org/freedesktop/NetworkManager/ActiveConnection/0"_s;
    const QString device = u"org.freedesktop.NetworkManager.Device"_s;
    setProperty(active, ActiveIface, u"Devices"_s,
                QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(devicePath)}));
    setProperty(active, ActiveIface, u"State"_s, 1u);
    std::vector<qint32> states;
    for (const uint deviceState : {40u, 50u, 60u, 70u}) {
        setProperty(devicePath, device, u"State"_s, deviceState);
        // Waits for exactly one new report per device state.
        runUntil(progress.size() + 1);
        ASSERT_FALSE(progress.empty());
        states.push_back(progress.back().state);
        EXPECT_EQ(dialUp.connectionState(dialled.value).value, states.back());
    }
    EXPECT_EQ(states, (std::vector<qint32>{DialUpState::ConnectingDevice, DialUpState::DeviceConnected,
                                           DialUpState::Authenticating, DialUpState::Projecting}));
    // The reason is emitted before State becomes 120, so the poll that sees the failure already
    // knows why.
    emitSignal(devicePath, device, u"StateChanged"_s, u"uuu"_s, {120u, 70u, 14u}); // PPP failed
    setProperty(devicePath, device, u"State"_s, 120u);
    const size_t before = progress.size();
    runUntil(before + 1);
    ASSERT_EQ(progress.size(), before + 1);
    EXPECT_EQ(progress.back().state, DialUpState::Projecting) << "the state reached";
    EXPECT_EQ(progress.back().error, 718);
    EXPECT_EQ(dialUp.connectionState(dialled.value).value, DialUpState::Disconnected);
}

// Reading credentials when the mock refuses GetSecrets is not an error, only no password. Saving
// writes password, username and password-flags 0 into the gsm section and leaves its apn alone; a
// password for one dial only is sent through UpdateUnsaved.
TEST_F(NetworkManagerDialUpTest, PasswordsGoToTheProfileSavedOrForThisDialOnly)
{
    NetworkManagerDialUp dialUp(bus.connection(), 5'000, PollMs);
    // The template keeps no secrets: GetSecrets refused means no password stored.
    ASSERT_TRUE(bus.replaceMethod(Nm, gsmProfile, u"org.freedesktop.NetworkManager.Settings.Connection"_s,
                                  u"GetSecrets"_s, u"s"_s,
                                  u"raise dbus.exceptions.DBusException('no', "
                                  u"name='org.freedesktop.NetworkManager.AgentManager.NoSecrets')"_s))
        << bus.error().toStdString();
    const DialUpResult<DialUpCredentials> none = dialUp.entryCredentials(u"Mobile Casa"_s);
    EXPECT_EQ(none.code, DialUpOk);
    EXPECT_FALSE(none.value.hasPassword);

    // "Salva la password": into the profile, kept by NetworkManager (flags 0).
    ASSERT_EQ(dialUp.setEntryCredentials(u"Mobile Casa"_s, u"mario"_s, u"segreto"_s, false), DialUpOk);
    QDBusMessage read = call(gsmProfile, u"org.freedesktop.NetworkManager.Settings.Connection"_s,
                             u"GetSettings"_s);
    // Reads back the stored profile to check what setEntryCredentials wrote, apart from any
    // backend state.
    const QMap<QString, QVariantMap> saved =
        qdbus_cast<QMap<QString, QVariantMap>>(send(read).arguments().value(0));
    EXPECT_EQ(saved.value(u"gsm"_s).value(u"password"_s).toString(), u"segreto"_s);
    EXPECT_EQ(saved.value(u"gsm"_s).value(u"password-flags"_s).toUInt(), 0u);
    EXPECT_EQ(saved.value(u"gsm"_s).value(u"username"_s).toString(), u"mario"_s);
    EXPECT_EQ(saved.value(u"gsm"_s).value(u"apn"_s).toString(), u"web"_s) << "the rest stays";

    // A password typed and not saved reaches the activation through the profile in memory.
    ASSERT_TRUE(bus.replaceMethod(Nm, gsmProfile, u"org.freedesktop.NetworkManager.Settings.Connection"_s,
                                  u"UpdateUnsaved"_s, u"a{sa{sv}}"_s, {}))
        << bus.error().toStdString();
    ASSERT_TRUE(dialUp.dial(u"Mobile Casa"_s, u"mario"_s, u"al volo"_s, recorder()).ok());
    bool given = false;
    // If UpdateUnsaved was called more than once, `given` reflects the last such call.
    for (const PrivateBus::Call& c : bus.calls(Nm, gsmProfile))
        if (c.method == u"UpdateUnsaved"_s)
            given = qdbus_cast<QMap<QString, QVariantMap>>(c.args.value(0))
                        .value(u"gsm"_s).value(u"password"_s).toString() == u"al volo"_s;
    EXPECT_TRUE(given);
}

// The mock refuses ActivateConnection with an UnknownDevice error; dial fails at once, answering
// 633, and no activation is tracked.
TEST_F(NetworkManagerDialUpTest, RefusedActivationAnswersWithTheMappedCode)
{
    ASSERT_TRUE(bus.replaceMethod(
        Nm, u"/org/freedesktop/NetworkManager"_s, u"org.freedesktop.NetworkManager"_s,
        u"ActivateConnection"_s, u"ooo"_s,
        u"raise dbus.exceptions.DBusException('nessun modem', "
        u"name='org.freedesktop.NetworkManager.UnknownDevice')"_s))
        << bus.error().toStdString();
    NetworkManagerDialUp dialUp(bus.connection(), 5'000, PollMs);
    EXPECT_EQ(dialUp.dial(u"Mobile Casa"_s, {}, {}, recorder()).code, 633);
}

// With the mock running, no override and "networkmanager" give the NetworkManager backend, "none"
// gives NoDialUp, and "simulated" gives neither. The variable is restored after the loop.
TEST_F(NetworkManagerDialUpTest, DefaultChoiceFollowsTheOverrideAndTheBus)
{
    struct Case {
        const char* forced;
        bool networkManager;
        bool none;
    };
    const Case cases[] = {{"", true, false}, {"networkmanager", true, false},
                          {"none", false, true}, {"simulated", false, false}};
    const QByteArray saved = qgetenv("VESTREL_DIALUP");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forced);
        qputenv("VESTREL_DIALUP", c.forced);
        const std::unique_ptr<DialUpService> service = CreateDefaultDialUpService(bus.connection());
        EXPECT_EQ(dynamic_cast<NetworkManagerDialUp*>(service.get()) != nullptr, c.networkManager);
        EXPECT_EQ(dynamic_cast<NoDialUp*>(service.get()) != nullptr, c.none);
    }
    qputenv("VESTREL_DIALUP", saved);
}

// A bus with no template: NetworkManager's name is unowned, so the default choice goes to the pppd
// backend if its peers directory exists, and to NoDialUp otherwise.
TEST(NoDialUpService, AnswersUnavailableWhenNothingOwnsTheName)
{
    PrivateBus bus;
    // Checked before start(), since without the tools there is no bus to start.
    if (!PrivateBus::missingTools().isEmpty())
        GTEST_SKIP();
    ASSERT_TRUE(bus.start()) << bus.error().toStdString();
    const QByteArray saved = qgetenv("VESTREL_DIALUP");
    qunsetenv("VESTREL_DIALUP");
    const std::unique_ptr<DialUpService> chosen = CreateDefaultDialUpService(bus.connection());
    qputenv("VESTREL_DIALUP", saved);
    // Without NetworkManager the machine's pppd peers come next; only without them is nothing left.
    if (QFileInfo(PppdPaths().peersDir).isDir())
        EXPECT_NE(dynamic_cast<PppdDialUp*>(chosen.get()), nullptr);
    else
        EXPECT_NE(dynamic_cast<NoDialUp*>(chosen.get()), nullptr);
    // NoDialUp answers DialUpUnavailable to every request tried here and has its own text for that
    // code.
    const auto service = std::make_unique<NoDialUp>();
    EXPECT_EQ(service->entries().code, DialUpUnavailable);
    EXPECT_EQ(service->dial(u"Casa"_s, {}, {}, {}).code, DialUpUnavailable);
    EXPECT_EQ(service->errorText(DialUpUnavailable),
              u"Il servizio di accesso remoto non è disponibile"_s);
    // A backend chosen earlier meets a vanished service the same way.
    EXPECT_EQ(NetworkManagerDialUp(bus.connection(), 5'000).entries().code, DialUpUnavailable);
}

} // namespace
