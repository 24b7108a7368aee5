#pragma once

#include "common/DateTime.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QAbstractSocket;
class QByteArray;

namespace vestrel {

class Timer;

// Asks a time server for the current time with the Time Protocol (RFC 868 over TCP: the server
// sends four bytes, the seconds since 1900-01-01 00:00 UTC, most significant first, and
// closes) and reports how far the local clock is off. The socket works asynchronously on the
// thread of the component, so the results arrive there without a hand-over.
class TInternetTime : public QObject {
    Q_OBJECT
public:
    // Makes the client socket of one check; tests put their own in.
    using Connector = std::function<std::unique_ptr<QAbstractSocket>()>;
    // The current UTC time as a date-time.
    using UtcClock = std::function<TDateTime()>;

    explicit TInternetTime(QObject* owner = nullptr);
    ~TInternetTime() override;

    QString Host() const { return m_host; }
    void SetHost(const QString& host) { m_host = host; }
    qint32 Port() const { return m_port; }
    void SetPort(qint32 port) { m_port = port; }
    // Milliseconds before a running check is abandoned.
    qint32 TimeOut() const { return m_timeOut; }
    void SetTimeOut(qint32 ms);

    void SetConnector(Connector connector) { m_connector = std::move(connector); }
    void SetUtcClock(UtcClock clock) { m_utcNow = std::move(clock); }

    bool Running() const { return m_running; }
    QString LastError() const { return m_lastError; }

    // Starts a check; ignored while one is running.
    void Check();
    // Nothing is reported from here on; a running check is dropped.
    void BeginShutdown();

    // The server's four bytes as a UTC date-time; the count is unsigned, so values above
    // 0x7FFFFFFF lie after 2036, never before 1900.
    static TDateTime ConvertTime(const QByteArray& answer);

Q_SIGNALS:
    // `DeltaTime`: the server's time minus the local time; `DelayTime`: connection to answer;
    // both in days.
    void OnReceiveTime(TInternetTime* sender, TDateTime deltaTime, TDateTime delayTime);
    void OnTimeError(TInternetTime* sender, const QString& error);
    void OnStartCheck(TInternetTime* sender);

private:
    void connected();
    void readable();
    void socketError();
    void reportError(const QString& text);
    void finish();

    QString m_host;
    qint32 m_port = 37;
    qint32 m_timeOut = 50000;
    Connector m_connector;
    UtcClock m_utcNow;
    std::unique_ptr<QAbstractSocket> m_socket;
    std::unique_ptr<Timer> m_timeOutTimer;
    TDateTime m_connectedAt = 0;
    QString m_lastError;
    bool m_running = false;
    bool m_shuttingDown = false;
};

} // namespace vestrel
