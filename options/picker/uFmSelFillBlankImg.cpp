#include "options/picker/uFmSelFillBlankImg.h"

#include "options/picker/BuiltInSelectionPage.h"
#include "options/picker/PickAddress.h"
#include "options/picker/SelectionPage.h"
#include "options/picker/uFmDownloadBkgImg.h"

#include <QShortcut>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

TFmSelFillBlankImg::TFmSelFillBlankImg(QWidget* owner, FillImagePickerRequest request)
    : QDialog(owner)
    , m_request(std::move(request))
    , EmbeddedWB1(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("FmSelFillBlankImg"));
    setWindowTitle(m_request.texts.pickerCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EmbeddedWB1);
    resize(537, 434);
    // Esc closes the picker wherever the focus is; the page alone would keep the key.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QDialog::reject);

    EmbeddedWB1->setObjectName(QStringLiteral("EmbeddedWB1"));
    // Off the record: the picker keeps no cookies or cache on disk.
    auto* profile = new QWebEngineProfile(this);
    auto* page = new SelectionPage(profile, EmbeddedWB1, [this](const QString& name) { pick(name); });
    EmbeddedWB1->setPage(page);
    EmbeddedWB1->setContextMenuPolicy(Qt::NoContextMenu);
    QWebEngineSettings* settings = page->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    connect(page, &QWebEnginePage::loadingChanged, this, &TFmSelFillBlankImg::onLoadingChanged);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
            if (status != QWebEnginePage::NormalTerminationStatus)
                emit pageStopped(m_request.texts.pageStopped.arg(exitCode));
        });
    EmbeddedWB1->load(m_request.selectionPage);
}

void TFmSelFillBlankImg::onLoadingChanged(const QWebEngineLoadingInfo& loading)
{
    const bool failed = loading.status() == QWebEngineLoadingInfo::LoadFailedStatus;
    const bool succeeded = loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
    // Every HTTP answer carries its status in the HTTP domain, 200 included.
    const bool httpError = succeeded && loading.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain
        && loading.errorCode() >= 400;
    if (m_builtInPage) {
        if (succeeded)
            emit pageShown(true);
        return;
    }
    if (succeeded && !httpError) {
        emit pageShown(false);
        return;
    }
    // Offline, a refused connection or a site without the page (an HTTP error): our own page
    // instead of the browser's error page. Only the site's selection page falls back; a
    // navigation the picker stopped for a pick ends as a failed load too.
    if ((failed || httpError) && loading.url() == m_request.selectionPage)
        showBuiltInPage();
}

void TFmSelFillBlankImg::showBuiltInPage()
{
    m_builtInPage = true;
    EmbeddedWB1->setHtml(
        builtInSelectionPage(m_request.tilesFolder, m_request.texts), builtInSelectionPageBase(m_request.tilesFolder));
}

void TFmSelFillBlankImg::pick(const QString& name)
{
    if (m_downloader)
        return; // one pick at a time, as the downloader is modal
    if (m_builtInPage) {
        if (name.isEmpty()) {
            const QString chosen = m_request.chooseLocalPicture ? m_request.chooseLocalPicture(this) : QString();
            if (!chosen.isEmpty())
                replaceFrom(QUrl::fromLocalFile(chosen));
            return;
        }
        if (isPlainPictureName(name)) {
            replaceFrom(QUrl::fromLocalFile(m_request.tilesFolder + name));
            return;
        }
    } else if (const auto address = pictureOnSite(m_request.siteUrl, name)) {
        replaceFrom(*address);
        return;
    }
    replaceFrom(QUrl());
    m_downloader->failBeforeStart(m_request.texts.notAPictureName.arg(name));
}

void TFmSelFillBlankImg::replaceFrom(const QUrl& source)
{
    m_downloader = new TFmDownloadBkgImg(this, source, m_request.targetFile, m_request.texts);
    m_downloader->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_downloader, &TFmDownloadBkgImg::transferFinished, this, &TFmSelFillBlankImg::transferEnded);
    connect(m_downloader, &QDialog::finished, this, &TFmSelFillBlankImg::pickHandled);
    m_downloader->show();
}
