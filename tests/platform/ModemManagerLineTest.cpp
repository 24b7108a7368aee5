// The ModemManager line backend against the mock of tests/platform/modemmanager.py on a private
// bus, watched by the program's line monitor.
#include "PrivateBus.h"

#include "config/Settings.h"
#include "monitor/TapiControl.h"
#include "monitor/TapiMonitorStart.h"
#include "platform/ModemManagerLine.h"
#include "platform/SimulatedLine.h"
#include "support/QStringPrinter.h"
#include "support/RecordingNotices.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::platform;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

namespace CS = LineCallState;
namespace DM = LineDisconnectMode;

// Mm and MmPath address the mock's root object, and MockIface is the interface on that object that
// takes the test's control calls (AddModem, AddCall, SetCallState, SetCallNumber, DeleteCall);
// Template is the script path built from a compile-time directory macro.
const QString Mm = u"org.freedesktop.ModemManager1"_s;
const QString MmPath = u"/org/freedesktop/ModemManager1"_s;
const QString MockIface = u"org.freedesktop.DBus.Mock"_s;
const QString Template = QStringLiteral(VESTREL_PLATFORM_TESTS "/modemmanager.py");

// MMCallState and MMCallDirection.
enum : qint32 { Unknown = 0, Dialing = 1, RingingOut = 2, RingingIn = 3, Active = 4, Terminated = 7 };
enum : qint32 { Incoming = 1, Outgoing = 2 };

// Each test gets its own private bus, started in SetUp and torn down with the fixture, so modems
// and calls added by one test never reach another.
class ModemManagerLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When the mock tools are missing, GTEST_SKIP ends SetUp and the test body is skipped
        // rather than failed; the bus is started only when they are present.
        const QString missing = PrivateBus::missingTools();
        if (!missing.isEmpty())
            GTEST_SKIP() << "no D-Bus mock: " << missing.toStdString();
        ASSERT_TRUE(bus.start()) << bus.error().toStdString();
    }

    // ASSERT inside a helper returns only from the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test too; tests that leave it out run with the service
    // name unowned.
    void startModemManager()
    {
        ASSERT_TRUE(bus.startTemplate(Template, Mm)) << bus.error().toStdString();
    }

    // Blocking call with a 5 s limit; a non-reply is recorded as a non-fatal failure and the reply
    // is still returned, so a caller carries on and gets an empty path from pathOf.
    QDBusMessage mock(const QString& method, const QVariantList& args)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Mm, MmPath, MockIface, method);
        call.setArguments(args);
        const QDBusMessage reply = bus.connection().call(call, QDBus::Block, 5'000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply;
    }
    static QVariant path(const QString& p) { return QVariant::fromValue(QDBusObjectPath(p)); }
    // Returns an empty string when the reply has no arguments, which is how the fixture treats a
    // method that answered with nothing.
    static QString pathOf(const QDBusMessage& reply)
    {
        return reply.arguments().isEmpty()
                   ? QString()
                   : reply.arguments().constFirst().value<QDBusObjectPath>().path();
    }

    // The argument order matches the mock's AddModem; the returned modem path is later passed to
    // AddCall and DeleteCall to say which modem owns the call.
    QString addModem(const QString& manufacturer, const QString& model, const QString& port,
                     bool voice)
    {
        return pathOf(mock(u"AddModem"_s, {manufacturer, model, port, voice}));
    }

    // Lets the signals in until `done`, for at most `ms`.
    template <class Done>
    bool waitFor(Done done, int ms = 30'000)
    {
        // qWaitFor keeps processing events while it polls the predicate, which is what lets the
        // backend's D-Bus signal handlers run on this thread; false means the time ran out, so
        // callers assert on it.
        return QTest::qWaitFor(done, ms);
    }

    PrivateBus bus;
};

// Keeps the order of Devices(), since the tests compare against an ordered list.
QStringList namesOf(TTapiControl& tapi)
{
    QStringList names;
    for (const TDevice& device : tapi.Devices())
        names << device.Name;
    return names;
}

