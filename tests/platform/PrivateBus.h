#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

namespace vestrel::testing {

// Counts a bus signal as the test's own connection receives it (connect `seen()` to it). Code
// under test listening on the same connection is handed the signal in the same turn of the event
// loop: once the count moves, it has had its chance to act, so a test can tell that it did not.
class BusSignalCounter : public QObject {
    Q_OBJECT
public:
    int count() const { return m_count; }
public Q_SLOTS:
    void seen() { ++m_count; }

private:
    int m_count = 0;
};

// A private D-Bus daemon started for one test, with python3-dbusmock templates on it standing in
// for system services. Every wait is bounded, generously.
class PrivateBus {
public:
    struct Call {
        QString method;
        QVariantList args;
    };

    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Why the mock cannot run on this machine (dbus-daemon or the python module is missing), or
    // empty when it can.
    static QString missingTools();

    // Starts the daemon and connects to it; false (with `error()`) when it does not come up.
    bool start();
    // Starts `python3 -m dbusmock --template name` on the bus, as if it were the system bus, and
    // waits until it owns `busName`.
    bool startTemplate(const QString& templateName, const QString& busName);
    // Replaces a method of the mocked object by one that runs `python` (dbusmock's AddMethod).
    bool replaceMethod(const QString& busName, const QString& path, const QString& interface,
                       const QString& method, const QString& inSignature, const QString& python);
    // The calls the mocked object has received, oldest first (dbusmock's GetCalls).
    std::vector<Call> calls(const QString& busName, const QString& path);
    // How many lines of the mocks' log hold `text`: each mock logs every call it receives, a
    // property read too ("Get PATH INTERFACE.NAME"), from the program under test as from the test.
    qsizetype logged(const QString& text);
    // Waits, handling events, until `logged(text)` reaches `count`; false after `ms`.
    bool waitForLogged(const QString& text, qsizetype count, int ms);

    QDBusConnection connection() const;
    // The bus's address, for a program run as a child process to use as its system bus.
    const QString& address() const { return m_address; }
    const QString& error() const { return m_error; }

private:
    QString m_address;
    QString m_connectionName;
    QString m_error;
    std::unique_ptr<QProcess> m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_mocks;
    QString m_log;
};

} // namespace vestrel::testing
