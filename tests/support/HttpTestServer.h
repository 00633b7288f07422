#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

class QTcpServer;
class QTcpSocket;

// A real HTTP/1.1 server on 127.0.0.1 for tests, running on a thread of its own so that a
// client may block the test's thread. It serves bodies set for a path, else the files below
// a folder, and can be told to answer one path differently.
class HttpTestServer {
public:
    enum class Behaviour {
        Serve, // the file, or 404 when it is missing
        NotFound, // 404 whatever exists
        Drip, // the file a few bytes at a time, slowly
        ShortBody, // announces more bytes than it sends, then closes
        OversizedBody, // sends the file without announcing its length, then streams padding as the client takes it
        EndlessChunked, // the file, then padding without end, in chunked transfer coding
        HugeAnnounced, // announces 100 GiB, then the file and padding for as long as the client takes it
        Encoded, // the file, labelled "Content-Encoding: gzip" whatever it holds
        Silent, // reads the request and never answers
        Redirect, // 302 to the address set with redirectTo()
    };

    explicit HttpTestServer(QString root = QString());
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    // "http://127.0.0.1:<port>/"
    QString baseUrl() const;
    // An address on 127.0.0.1 where nothing listens: a site that cannot be reached.
    static QString refusingBaseUrl();
    quint16 port() const { return m_port; }

    // Behaviour for one path (as requested, without the query).
    void setBehaviour(const QString& path, Behaviour behaviour);
    void redirectTo(const QString& path, const QByteArray& location);
    // The body answered for one path, in place of a file.
    void setBody(const QString& path, const QByteArray& body);
    // Extra bytes an OversizedBody answer appends.
    void setPadding(qint64 bytes);
    // Padding bytes handed to the network so far (a client that stops reading stops it).
    qint64 paddingSent() const;

    // Every request line's target so far, query included, in order.
    QStringList requests() const;
    QStringList requestedPaths() const;
    // Headers of the last request, names lower-cased.
    QHash<QByteArray, QByteArray> lastHeaders() const;
    // Headers of the last request for one path.
    QHash<QByteArray, QByteArray> headersFor(const QString& path) const;
    // True once a Drip answer has begun sending its body.
    bool dripStarted() const;

private:
    friend class HttpTestServerWorker;
    struct Shared;

    std::shared_ptr<Shared> m_shared;
    QThread m_thread;
    quint16 m_port = 0;
};
