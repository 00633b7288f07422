#pragma once

#include "options/picker/FillImagePickerRequest.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QTimer;

// Fetches one picture (from the web site, or a file of ours) and puts it in place of a
// background picture. It starts 500 ms after it is created, closes itself after a success,
// and after a failure stays open showing why, with the target untouched.
class TFmDownloadBkgImg : public QDialog {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBody = 64 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;
    static constexpr int kStallTimeoutMs = 60 * 1000;

    TFmDownloadBkgImg(QWidget* owner, QUrl source, QString target, FillImagePickerTexts texts);
    ~TFmDownloadBkgImg() override;

    // The source could not even be named (a name the page may not choose): the dialog shows
    // this instead of starting.
    void failBeforeStart(const QString& message);
    // A shorter deadline without progress, for tests that cannot wait a minute.
    void setStallTimeout(int milliseconds) { m_stallTimeoutMs = milliseconds; }

    QString errorText() const;
    bool finishedTransfer() const { return m_finished; }

signals:
    void transferFinished(bool replaced);

protected:
    void done(int result) override;

private:
    void Timer1Timer();
    void onReadyRead();
    void onFinished();
    void fail(const QString& message);
    void abortTransfer();

    QUrl m_source;
    QString m_target;
    FillImagePickerTexts m_texts;
    QProgressBar* ProgressBar1;
    QLabel* m_message;
    QTimer* Timer1;
    QNetworkAccessManager* IdHTTP1 = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QString m_failure; // set when we stop the transfer ourselves
    int m_stallTimeoutMs = kStallTimeoutMs;
    bool m_finished = false;
};
