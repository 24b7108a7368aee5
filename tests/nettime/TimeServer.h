#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace vestrel::testing {

// A Time Protocol server on loopback: every client gets `answer` (in two parts when `split`)
// and the connection is closed, as RFC 868 servers do.
class TimeServer : public QTcpServer {
public:
    explicit TimeServer(QByteArray answer, bool split = false) : m_answer(std::move(answer)), m_split(split)
    {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = nextPendingConnection()) {
                ++connections;
                if (m_split && m_answer.size() > 1) {
                    client->write(m_answer.left(2));
                    client->flush();
                    QTimer::singleShot(100, client, [this, client] {
                        client->write(m_answer.mid(2));
                        client->disconnectFromHost();
                    });
                } else {
                    client->write(m_answer);
                    // A server that sends a wrong length keeps the line open, so only the
                    // client's time-out can end the check.
                    if (m_answer.size() == 4)
                        client->disconnectFromHost();
                }
            }
        });
    }
    quint16 port() const { return serverPort(); }
    int connections = 0;

private:
    QByteArray m_answer;
    bool m_split;
};

} // namespace vestrel::testing
