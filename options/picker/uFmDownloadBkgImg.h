#pragma once

#include "options/picker/BackgroundReplacement.h"
#include "options/picker/FillImagePickerRequest.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <vector>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QTimer;

// Fetches one picture (from the web site, or a file of ours) and puts it in place of a
// background picture. The body streams into a temporary file beside the target; memory holds
// no more than one read buffer of it, however much the server sends. It starts 500 ms after
// it is created, closes itself after a success, and after a failure stays open showing why,
// with the target untouched.
class TFmDownloadBkgImg : public QDialog {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBody = 64 * 1024 * 1024;
    static constexpr qint64 kReadBufferBytes = 256 * 1024;
    static constexpr int kMaxRedirects = 5;
    static constexpr int kStallTimeoutMs = 60 * 1000;
    static constexpr int kDeadlineMs = 120 * 1000;

    TFmDownloadBkgImg(QWidget* owner, QUrl source, QString target, FillImagePickerTexts texts);
    ~TFmDownloadBkgImg() override;

    // The source could not even be named (a name the page may not choose): the dialog shows
    // this instead of starting.
    void failBeforeStart(const QString& message);
    // Shorter limits, for tests that cannot wait a minute: without progress, and in all.
    void setStallTimeout(int milliseconds) { m_stallTimeoutMs = milliseconds; }
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }

    QString errorText() const;
    bool finishedTransfer() const { return m_finished; }

signals:
    // Once per transfer, when it has ended either way.
    void transferFinished(bool replaced);

protected:
    void done(int result) override;

private:
    void Timer1Timer();
    void onMetaDataChanged();
    void onFinished();
    // Moves what has arrived into the temporary file, a buffer at a time.
    void drain();
    void stop(const QString& reason);
    void fail(const QString& message);
    void abortTransfer();

    QUrl m_source;
    FillImagePickerTexts m_texts;
    BackgroundReplacement m_replacement;
    QProgressBar* ProgressBar1;
    QLabel* m_message;
    QTimer* Timer1;
    QTimer* m_deadline;
    QNetworkAccessManager* IdHTTP1 = nullptr;
    QPointer<QNetworkReply> m_reply;
    std::vector<char> m_buffer;
    QString m_failure; // set when we stop the transfer ourselves
    int m_stallTimeoutMs = kStallTimeoutMs;
    int m_deadlineMs = kDeadlineMs;
    bool m_finished = false;
};
