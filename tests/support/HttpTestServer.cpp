/*
 * Runs a small HTTP server on a local port in a thread of its own, so that a test can block or run
 * its own event loop while requests are answered. The test's side sets bodies, redirects and
 * behaviours by path and reads back what was requested; the worker looks these up for each request
 * and records what arrived. Both sides meet only in one shared state, guarded by a mutex or
 * atomic. A request is gathered up to its blank line, recorded, then answered from a set body or a
 * file under the root, in the manner chosen for its path.
 */
#include "tests/support/HttpTestServer.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <limits>

namespace {
constexpr qint64 kPaddingChunk = 64 * 1024;
}

// Held by the server object and its worker together. The mutex guards the containers and
// `padding`; the atomics are read without it, and `root` is not changed once the thread runs.
struct HttpTestServer::Shared {
    QString root;
    mutable QMutex mutex;
    QHash<QString, Behaviour> behaviours;
    QHash<QString, QByteArray> redirects;
    QHash<QString, QByteArray> bodies;
    qint64 padding = 4096;
    // Counts padding bytes handed to the socket, without chunk framing; it does not tell what the
    // client received.
    std::atomic<qint64> paddingSent { 0 };
    QStringList requests;
    QHash<QByteArray, QByteArray> lastHeaders;
    QHash<QString, QHash<QByteArray, QByteArray>> headersByPath;
    std::atomic<bool> dripStarted { false };
};

// Lives on the server's thread: accepts connections and answers them.
class HttpTestServerWorker : public QObject {
public:
    explicit HttpTestServerWorker(std::shared_ptr<HttpTestServer::Shared> shared)
        : m_shared(std::move(shared))
    {
    }

    // Must run on the server's thread, so that the listening socket and its connections belong to
    // that thread's event loop. Port 0 lets the system pick a free one, which is returned.
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        m_server->listen(QHostAddress::LocalHost, 0);
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all are taken.
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
        return m_server->serverPort();
    }

private:
    using Behaviour = HttpTestServer::Behaviour;

    void onReadyRead(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        // This ends the life of the `buffer` reference, so it comes after the lines are copied
        // out.
        m_buffers.remove(socket);
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        const QString target = QString::fromUtf8(requestLine.value(1));
        QHash<QByteArray, QByteArray> headers;
        // Names are stored in lower case, values without the trailing carriage return; a repeated
        // header keeps its last value.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A target of "/a%20b.jpg?x=1" gives the path "/a b.jpg", the form in which behaviours,
        // bodies and redirects are looked up.
        const QString path = QUrl::fromPercentEncoding(target.section(QLatin1Char('?'), 0, 0).toUtf8());
        Behaviour behaviour;
        QByteArray location;
        {
            // Recorded before answering, so a client holding a reply finds its request already
            // listed. The lock ends with this block because answer() takes the same mutex again,
            // which is not recursive.
            QMutexLocker lock(&m_shared->mutex);
            m_shared->requests.append(target);
            m_shared->lastHeaders = headers;
            m_shared->headersByPath.insert(path, headers);
            behaviour = m_shared->behaviours.value(path, Behaviour::Serve);
            location = m_shared->redirects.value(path);
        }
        answer(socket, path, behaviour, location);
    }

    void answer(QTcpSocket* socket, const QString& path, Behaviour behaviour, const QByteArray& location)
    {
        QByteArray body;
        bool exists = false;
        {
            QMutexLocker lock(&m_shared->mutex);
            exists = m_shared->bodies.contains(path);
            body = m_shared->bodies.value(path);
        }
        QFile file(m_shared->root + path);
        // A set body wins over a file. An empty root turns files off, and a path containing ".."
        // counts as not existing.
        if (!exists && !m_shared->root.isEmpty() && !path.contains(QLatin1String(".."))
            && file.open(QIODevice::ReadOnly)) {
            exists = true;
            body = file.readAll();
        }
        // These behaviours need no body and apply even to a path that does not exist; those in the
        // second switch give 404 there. Silent leaves the connection open without a reply.
        switch (behaviour) {
        case Behaviour::Silent:
            return;
        case Behaviour::Redirect:
            send(socket, "302 Found", "Location: " + location + "\r\nContent-Length: 0\r\n", {});
            return;
        case Behaviour::NotFound:
            send(socket, "404 Not Found", "Content-Length: 9\r\n", "not found");
            return;
        default:
            break;
        }
        if (!exists) {
            send(socket, "404 Not Found", "Content-Length: 9\r\n", "not found");
            return;
        }
        switch (behaviour) {
        case Behaviour::Drip:
            drip(socket, body);
            return;
        case Behaviour::ShortBody:
            // Announces 1000 bytes more than it sends, so the client sees the connection close in
            // mid-body.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size() + 1000)
                + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
            return;
        case Behaviour::OversizedBody: {
            qint64 padding;
            {
                QMutexLocker lock(&m_shared->mutex);
                padding = m_shared->padding;
            }
            // Without a Content-Length the body ends where the connection closes, so the client
            // cannot know the size beforehand. With the default padding a 100-byte body arrives as
            // 4196 bytes.
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
            streamPadding(socket, padding, false);
            return;
        }
        case Behaviour::EndlessChunked:
            socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + chunk(body));
            streamPadding(socket, std::numeric_limits<qint64>::max(), true);
            return;
        case Behaviour::HugeAnnounced:
            // Announces 107374182400 bytes (100 GiB); the shift is done in 64 bits because the
            // result does not fit an int.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(qint64(100) << 30)
                + "\r\nConnection: close\r\n\r\n" + body);
            streamPadding(socket, std::numeric_limits<qint64>::max(), false);
            return;
        case Behaviour::Encoded:
            // Only the header speaks of gzip; the body goes out just as it was set or read.
            send(socket, "200 OK",
                "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n", body);
            return;
        default:
            send(socket, "200 OK", "Content-Length: " + QByteArray::number(body.size()) + "\r\n", body);
        }
    }

    static void send(QTcpSocket* socket, const QByteArray& status, const QByteArray& headers, const QByteArray& body)
    {
        socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Connection: close\r\n\r\n" + body);
        // Closes only after the bytes still queued have been written.
        socket->disconnectFromHost();
    }

    static QByteArray chunk(const QByteArray& data)
    {
        // The size is in hexadecimal: a full padding piece of 65536 bytes is headed "10000".
        return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
    }

    // Padding in pieces, each written once the previous one has left, so that a large body is
    // never held and a client that gives up stops it; each piece a chunk of the chunked
    // transfer coding when `chunked`.
    void streamPadding(QTcpSocket* socket, qint64 padding, bool chunked)
    {
        // Shared, because the connection keeps its own copy of the lambda and both must count down
        // the same number.
        auto left = std::make_shared<qint64>(padding);
        const auto writeMore = [this, socket, left, chunked] {
            // Adds a piece only when at most 64 KiB are waiting, so padding fills the queue to
            // about 128 KiB.
            if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > kPaddingChunk)
                return;
            if (*left <= 0) {
                socket->disconnectFromHost();
                return;
            }
            // A padding of 100000 goes out as 65536 and then 34464 bytes; the next call finds
            // nothing left and closes.
            const qint64 piece = std::min(*left, kPaddingChunk);
            *left -= piece;
            m_shared->paddingSent += piece;
            const QByteArray bytes(piece, 'x');
            socket->write(chunked ? chunk(bytes) : bytes);
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, writeMore);
        writeMore();
    }

    // A few bytes every 100 ms: a transfer that runs until the client gives up.
    void drip(QTcpSocket* socket, const QByteArray& body)
    {
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        // A 10-byte body leaves as 4, 4 and 2 bytes on three ticks, and the fourth closes the
        // connection. The timer is the socket's child and goes with it.
        connect(timer, &QTimer::timeout, socket, [this, socket, body, sent, timer] {
            if (socket->state() != QAbstractSocket::ConnectedState || *sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid(*sent, 4));
            *sent += 4;
            m_shared->dripStarted = true;
        });
        timer->start(100);
    }

    std::shared_ptr<HttpTestServer::Shared> m_shared;
    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

