/*
 * Downloads one picture over Qt's event loop and swaps it in for the target through m_replacement.
 * A short timer opens the replacement and sends the request; arriving data is then checked against
 * the headers and the size limit and appended piece by piece. Every early end that the dialog
 * itself decides goes through stop(), which records a reason and aborts, so that onFinished()
 * remains the one place where a started transfer is judged. Success closes the dialog, while
 * fail() leaves it open with the message. Closing or destroying it passes through abortTransfer(),
 * which drops whatever is still pending.
 */
#include "options/picker/uFmDownloadBkgImg.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TFmDownloadBkgImg::TFmDownloadBkgImg(QWidget* owner, QUrl source, QString target, FillImagePickerTexts texts)
    : QDialog(owner, Qt::Tool)
    , m_source(std::move(source))
    , m_texts(std::move(texts))
    , m_replacement(target)
    , ProgressBar1(new QProgressBar(this))
    , m_message(new QLabel(this))
    , Timer1(new QTimer(this))
    , m_deadline(new QTimer(this))
{
    setObjectName(QStringLiteral("FmDownloadBkgImg"));
    setWindowTitle(m_texts.downloaderCaption);
    setModal(true);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMinimumWidth(193);
    ProgressBar1->setTextVisible(false);
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ProgressBar1);
    layout->addWidget(m_message);
    setMinimumSize(214, 68);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &TFmDownloadBkgImg::Timer1Timer);
    // Nothing is opened or requested until this fires, so the creator has time to connect signals,
    // change the limits or call failBeforeStart().
    Timer1->start();
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { stop(m_texts.tooSlow.arg(m_deadlineMs / 1000)); });
}

TFmDownloadBkgImg::~TFmDownloadBkgImg()
{
    abortTransfer();
}

QString TFmDownloadBkgImg::errorText() const
{
    // isHidden() reflects only the label's own hide() and show(), so the text is found even while
    // the dialog itself is not on screen.
    return m_message->isHidden() ? QString() : m_message->text();
}

void TFmDownloadBkgImg::failBeforeStart(const QString& message)
{
    // Without this the timer would still fire and start a transfer after the failure was shown.
    Timer1->stop();
    fail(message);
}

void TFmDownloadBkgImg::Timer1Timer()
{
    QString error;
    if (!m_replacement.begin(&error)) {
        fail(m_texts.downloadFailed.arg(error));
        return;
    }
    m_buffer.resize(kReadBufferBytes);
    IdHTTP1 = new QNetworkAccessManager(this);
    IdHTTP1->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(m_source);
    // Qt follows redirects only to http(s) (a redirect to a local file fails) and, with this
    // policy, never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(m_stallTimeoutMs);
    request.setRawHeader("Accept", "image/jpeg, image/png, image/bmp, */*");
    // The bytes counted against the limit are the bytes that arrive: asked for as they are
    // (Qt then inflates nothing), and refused when a server encodes them all the same.
    request.setRawHeader("Accept-Encoding", "identity");
    m_reply = IdHTTP1->get(request);
    // Qt stops reading from the network while this much waits unread.
    m_reply->setReadBufferSize(kReadBufferBytes);
    // Qt delivers these signals from the event loop, so connecting after get() misses none of
    // them.
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &TFmDownloadBkgImg::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &TFmDownloadBkgImg::drain);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // An unknown total arrives as -1 and gives a maximum of 0, which QProgressBar shows as a
        // busy bar. The cap of 67108864 keeps both values within an int.
        ProgressBar1->setMaximum(total > 0 ? int(std::min(total, kMaxBody)) : 0);
        ProgressBar1->setValue(int(std::min(received, kMaxBody)));
    });
    connect(m_reply, &QNetworkReply::finished, this, &TFmDownloadBkgImg::onFinished);
    // Limits the whole transfer, even one that keeps trickling; the stall timeout above only ends
    // one that makes no progress.
    m_deadline->start(m_deadlineMs);
}

void TFmDownloadBkgImg::onMetaDataChanged()
{
    const QByteArray encoding = m_reply->rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0) {
        stop(m_texts.encoded.arg(QString::fromLatin1(encoding)));
        // stop() can run onFinished() before it returns, leaving m_reply null, so nothing below
        // may use it.
        return;
    }
    // A body announced larger than the limit is refused before any of it is read.
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > kMaxBody)
        stop(m_texts.tooLarge.arg(kMaxBody / (1024 * 1024)));
}

void TFmDownloadBkgImg::drain()
{
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const qint64 n = m_reply->read(m_buffer.data(), qint64(m_buffer.size()));
        if (n <= 0)
            break;
        // Checked before writing, so the temporary file never exceeds the limit even when no
        // length was announced; a body of exactly 67108864 bytes still passes.
        if (m_replacement.size() + n > kMaxBody) {
            stop(m_texts.tooLarge.arg(kMaxBody / (1024 * 1024)));
            return;
        }
        QString error;
        if (!m_replacement.append(m_buffer.data(), n, &error)) {
            stop(m_texts.downloadFailed.arg(error));
            return;
        }
    }
}

void TFmDownloadBkgImg::stop(const QString& reason)
{
    // The first reason wins, and without a running reply there is nothing to stop.
    if (!m_reply || !m_failure.isEmpty())
        return;
    // Must be set before abort(), which can emit finished() at once: onFinished() would otherwise
    // take the cancellation for a stall.
    m_failure = reason;
    m_reply->abort();
}

void TFmDownloadBkgImg::onFinished()
{
    m_deadline->stop();
    // What is still unread, at most one buffer, before the reply goes; a failure there is
    // recorded in m_failure.
    if (m_failure.isEmpty() && m_reply->error() == QNetworkReply::NoError)
        drain();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Deletion waits for the event loop, so the local pointer stays usable for the checks below.
    reply->deleteLater();
    m_finished = true;
    if (!m_failure.isEmpty()) {
        fail(m_failure);
        return;
    }
    // Our own stops were handled above, so a cancellation here comes from the transfer timeout.
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        fail(m_texts.stalled.arg(m_stallTimeoutMs / 1000));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(m_texts.downloadFailed.arg(reply->errorString()));
        return;
    }
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // A body cut short must not reach finish(): 5000 bytes announced and 4200 written ends here.
    // Without an announced length this check is skipped.
    if (announced.isValid() && announced.toLongLong() != m_replacement.size()) {
        fail(m_texts.brokeOff.arg(m_replacement.size()).arg(announced.toLongLong()));
        return;
    }
    QString error;
    if (!m_replacement.finish(m_texts.notAPicture, &error)) {
        fail(error);
        return;
    }
    ProgressBar1->setValue(0);
    // Emitted before accept(), so listeners hear the result before the dialog's finished signal.
    emit transferFinished(true);
    accept();
}

void TFmDownloadBkgImg::fail(const QString& message)
{
    m_replacement.cancel();
    m_buffer = {};
    m_message->setText(message);
    m_message->show();
    adjustSize();
    emit transferFinished(false);
}

void TFmDownloadBkgImg::abortTransfer()
{
    Timer1->stop();
    m_deadline->stop();
    if (m_reply) {
        // Disconnected first because abort() emits finished(), which would run onFinished() and
        // report a failure while the dialog is closing.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // Also reached after a successful finish(), since accept() goes through done(), and again from
    // the destructor; cancel() has to tolerate both.
    m_replacement.cancel();
}

void TFmDownloadBkgImg::done(int result)
{
    // Closing cancels: whatever arrived so far is dropped and the target stays as it was.
    abortTransfer();
    QDialog::done(result);
}