// Five modems are added; the one without voice drops out, leaving four lines. Two modems that
// differ only in letter case both get their port appended, the model padded with spaces comes out
// trimmed, and a modem with neither make nor model is named by its port alone.
TEST_F(ModemManagerLineTest, ListsTheModemsThatHaveVoiceByMakeAndModel)
{
    ASSERT_NO_FATAL_FAILURE(startModemManager());
    addModem(u"Quectel"_s, u"EC25"_s, u"ttyUSB2"_s, true);
    addModem(u"Sierra Wireless"_s, u"MC7455"_s, u"cdc-wdm0"_s, false);
    addModem(u"QUECTEL"_s, u"EC25"_s, u"ttyUSB6"_s, true);
    addModem(u"Huawei"_s, u" E3372 "_s, u"ttyUSB9"_s, true);
    addModem({}, {}, u"ttyACM0"_s, true);

    ModemManagerLine line(bus.connection(), 3'000);
    TTapiControl tapi(line);
    // The data-only modem is not a line; two alike are told apart by their port.
    EXPECT_EQ(namesOf(tapi), (QStringList{u"Quectel EC25 (ttyUSB2)"_s, u"QUECTEL EC25 (ttyUSB6)"_s,
                                          u"Huawei E3372"_s, u"ttyACM0"_s}));
    // Index 2 is the third listed line; index 4 is one past the four lines, so it is refused with
    // LineErrBadDeviceId.
    const LineResult<LineDeviceCaps> caps = line.deviceCaps(2);
    ASSERT_TRUE(caps.ok());
    EXPECT_TRUE(caps.value.mediaModes & LineMediaMode::Mixed) << "the monitor opens mixed lines";
    EXPECT_EQ(line.deviceCaps(4).code, LineErrBadDeviceId);
}

// One call on the watched modem: its first state as it appears, then what the test does to it.
struct CallRow {
    // Becomes the test-name suffix through the name generator at the end of the instantiation, so
    // it must be a valid test-name part.
    const char* name;
    // Incoming or Outgoing, passed straight to AddCall.
    qint32 direction;
    // The MMCallState the call object already has when AddCall creates it, before any step in
    // `then`.
    qint32 firstState;
    // (MMCallState, MMCallStateReason); a state of -1 removes the call object, one of -2 gives
    // the call its number late.
    std::vector<std::pair<qint32, quint32>> then;
    // The line states (with their modes) the monitor receives.
    std::vector<LineStateStep> expected;
    // Expected in order; each entry is an event kind, the call number and the caller and called
    // fields as logged by `log`.
    QStringList events;
};

class ModemManagerCalls : public ModemManagerLineTest,
                          public ::testing::WithParamInterface<CallRow> {};

TEST_P(ModemManagerCalls, ReachTheLineMonitorAsItsCallStatesWithTheNumber)
{
    const CallRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startModemManager());
    // A data-only modem is added first: it is not a line, so the voice modem added after it must
    // still come out at index 0.
    addModem(u"Sierra Wireless"_s, u"MC7455"_s, u"cdc-wdm0"_s, false);
    const QString modem = addModem(u"Quectel"_s, u"EC25"_s, u"ttyUSB2"_s, true);

    ModemManagerLine line(bus.connection(), 3'000);
    TTapiControl tapi(line);
    std::vector<LineStateStep> states;
    std::vector<LineCallHandle> handles;
    QStringList events;
    // Only CallState messages are kept, with p1 as the state and p2 as the mode; the call handle
    // of each is stored so the test can check afterwards that all of them refer to the same call.
    tapi.OnNotifyTapiMsg = [&](TTapiControl*, quint64 call, int msg, qint64 p1, qint64 p2, qint64) {
        if (msg == LineMessage::CallState) {
            states.push_back({quint32(p1), quint32(p2)});
            handles.push_back(call);
        }
    };
    // Returns one callback per event kind; `what` is captured by value and points at a string
    // literal, while `events` is captured by reference and outlives every callback.
    const auto log = [&events](const char* what) {
        return [&events, what](TTapiControl*, const TCallInfo& info) {
            events << QString::fromLatin1(what) + u' ' + info.CallNumber + u" caller=" + info.CallerID
                          + u" called=" + info.CalledID;
        };
    };
    tapi.OnDialing = log("Dialing");
    tapi.OnConnected = log("Connected");
    tapi.OnDisconnected = log("Disconnected");
    tapi.OnNewCallInfo = log("Info");
    // The lookup is written in lower case and still finds the only line of that make and model, so
    // the search ignores case.
    ASSERT_EQ(tapi.IndexOfDevice(u"quectel ec25"_s), 0);
    // The monitor is started before any call exists, so every call reaches it as a new call on the
    // watched modem.
    tapi.StartMonitor(tapi.Devices()[0]);
    ASSERT_TRUE(tapi.MonitoredDevice());

    // When the first step is -2 the call is created with no number and SetCallNumber supplies it
    // later, as in the IncomingWhoseNumberComesLate row; every other row creates the call with the
    // number already set.
    const QString number = row.then.empty() || row.then.front().first != -2 ? u"0612345678"_s
                                                                               : QString();
    const QString call = pathOf(mock(u"AddCall"_s, {path(modem), number, row.direction, row.firstState}));
    ASSERT_TRUE(waitFor([&] { return !states.empty(); })) << "the new call reaches the monitor";
    // Each step waits for its own effect before the next mock change is made, so the backend sees
    // every state rather than only the last one.
    for (const auto& step : row.then) {
        const size_t before = states.size();
        if (step.first == -1)
            mock(u"DeleteCall"_s, {path(modem), path(call)});
        else if (step.first == -2)
            mock(u"SetCallNumber"_s, {path(call), u"0612345678"_s});
        else
            mock(u"SetCallState"_s, {path(call), step.first, step.second});
        // A late number changes no call state, so the wait is for an Info event instead of a new
        // CallState message.
        if (step.first == -2) {
            ASSERT_TRUE(waitFor([&] { return !events.isEmpty() && events.back().startsWith(u"Info"_s); }));
        } else {
            ASSERT_TRUE(waitFor([&] { return states.size() > before; })) << "state " << step.first;
        }
    }
    // Not asserted: if fewer messages arrive in time, the EXPECT_EQ below reports the two lists
    // side by side.
    waitFor([&] { return states.size() >= row.expected.size(); });
    EXPECT_EQ(states, row.expected);
    EXPECT_EQ(events, row.events);
    ASSERT_FALSE(handles.empty());
    EXPECT_TRUE(std::all_of(handles.begin(), handles.end(),
                            [&](LineCallHandle h) { return h == handles.front(); }));
    // Only when the last state is Idle: by then the monitor has released the call, so callInfo on
    // its handle answers LineErrInvalCallHandle.
    if (!states.empty() && states.back().state == CS::Idle) {
        EXPECT_EQ(line.callInfo(handles.front()).code, LineErrInvalCallHandle)
            << "the monitor released the idle call";
    }
}

// Suffixes of the logged events: for an incoming call the number is the caller, for an outgoing
// one it is the called party.
const QString In = u" caller=0612345678 called="_s;
const QString Out = u" caller= called=0612345678"_s;

// Each row is traced through the mapping; in IncomingAnsweredAndHungUp, RingingIn gives Offering,
// Active gives Connected, and Terminated with reason 4 gives Disconnected in Normal mode and then
// Idle, while the Disconnected event is expected twice. OutgoingBusy expects Terminated with
// reason 5 to come out in Busy mode.
INSTANTIATE_TEST_SUITE_P(
    Rows, ModemManagerCalls,
    ::testing::Values(
        CallRow{"IncomingAnsweredAndHungUp", Incoming, RingingIn, {{Active, 3}, {Terminated, 4}},
                {{CS::Offering, 1}, {CS::Connected, 1}, {CS::Disconnected, DM::Normal}, {CS::Idle, 0}},
                {u"Connected 0612345678"_s + In, u"Disconnected 0612345678"_s + In,
                 u"Disconnected 0612345678"_s + In}},
        CallRow{"IncomingWhoseNumberComesLate", Incoming, RingingIn,
                {{-2, 0}, {Active, 3}, {Terminated, 4}},
                {{CS::Offering, 1}, {CS::Connected, 1}, {CS::Disconnected, DM::Normal}, {CS::Idle, 0}},
                {u"Info 0612345678"_s + In, u"Connected 0612345678"_s + In,
                 u"Disconnected 0612345678"_s + In, u"Disconnected 0612345678"_s + In}},
        CallRow{"OutgoingDialledRungAnsweredAndHungUp", Outgoing, Unknown,
                {{Dialing, 1}, {RingingOut, 1}, {Active, 3}, {Terminated, 4}},
                {{CS::Unknown, 0}, {CS::Dialing, 0}, {CS::RingBack, 0}, {CS::Connected, 1},
                 {CS::Disconnected, DM::Normal}, {CS::Idle, 0}},
                {u"Dialing 0612345678"_s + Out, u"Connected 0612345678"_s + Out,
                 u"Disconnected 0612345678"_s + Out, u"Disconnected 0612345678"_s + Out}},
        CallRow{"OutgoingBusy", Outgoing, Dialing, {{Terminated, 5}},
                {{CS::Dialing, 0}, {CS::Disconnected, DM::Busy}, {CS::Idle, 0}},
                {u"Dialing 0612345678"_s + Out, u"Disconnected 0612345678"_s + Out,
                 u"Disconnected 0612345678"_s + Out}},
        // A modem that shows the call only once answered, and drops it without ending it.
        CallRow{"OutgoingFirstSeenAnsweredThenRemoved", Outgoing, Active, {{-1, 0}},
                {{CS::Dialing, 0}, {CS::Connected, 1}, {CS::Disconnected, DM::Unknown}, {CS::Idle, 0}},
                {u"Dialing 0612345678"_s + Out, u"Connected 0612345678"_s + Out,
                 u"Disconnected 0612345678"_s + Out, u"Disconnected 0612345678"_s + Out}}),
    [](const ::testing::TestParamInfo<CallRow>& row) { return std::string(row.param.name); });

// Two voice modems are on the bus and only the first is monitored; calls on the other modem, and
// calls after the monitor is closed, must not reach the callback.
TEST_F(ModemManagerLineTest, CallsOfAnotherModemOrAfterClosingAreNotSent)
{
    ASSERT_NO_FATAL_FAILURE(startModemManager());
    const QString watched = addModem(u"Quectel"_s, u"EC25"_s, u"ttyUSB2"_s, true);
    const QString other = addModem(u"Huawei"_s, u"E3372"_s, u"ttyUSB9"_s, true);
    ModemManagerLine line(bus.connection(), 3'000);
    int messages = 0;
    // initialize answers with the number of lines, here 2, since both modems have voice.
    ASSERT_EQ(line.initialize(u"Vestrel"_s, [&](LineCallHandle, qint32, qint64, qint64, qint64) {
                  ++messages;
              }).value,
              2);
    const LineResult<LineHandle> open = line.openMonitor(0);
    ASSERT_TRUE(open.ok());
    mock(u"AddCall"_s, {path(other), u"02"_s, Incoming, RingingIn});
    mock(u"AddCall"_s, {path(watched), u"03"_s, Incoming, RingingIn});
    // The other modem's call is added first; if it had produced a message, `messages` would be
    // past one when it is checked again after closing.
    ASSERT_TRUE(waitFor([&] { return messages == 1; }));
    ASSERT_EQ(line.close(open.value), LineOk);
    // Closing is accepted once; a second close of the same handle is refused.
    EXPECT_EQ(line.close(open.value), LineErrInvalLineHandle);
    // Counts the CallAdded signal of the watched modem directly on the bus, which proves the mock
    // did announce the fourth call before the test checks that the closed monitor stayed silent.
    BusSignalCounter added;
    ASSERT_TRUE(bus.connection().connect(Mm, watched, u"org.freedesktop.ModemManager1.Modem.Voice"_s,
                                         u"CallAdded"_s, &added, SLOT(seen())));
    mock(u"AddCall"_s, {path(watched), u"04"_s, Incoming, RingingIn});
    ASSERT_TRUE(waitFor([&] { return added.count() == 1; }));
    EXPECT_EQ(messages, 1);
    // After shutdown the backend is uninitialized again, so opening a monitor is refused.
    EXPECT_EQ(line.shutdown(), LineOk);
    EXPECT_EQ(line.openMonitor(0).code, LineErrUninitialized);
}

// The mock is never started here, so the service name has no owner: the backend lists no lines,
// and start-up falls back to "(Nessuno)" without showing any notice.
TEST_F(ModemManagerLineTest, WithoutTheServiceThereIsNoDeviceAndStartUpSaysNothing)
{
    ModemManagerLine line(bus.connection(), 3'000);
    TTapiControl tapi(line);
    RecordingNotices notices;
    TSettings settings;
    StartTapiMonitor(tapi, settings, false);
    EXPECT_EQ(settings.DeviceName(), u"(Nessuno)"_s);
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_EQ(tapi.DeviceCount(), 0);
    EXPECT_FALSE(tapi.MonitoredDevice());

    // The override is cleared so that the default choice is made from the bus alone; when the
    // variable was unset, restoring it leaves it set to an empty value, and the default-choice
    // test shows an empty value counts as no override.
    const QByteArray saved = qgetenv("VESTREL_LINE");
    qunsetenv("VESTREL_LINE");
    const std::unique_ptr<LineService> chosen = CreateDefaultLineService(bus.connection());
    qputenv("VESTREL_LINE", saved);
    EXPECT_NE(dynamic_cast<NoLine*>(chosen.get()), nullptr);
}

// Each row makes the mock's GetManagedObjects raise a D-Bus error or stall; with a device name
// saved, start-up tries it, shows one notice and falls back to "(Nessuno)". Notices are compared
// by prefix because the last one goes on with the error text.
TEST_F(ModemManagerLineTest, AServiceThatFailsEndsInNoDeviceOrAClearMessage)
{
    ASSERT_NO_FATAL_FAILURE(startModemManager());
    struct Row {
        const char* what;
        const char* python;
        const char* notice;
    };
    const Row rows[] = {
        // Installed but not enabled: nothing to start, as if it were not there.
        {"not startable",
         "raise dbus.exceptions.DBusException('Unit not found', "
         "name='org.freedesktop.systemd1.NoSuchUnit')",
         "Impossibile monitorare il modem Quectel EC25\r[Non sono configurati dispositivi TAPI]"},
        {"failed to start",
         "raise dbus.exceptions.DBusException('exited', "
         "name='org.freedesktop.DBus.Error.Spawn.ChildExited')",
         "Impossibile monitorare il modem Quectel EC25\r[Non sono configurati dispositivi TAPI]"},
        // Last: the mock is still busy with it when the test ends.
        {"no answer", "import time; time.sleep(2)",
         "Impossibile monitorare il modem Quectel EC25\r[Fallita la lineInitialize: The operation "
         "failed for an unspecified reason. (ModemManager: "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The replacement takes effect on the running mock and takes no arguments; each row
        // overrides the one before.
        ASSERT_TRUE(bus.replaceMethod(Mm, MmPath, u"org.freedesktop.DBus.ObjectManager"_s,
                                      u"GetManagedObjects"_s, {}, QString::fromUtf8(row.python)))
            << bus.error().toStdString();
        // A 500 ms limit, well below the 2 s sleep of the "no answer" row, so that row ends in a
        // timeout.
        ModemManagerLine line(bus.connection(), 500);
        TTapiControl tapi(line);
        RecordingNotices notices;
        TSettings settings;
        settings.SetDeviceName(u"Quectel EC25"_s);
        StartTapiMonitor(tapi, settings, false);
        EXPECT_EQ(settings.DeviceName(), u"(Nessuno)"_s);
        ASSERT_EQ(notices.shown.size(), 1u);
        EXPECT_TRUE(notices.shown[0].text.startsWith(QString::fromUtf8(row.notice)))
            << notices.shown[0].text.toStdString();
    }
}

// With the mock running, no override, "modemmanager" and the unknown "altro" all give the
// ModemManager backend; "none" gives NoLine and "simulated" gives SimulatedLine. The variable is
// restored after the loop.
TEST_F(ModemManagerLineTest, DefaultChoiceFollowsTheOverrideAndTheBus)
{
    ASSERT_NO_FATAL_FAILURE(startModemManager());
    struct Case {
        const char* forced;
        bool modemManager;
        bool none;
    };
    const Case cases[] = {{"", true, false}, {"modemmanager", true, false}, {"none", false, true},
                          {"simulated", false, false}, {"altro", true, false}};
    const QByteArray saved = qgetenv("VESTREL_LINE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forced);
        qputenv("VESTREL_LINE", c.forced);
        const std::unique_ptr<LineService> service = CreateDefaultLineService(bus.connection());
        EXPECT_EQ(dynamic_cast<ModemManagerLine*>(service.get()) != nullptr, c.modemManager);
        EXPECT_EQ(dynamic_cast<NoLine*>(service.get()) != nullptr, c.none);
        EXPECT_EQ(dynamic_cast<SimulatedLine*>(service.get()) != nullptr,
                  !c.modemManager && !c.none);
    }
    qputenv("VESTREL_LINE", saved);
}

} // namespace
