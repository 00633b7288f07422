#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <optional>

class QIODevice;
class QNetworkReply;

// What one transfer may take: a body larger than maxBytes or a transfer still running at
// the deadline is a failure, so a broken or dripping server cannot hold the updater.
struct TransferLimits {
    qint64 maxBytes = 0;
    std::chrono::milliseconds deadline { 0 };
};

// The updater's HTTP client: plain GETs with the updater's headers, cookies kept for the
// session, redirects followed only to http and https.
class HttpTransfer : public QObject {
    Q_OBJECT

public:
    explicit HttpTransfer(QObject* parent = nullptr);

    // Fetches `url` into `sink`, waiting in a local event loop, so the calling thread keeps
    // handling its events (a window's clicks included) meanwhile. Only the body of a 2xx
    // answer is written. False on any failure; errorString() says why.
    bool get(const QUrl& url, QIODevice& sink, const TransferLimits& limits);
    // The body of `url`, or nothing on failure.
    std::optional<QByteArray> getBytes(const QUrl& url, const TransferLimits& limits);

    // Ends the running transfer at once; get() then returns false. Meant for handlers that
    // run while get() waits.
    void abort();
    bool isRunning() const { return !m_reply.isNull(); }
    QString errorString() const { return m_error; }

signals:
    // The answer's expected size (0 when the server does not say).
    void transferStarted(qint64 expectedBytes);
    void transferProgress(qint64 receivedBytes);

private:
    void fail(const QString& reason);
    bool isSuccessStatus() const;
    void onMetaData(const TransferLimits& limits);
    void onReadyRead(QIODevice& sink, const TransferLimits& limits);

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_reply;
    qint64 m_received = 0;
    bool m_failed = false;
    QString m_error;
};
