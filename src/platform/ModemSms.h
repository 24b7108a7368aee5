#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vestrel::platform {

// Short messages through the machine's mobile modem.
class SmsModem {
public:
    // `sent` with a note of what went out, or not sent with an Italian reason.
    using Done = std::function<void(bool sent, const QString& text)>;

    virtual ~SmsModem() = default;
    // Sends `text` to `number` ("+39338…", or national); `done` runs later on this thread, never
    // once `context` is gone.
    virtual void send(const QString& number, const QString& text, QObject* context, Done done) = 0;
};

// ModemManager's Messaging: the first modem that offers it makes the SMS (Create with number and
// text) and sends it (Send on the new SMS object). A send may take the network a while: it waits
// up to `sendTimeoutMs`; the other calls up to a few seconds.
class ModemManagerSms final : public SmsModem {
public:
    explicit ModemManagerSms(QDBusConnection bus = QDBusConnection::systemBus(), int sendTimeoutMs = 120'000);
    void send(const QString& number, const QString& text, QObject* context, Done done) override;

private:
    // The object path and name of the first modem with Messaging, or an Italian reason.
    bool findModem(QString& path, QString& name, QString& reason) const;

    QDBusConnection m_bus;
    int m_sendTimeoutMs;
};

// ModemManager on the system bus.
std::unique_ptr<SmsModem> CreateDefaultSmsModem();

} // namespace vestrel::platform
