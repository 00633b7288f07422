/*
 * Answers HTTP requests on the loopback address from the event loop of the thread it lives in.
 * accept gathers the bytes of each connection until the head is complete, records it, and answer
 * sends either the stored body in one go or a head followed by filler. Filler is fed by
 * streamMore, called again whenever the socket reports written bytes, so memory use stays small
 * however long the body is.
 */
#include "tests/online/LocalHttpServer.h"

#include <QTcpSocket>

namespace {
// Both the size of a piece and the mark below which the next is queued, so less than 128 KiB of
// filler waits in a socket.
constexpr qint64 kChunk = 64 * 1024;
}

LocalHttpServer::LocalHttpServer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::accept);
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void LocalHttpServer::setBody(const QByteArray& body, const QByteArray& contentType)
{
    m_body = body;
    m_contentType = contentType;
    m_streamBytes = -1;
}

void LocalHttpServer::setStreamedBody(qint64 streamBytes)
{
    m_streamBytes = streamBytes;
    m_contentType = "text/xml";
}

void LocalHttpServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // A head may arrive in several pieces, so it is gathered per connection; the disconnected
        // handler frees it. The "answered" property keeps later bytes from causing a second reply.
        auto* head = new QByteArray;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            head->append(socket->readAll());
            if (head->contains("\r\n\r\n") && !socket->property("answered").toBool()) {
                socket->setProperty("answered", true);
                m_requests.append(*head);
                answer(socket);
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, [socket, head] {
            delete head;
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::answer(QTcpSocket* socket)
{
    const qint64 length = m_streamBytes >= 0 ? m_streamBytes : m_body.size();
    QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: " + m_contentType
        + "\r\nContent-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    socket->write(reply);
    if (m_streamBytes < 0) {
        socket->write(m_body);
        m_bytesSent += m_body.size();
        // Qt closes the connection after the pending bytes are written, so the body is not cut
        // short.
        socket->disconnectFromHost();
        return;
    }
    socket->setProperty("left", m_streamBytes);
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] {
        if (socket->bytesToWrite() < kChunk)
            streamMore(socket);
    });
    streamMore(socket);
}

void LocalHttpServer::streamMore(QTcpSocket* socket)
{
    const qint64 left = socket->property("left").toLongLong();
    // bytesWritten still fires after the last piece, and the client may have left early; both end
    // here.
    if (left <= 0 || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const qint64 now = std::min(left, kChunk);
    socket->write(QByteArray(now, 'x'));
    m_bytesSent += now;
    socket->setProperty("left", left - now);
    if (left - now == 0)
        socket->disconnectFromHost();
}
