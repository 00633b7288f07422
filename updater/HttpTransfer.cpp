/*
 * Downloads one web address into a QIODevice and returns only when the transfer has ended. get()
 * starts the request and waits in a local event loop while Qt's signals run the handlers that
 * check sizes and write the bytes. They share m_reply, m_failed, m_error and m_received, so one
 * object carries one transfer at a time. The handlers, the deadline and abort() stop it through
 * fail(), which ends the reply and with it the loop.
 */
#include "updater/HttpTransfer.h"

#include "updater/uUpdaterTexts.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

bool isWebScheme(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

HttpTransfer::HttpTransfer(QObject* parent)
    : QObject(parent)
{
}

bool HttpTransfer::isSuccessStatus() const
{
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status < 300;
}

// The first reason stays. m_failed is set before the reply is aborted, because aborting gives the
// reply an error of its own that get() would otherwise report as the cause.
void HttpTransfer::fail(const QString& reason)
{
    if (m_failed)
        return;
    m_failed = true;
    m_error = reason;
    if (m_reply)
        m_reply->abort();
}

void HttpTransfer::onMetaData(const TransferLimits& limits)
{
    if (!isSuccessStatus())
        return;
    // Without a Content-Length this is 0 and passes the check, so onReadyRead() counts the bytes
    // as they come.
    const qint64 expected = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (expected > limits.maxBytes) {
        fail(TextTransferAnnouncedTooLarge.arg(expected).arg(limits.maxBytes));
        return;
    }
    emit transferStarted(expected);
}

void HttpTransfer::onReadyRead(QIODevice& sink, const TransferLimits& limits)
{
    const QByteArray chunk = m_reply->readAll();
    if (!isSuccessStatus())
        return; // the body of an error page or a redirect is not the file
    m_received += chunk.size();
    // With a limit of 100 and 90 bytes received, a chunk of 20 makes 110 and fails before it is
    // written; exactly 100 is allowed.
    if (m_received > limits.maxBytes) {
        fail(TextTransferTooLarge.arg(limits.maxBytes));
        return;
    }
    if (sink.write(chunk) != chunk.size()) {
        fail(TextTransferCannotWrite.arg(sink.errorString()));
        return;
    }
    emit transferProgress(m_received);
}

bool HttpTransfer::get(const QUrl& url, QIODevice& sink, const TransferLimits& limits)
{
    m_failed = false;
    m_error.clear();
    m_received = 0;
    if (!url.isValid() || !isWebScheme(url)) {
        m_error = TextTransferNotWebAddress.arg(url.toString());
        return false;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    // Under this policy Qt waits at each redirect for redirectAllowed(), so the handler below can
    // turn down a target that is not http or https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);

    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    m_reply = m_manager.get(request);
    QNetworkReply* reply = m_reply;
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& target) {
        if (isWebScheme(target))
            emit reply->redirectAllowed();
        else
            fail(TextTransferRedirectRefused.arg(target.toString()));
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, limits] { onMetaData(limits); });
    connect(reply, &QNetworkReply::readyRead, this, [this, &sink, limits] { onReadyRead(sink, limits); });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(&deadline, &QTimer::timeout, this, [this] { fail(TextTransferTooSlow); });
    // One limit for the whole transfer; arriving bytes do not extend it.
    deadline.start(limits.deadline);
    // A finished() sent before exec() would not end the loop, so a reply that is already done must
    // not enter it.
    if (!reply->isFinished())
        loop.exec();
    deadline.stop();

    if (!m_failed && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        onReadyRead(sink, limits);
    if (!m_failed && reply->error() != QNetworkReply::NoError) {
        m_failed = true;
        m_error = reply->errorString();
    }
    if (!m_failed && !isSuccessStatus()) {
        m_failed = true;
        m_error = TextTransferStatus.arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
    }
    m_reply = nullptr;
    reply->disconnect(this);
    delete reply;
    return !m_failed;
}

// On failure the partial bytes are dropped, whereas a sink given to get() keeps what was written.
std::optional<QByteArray> HttpTransfer::getBytes(const QUrl& url, const TransferLimits& limits)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!get(url, buffer, limits))
        return std::nullopt;
    return buffer.data();
}

void HttpTransfer::abort()
{
    fail(TextTransferStopped);
}
