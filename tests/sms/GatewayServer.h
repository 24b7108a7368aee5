/*
 * Runs the gateway_server.py helper under python3 as a child process that serves HTTP on loopback
 * for a single test, and talks to it through its standard output, one JSON line at a time. The
 * constructor passes the routes as one compact JSON argument and reads the first line for the
 * port. Each later line is one request the helper received, with its body in hex, and requests()
 * parses these into m_requests as they arrive. The destructor kills the helper. If the helper does
 * not start or print within the time limits, the port stays 0.
 */
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace vestrel::testing {

// The loopback web site of gateway_server.py, started for one test.
class GatewayServer {
public:
    // One request as parsed from one output line of the helper.
    struct Request {
        QString method;
        QString path;
        QVariantMap headers; // names in lower case
        QByteArray body;
    };

    explicit GatewayServer(const QJsonObject& routes)
    {
        m_process.setProgram(QStringLiteral("python3"));
        m_process.setArguments({QStringLiteral(VESTREL_SMS_TESTS "/gateway_server.py"),
                                QString::fromUtf8(QJsonDocument(routes).toJson(QJsonDocument::Compact))});
        // Only standard error is forwarded to the test output, so standard output carries nothing
        // but the port line and the request lines.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        // A line that is not JSON with a port yields 0 through toInt(), the same as a failed
        // start.
        if (m_process.waitForStarted(10'000) && waitForLine())
            m_port = QJsonDocument::fromJson(m_process.readLine()).object().value(QStringLiteral("port")).toInt();
    }
    ~GatewayServer()
    {
        m_process.kill();
        m_process.waitForFinished(10'000);
    }

    int port() const { return m_port; }

    // The requests received so far, waiting (generously, with the event loop running so the
    // requests can go out) until there are at least `count`.
    const std::vector<Request>& requests(std::size_t count = 0)
    {
        // All complete lines already buffered are parsed before the count is checked, so requests
        // keep their arrival order, and a count of 0 returns after a single drain.
        while (true) {
            while (m_process.canReadLine()) {
                const QJsonObject o = QJsonDocument::fromJson(m_process.readLine()).object();
                m_requests.push_back({o.value(QStringLiteral("method")).toString(),
                                      o.value(QStringLiteral("path")).toString(),
                                      o.value(QStringLiteral("headers")).toObject().toVariantMap(),
                                      QByteArray::fromHex(o.value(QStringLiteral("body")).toString().toLatin1())});
            }
            if (m_requests.size() >= count)
                return m_requests;
            // The local loop ends on the next readyRead or after 20 s. It lets the code under test
            // send its queued requests. Each pass starts a new 20 s timer, so a slow but steady
            // trickle can wait longer in total.
            QEventLoop loop;
            bool late = false;
            QObject::connect(&m_process, &QProcess::readyRead, &loop, &QEventLoop::quit);
            QTimer::singleShot(20'000, &loop, [&] {
                late = true;
                loop.quit();
            });
            loop.exec();
            // After a timeout the list is returned even if it is shorter than count, so callers
            // must check its size.
            if (late)
                return m_requests;
        }
    }

private:
    // Blocks until one whole line is buffered, giving up if no data at all arrives within 20 s of
    // any single wait.
    bool waitForLine()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(20'000))
                return false;
        return true;
    }

    QProcess m_process;
    int m_port = 0;
    std::vector<Request> m_requests;
};

} // namespace vestrel::testing
