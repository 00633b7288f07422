#pragma once

#include "options/picker/FillImagePickerRequest.h"
#include "options/picker/uFmDownloadBkgImg.h"

#include <QDialog>
#include <QPointer>

class QWebEngineLoadingInfo;
class QWebEngineView;

// The fill-image picker: the web site's selection page in an embedded browser, or our own
// page of shipped tiles when the site cannot be reached. Each pick replaces the background
// picture named in the request; the picker stays open for more.
class TFmSelFillBlankImg : public QDialog {
    Q_OBJECT
public:
    TFmSelFillBlankImg(QWidget* owner, FillImagePickerRequest request);

    bool showsBuiltInPage() const { return m_builtInPage; }
    // The downloader of the pick in progress, if any.
    TFmDownloadBkgImg* downloader() const { return m_downloader; }
    QWebEngineView* browser() const { return EmbeddedWB1; }

signals:
    // A selection page finished loading: the site's, or our own built-in one.
    void pageShown(bool builtIn);
    // A pick's transfer ended; when it replaced the picture, the wallpaper needs applying again.
    void transferEnded(bool replaced);
    // After each pick, once its downloader has closed.
    void pickHandled();
    // The page's renderer died; the picker cannot go on. The reason in the user's language.
    void pageStopped(const QString& reason);

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& loading);
    void showBuiltInPage();
    void pick(const QString& name);
    void replaceFrom(const QUrl& source);

    FillImagePickerRequest m_request;
    QWebEngineView* EmbeddedWB1;
    QPointer<TFmDownloadBkgImg> m_downloader;
    bool m_builtInPage = false;
};
