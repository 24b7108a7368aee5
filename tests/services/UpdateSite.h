/*
 * A small HTTP server on loopback for the update tests. Each connection's bytes gather in m_buffer
 * until a blank line ends the headers. The path is then taken from the request line, counted in
 * requests and answered from files, or with a 404 text when it is not there; the connection is
 * then closed. Tests fill files and read requests directly.
 */
#pragma once

#include <QHostAddress>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

namespace vestrel::testing {

// A web site on loopback that serves fixed texts by path (404 for the others) and counts the
// requests of each path.
class UpdateSite : public QTcpServer {
public:
    UpdateSite()
    {
        // Port 0 by default, so the system picks a free one; hostAndPort reads it back.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* client = nextPendingConnection())
                connect(client, &QIODevice::readyRead, client, [this, client] { answer(client); });
        });
    }
    QString hostAndPort() const { return QStringLiteral("127.0.0.1:") + QString::number(serverPort()); }

    QMap<QByteArray, QByteArray> files;
    QMap<QByteArray, int> requests;

private:
    void answer(QTcpSocket* client)
    {
        m_buffer[client] += client->readAll();
        const QByteArray& request = m_buffer[client];
        // A request split over several reads waits here until its headers are complete.
        if (!request.contains("\r\n\r\n"))
            return;
        // The second space-separated word of the request line: "GET /x HTTP/1.1" gives "/x".
        const QByteArray path = request.split(' ').value(1);
        ++requests[path];
        const bool found = files.contains(path);
        const QByteArray body = found ? files.value(path) : QByteArray("non trovato");
        client->write(QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                      "Content-Type: text/plain\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // The buffer entry is removed before closing, so nothing is left keyed by a socket that is
        // going away.
        m_buffer.remove(client);
        client->disconnectFromHost();
    }
    QMap<QTcpSocket*, QByteArray> m_buffer;
};

} // namespace vestrel::testing
