#include "options/picker/uFmDownloadBkgImg.h"

#include "options/picker/BackgroundReplacement.h"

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
    , m_target(std::move(target))
    , m_texts(std::move(texts))
    , ProgressBar1(new QProgressBar(this))
    , m_message(new QLabel(this))
    , Timer1(new QTimer(this))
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
    Timer1->start();
}

TFmDownloadBkgImg::~TFmDownloadBkgImg()
{
    abortTransfer();
}

QString TFmDownloadBkgImg::errorText() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

void TFmDownloadBkgImg::failBeforeStart(const QString& message)
{
    Timer1->stop();
    fail(message);
}

void TFmDownloadBkgImg::Timer1Timer()
{
    IdHTTP1 = new QNetworkAccessManager(this);
    IdHTTP1->setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(m_source);
    // Qt follows redirects only to http(s) (a redirect to a local file fails) and, with this
    // policy, never from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(m_stallTimeoutMs);
    request.setRawHeader("Accept", "image/jpeg, image/png, image/bmp, */*");
    m_reply = IdHTTP1->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &TFmDownloadBkgImg::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        ProgressBar1->setMaximum(total > 0 ? int(std::min(total, kMaxBody)) : 0);
        ProgressBar1->setValue(int(std::min(received, kMaxBody)));
    });
    connect(m_reply, &QNetworkReply::finished, this, &TFmDownloadBkgImg::onFinished);
}

void TFmDownloadBkgImg::onReadyRead()
{
    m_body += m_reply->readAll();
    if (m_body.size() > kMaxBody) {
        m_failure = m_texts.tooLarge.arg(kMaxBody / (1024 * 1024));
        m_reply->abort();
    }
}

void TFmDownloadBkgImg::onFinished()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    m_finished = true;
    if (!m_failure.isEmpty()) {
        fail(m_failure);
        return;
    }
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        fail(m_texts.stalled.arg(m_stallTimeoutMs / 1000));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        fail(m_texts.downloadFailed.arg(reply->errorString()));
        return;
    }
    m_body += reply->readAll();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() != m_body.size()) {
        fail(m_texts.brokeOff.arg(m_body.size()).arg(announced.toLongLong()));
        return;
    }
    QString error;
    if (!replaceBackgroundPicture(m_target, m_body, m_texts.notAPicture, &error)) {
        fail(error);
        return;
    }
    ProgressBar1->setValue(0);
    emit transferFinished(true);
    accept();
}

void TFmDownloadBkgImg::fail(const QString& message)
{
    m_body.clear();
    m_message->setText(message);
    m_message->show();
    adjustSize();
    emit transferFinished(false);
}

void TFmDownloadBkgImg::abortTransfer()
{
    Timer1->stop();
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void TFmDownloadBkgImg::done(int result)
{
    // Closing cancels: whatever arrived so far is dropped and the target stays as it was.
    abortTransfer();
    QDialog::done(result);
}