HttpTestServer::HttpTestServer(QString root)
    : m_shared(std::make_shared<Shared>())
{
    // Set before the thread starts, so it needs no lock. Trailing slashes go because request paths
    // bring their own leading one.
    m_shared->root = std::move(root);
    while (m_shared->root.endsWith(QLatin1Char('/')))
        m_shared->root.chop(1);
    auto* worker = new HttpTestServerWorker(m_shared);
    worker->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, worker, &QObject::deleteLater);
    m_thread.start();
    // Blocks until the worker listens, so the port is known when the constructor returns. The
    // thread must already be running, or this would wait forever.
    QMetaObject::invokeMethod(
        worker, [this, worker] { m_port = worker->listen(); }, Qt::BlockingQueuedConnection);
}

HttpTestServer::~HttpTestServer()
{
    // Ending the event loop emits finished(), which disposes of the worker; the wait is needed
    // because a running QThread must not be destroyed.
    m_thread.quit();
    m_thread.wait();
}

QString HttpTestServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

// Borrows a free port and closes it again, so a connection to it is refused as long as nothing
// else takes the port.
QString HttpTestServer::refusingBaseUrl()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

void HttpTestServer::setBehaviour(const QString& path, Behaviour behaviour)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->behaviours.insert(path, behaviour);
}

void HttpTestServer::redirectTo(const QString& path, const QByteArray& location)
{
    // Both entries change under one lock, so the worker cannot see the redirect without its
    // location.
    QMutexLocker lock(&m_shared->mutex);
    m_shared->behaviours.insert(path, Behaviour::Redirect);
    m_shared->redirects.insert(path, location);
}

void HttpTestServer::setBody(const QString& path, const QByteArray& body)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->bodies.insert(path, body);
}

qint64 HttpTestServer::paddingSent() const
{
    return m_shared->paddingSent;
}

void HttpTestServer::setPadding(qint64 bytes)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->padding = bytes;
}

QStringList HttpTestServer::requests() const
{
    // Returns a copy of the raw targets in order of arrival, query and percent encoding included.
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->requests;
}

QStringList HttpTestServer::requestedPaths() const
{
    QStringList paths;
    // Cuts off the query but keeps the percent encoding, unlike the decoded paths headersFor()
    // expects.
    for (const QString& target : requests())
        paths.append(target.section(QLatin1Char('?'), 0, 0));
    return paths;
}

QHash<QByteArray, QByteArray> HttpTestServer::lastHeaders() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->lastHeaders;
}

QHash<QByteArray, QByteArray> HttpTestServer::headersFor(const QString& path) const
{
    // Holds the latest request for the path, with lower-case names; empty if there was none.
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->headersByPath.value(path);
}

bool HttpTestServer::dripStarted() const
{
    // True once the first piece of any dripped body has been queued, and it stays true.
    return m_shared->dripStarted;
}
