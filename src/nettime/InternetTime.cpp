/*
 * Runs one network-time check at a time. Check makes a socket through the connector, connects its
 * signals, starts the time-out and connects. The connected slot records the moment of connection,
 * and readable turns the four bytes into a time difference. Every failure goes through
 * reportError. finish stops the timer, clears m_running and leaves the socket to the event loop,
 * so a new Check can start from a handler. Once m_shuttingDown is set, no signal is emitted.
 */
#include "InternetTime.h"

#include "common/Dates.h"
#include "common/Timer.h"
#include "common/VestrelError.h"

#include <QTcpSocket>
#include <QtEndian>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr double SecondsPerDay = 86400.0;
} // namespace

TInternetTime::TInternetTime(QObject* owner)
    : QObject(owner), m_connector([] { return std::make_unique<QTcpSocket>(); }), m_utcNow(&GetSystemClock),
      m_timeOutTimer(std::make_unique<Timer>(this, u"FTimeOutTimerInternetTime"_s, m_timeOut))
{
    // The time-out is reported like any other failure, which also ends the check.
    connect(m_timeOutTimer.get(), &Timer::timeout, this,
            [this] { reportError(u"Scaduto il tempo di attesa per il time server "_s + m_host); });
}

TInternetTime::~TInternetTime()
{
    // The flag is set first, so nothing is emitted during teardown.
    m_shuttingDown = true;
    m_timeOutTimer->setEnabled(false);
    m_socket.reset();
}

void TInternetTime::SetTimeOut(qint32 ms)
{
    m_timeOut = ms;
    m_timeOutTimer->setInterval(ms);
}

TDateTime TInternetTime::ConvertTime(const QByteArray& answer)
{
    if (answer.size() != 4)
        throw VestrelError(u"La risposta del time server non è di 4 byte"_s);
    const quint32 seconds = qFromBigEndian<quint32>(answer.constData());
    // The seconds are turned into days after 1900-01-01: 86,400 gives 1900-01-02 00:00, and
    // 129,600 (1.5 days) gives 1900-01-02 12:00.
    return EncodeDate(1900, 1, 1) + double(seconds) / SecondsPerDay;
}

void TInternetTime::Check()
{
    if (m_running || m_shuttingDown)
        return;
    try {
        m_socket = m_connector();
        if (!m_socket)
            throw VestrelError(u"Socket non inizializzato"_s);
    } catch (const VestrelError& e) {
        // The failure takes the same path as every other error: reportError clears the flag again
        // and emits OnTimeError.
        m_running = true;
        reportError(u"Fallita la creazione del socket ["_s + e.message() + u"]"_s);
        return;
    }
    QAbstractSocket* socket = m_socket.get();
    // The signals and the time-out are in place before connectToHost, so no event of this socket
    // is missed.
    connect(socket, &QAbstractSocket::connected, this, &TInternetTime::connected);
    connect(socket, &QIODevice::readyRead, this, &TInternetTime::readable);
    connect(socket, &QAbstractSocket::errorOccurred, this, &TInternetTime::socketError);
    m_timeOutTimer->setEnabled(true);
    m_running = true;
    socket->connectToHost(m_host, quint16(m_port));
    Q_EMIT OnStartCheck(this);
}

void TInternetTime::connected()
{
    // The moment of connection, from which the delay up to the answer is measured.
    m_connectedAt = m_utcNow();
}

void TInternetTime::readable()
{
    // An answer of any other length is left unread: the check then ends by its time-out.
    if (!m_running || !m_socket || m_socket->bytesAvailable() != 4)
        return;
    TDateTime delta = 0;
    TDateTime delay = 0;
    try {
        const TDateTime now = m_utcNow();
        delay = now - m_connectedAt;
        // Both values are in days. For example, a server at 12:00:05 against a local 12:00:02
        // gives a delta of +3 s (3 / 86,400 days).
        delta = ConvertTime(m_socket->read(4)) - now;
    } catch (const VestrelError& e) {
        reportError(u"Impossibile convertire la data ora\r["_s + e.message() + u"]"_s);
        return;
    }
    // The check is finished before the signal, so a handler that calls Check again is not ignored
    // as a running check.
    finish();
    if (!m_shuttingDown)
        Q_EMIT OnReceiveTime(this, delta, delay);
}

void TInternetTime::socketError()
{
    // An error arriving after the check has finished is ignored.
    if (!m_running || !m_socket)
        return;
    reportError(u"Il time server «"_s + m_host + u"» non è raggiungibile!\r"_s + m_socket->errorString().trimmed());
}

void TInternetTime::reportError(const QString& text)
{
    finish();
    // The text is stored even during shutdown, when it is not emitted.
    m_lastError = text;
    if (!m_shuttingDown)
        Q_EMIT OnTimeError(this, text);
}

void TInternetTime::finish()
{
    m_timeOutTimer->setEnabled(false);
    m_running = false;
    if (m_socket) {
        // The socket may be the sender of the signal being handled: let the loop free it.
        QAbstractSocket* socket = m_socket.release();
        // Disconnected first, so the abort and anything the socket still sends reach none of the
        // handlers here.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
}

void TInternetTime::BeginShutdown()
{
    // The flag goes first, so the finish and anything after it report nothing.
    m_shuttingDown = true;
    finish();
}

} // namespace vestrel
