/*
 * Runs a private dbus-daemon and python-dbusmock templates on it, so D-Bus tests never touch the
 * machine's own buses. start() must succeed first, because connection() and startTemplate() use
 * the address it reads. Each template runs as its own QProcess with both bus addresses pointed at
 * the daemon. replaceMethod and calls talk to a mock through its org.freedesktop.DBus.Mock
 * interface. logged gathers every mock's output into one growing log, and the destructor
 * disconnects before it stops the mocks and then the daemon.
 */
#include "PrivateBus.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace vestrel::testing {

using namespace Qt::Literals::StringLiterals;

namespace {

// Debian's own interpreter: the module is installed for it, not for any other python3 on PATH.
const QString Python = u"/usr/bin/python3"_s;
constexpr int StartTimeoutMs = 30'000;
constexpr int CallTimeoutMs = 5'000;

const QString MockInterface = u"org.freedesktop.DBus.Mock"_s;

// Asks politely first, then kills after three seconds; a process that is not running is left
// alone.
void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3'000)) {
        process.kill();
        process.waitForFinished(3'000);
    }
}

} // namespace

// Each instance gets a unique connection name, so two buses in one test process never share Qt's
// named connection.
PrivateBus::PrivateBus()
    : m_connectionName(u"vestrel-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

PrivateBus::~PrivateBus()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
    for (auto& mock : m_mocks)
        stop(*mock);
    if (m_daemon)
        stop(*m_daemon);
}

// Returns why the tools are unusable, checking them in order: dbus-daemon, then the interpreter,
// then the module. An empty result means all three are there.
QString PrivateBus::missingTools()
{
    if (QStandardPaths::findExecutable(u"dbus-daemon"_s).isEmpty())
        return u"dbus-daemon is not installed (Debian package dbus)"_s;
    if (!QFileInfo(Python).isExecutable())
        return Python + u" is missing"_s;
    QProcess probe;
    probe.start(Python, {u"-c"_s, u"import dbusmock"_s});
    // A probe that timed out is still running, so it is killed and briefly waited for before
    // returning.
    if (!probe.waitForFinished(StartTimeoutMs) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0) {
        probe.kill();
        probe.waitForFinished(1'000);
        return u"the python module dbusmock is missing (Debian package python3-dbusmock)"_s;
    }
    return {};
}

bool PrivateBus::start()
{
    m_daemon = std::make_unique<QProcess>();
    // --nofork keeps the daemon a child of the test, and --print-address makes its first stdout
    // line the address.
    m_daemon->start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
    const QDeadlineTimer deadline(StartTimeoutMs);
    // Waits until a whole line arrives, the daemon exits, or 30 s pass, whichever comes first.
    while (!m_daemon->canReadLine() && !deadline.hasExpired()
           && m_daemon->state() != QProcess::NotRunning)
        m_daemon->waitForReadyRead(int(deadline.remainingTime()));
    m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = u"dbus-daemon printed no address: "_s
                  + QString::fromUtf8(m_daemon->readAllStandardError());
        return false;
    }
    if (!connection().isConnected()) {
        m_error = u"cannot connect to "_s + m_address + u": "_s + connection().lastError().message();
        return false;
    }
    return true;
}

QDBusConnection PrivateBus::connection() const
{
    // Connects once; later calls return the same named connection.
    return QDBusConnection::connectToBus(m_address, m_connectionName);
}

bool PrivateBus::startTemplate(const QString& templateName, const QString& busName)
{
    auto mock = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both addresses are set, so a template for either bus (NetworkManager uses the system bus)
    // registers on the private daemon.
    env.insert(u"DBUS_SYSTEM_BUS_ADDRESS"_s, m_address);
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_address);
    mock->setProcessEnvironment(env);
    mock->setProcessChannelMode(QProcess::MergedChannels);
    // Watched before the mock starts, so that its registration cannot be missed.
    QDBusServiceWatcher watcher(busName, connection(), QDBusServiceWatcher::WatchForRegistration);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceRegistered, &loop, &QEventLoop::quit);
    // The loop ends on the name's registration, on the mock exiting or failing to launch, or after
    // the start time-out.
    QObject::connect(mock.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(mock.get(), &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(StartTimeoutMs, &loop, &QEventLoop::quit);
    mock->start(Python, {u"-m"_s, u"dbusmock"_s, u"--template"_s, templateName});
    // The reference stays valid after the move, because the unique_ptr keeps the QProcess at the
    // same address.
    QProcess& running = *mock;
    m_mocks.push_back(std::move(mock));

    QDBusConnectionInterface* bus = connection().interface();
    if (!bus->isServiceRegistered(busName).value())
        loop.exec();
    // This second check decides the result whichever event ended the loop, the time-out included.
    if (!bus->isServiceRegistered(busName).value()) {
        // Gives a mock that is dying a moment to finish, so its merged output can go into the
        // error.
        running.waitForFinished(100);
        m_error = u"dbusmock template "_s + templateName + u" did not come up: "_s
                  + QString::fromUtf8(running.readAll());
        return false;
    }
    return true;
}

bool PrivateBus::replaceMethod(const QString& busName, const QString& path,
                               const QString& interface, const QString& method,
                               const QString& inSignature, const QString& python)
{
    QDBusMessage add = QDBusMessage::createMethodCall(busName, path, MockInterface, u"AddMethod"_s);
    // dbusmock's AddMethod takes the interface, the method name, the in and out signatures (the
    // out signature is left empty here), and the Python code to run.
    add << interface << method << inSignature << QString() << python;
    const QDBusMessage reply = connection().call(add, QDBus::Block, CallTimeoutMs);
    // m_error is overwritten on every call, so it always describes the latest reply.
    m_error = reply.errorMessage();
    return reply.type() == QDBusMessage::ReplyMessage;
}

qsizetype PrivateBus::logged(const QString& text)
{
    // m_log keeps everything read so far, so the count covers all of the mocks' output since they
    // started, and waitForLogged compares a running total.
    for (auto& mock : m_mocks) {
        // Whatever the mock wrote before now, still in the pipe, is taken in.
        while (mock->state() == QProcess::Running && mock->waitForReadyRead(0)) {
        }
        m_log += QString::fromUtf8(mock->readAll());
    }
    return m_log.count(text);
}

bool PrivateBus::waitForLogged(const QString& text, qsizetype count, int ms)
{
    return QTest::qWaitFor([&] { return logged(text) >= count; }, ms);
}

std::vector<PrivateBus::Call> PrivateBus::calls(const QString& busName, const QString& path)
{
    const QDBusMessage reply = connection().call(
        QDBusMessage::createMethodCall(busName, path, MockInterface, u"GetCalls"_s), QDBus::Block,
        CallTimeoutMs);
    std::vector<Call> result;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_error = reply.errorMessage();
        return result;
    }
    // a(tsav): time stamp, method name, arguments.
    const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        Call call;
        quint64 stamp = 0;
        list.beginStructure();
        list >> stamp >> call.method;
        list.beginArray();
        while (!list.atEnd()) {
            QDBusVariant arg;
            list >> arg;
            call.args << arg.variant();
        }
        list.endArray();
        list.endStructure();
        result.push_back(std::move(call));
    }
    list.endArray();
    return result;
}

} // namespace vestrel::testing
