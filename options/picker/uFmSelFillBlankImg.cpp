#include "options/picker/uFmSelFillBlankImg.h"

#include "options/picker/BuiltInSelectionPage.h"
#include "options/picker/PickAddress.h"
#include "options/picker/SelectionPage.h"
#include "options/picker/uFmDownloadBkgImg.h"

#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// The shipped tiles, in the images folder as the site keeps its pictures.
QString tilesFolder(const FillImagePickerRequest& request)
{
    return request.imagesFolder + QStringLiteral("fill_blank_bkg/");
}

} // namespace

TFmSelFillBlankImg::TFmSelFillBlankImg(QWidget* owner, FillImagePickerRequest request)
    : QDialog(owner, Qt::Tool)
    , m_request(std::move(request))
    , EmbeddedWB1(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("FmSelFillBlankImg"));
    setWindowTitle(m_request.texts.pickerCaption);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EmbeddedWB1);
    resize(537, 434);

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
    EmbeddedWB1->load(m_request.selectionPage);
}

void TFmSelFillBlankImg::onLoadingChanged(const QWebEngineLoadingInfo& loading)
{
    // Offline, a refused connection or a site without the page (an HTTP error): our own page
    // instead of the browser's error page. Only the site's selection page falls back; a
    // navigation the picker stopped for a pick ends as a failed load too.
    if (m_builtInPage || loading.url() != m_request.selectionPage)
        return;
    const bool failed = loading.status() == QWebEngineLoadingInfo::LoadFailedStatus;
    const bool httpError = loading.status() == QWebEngineLoadingInfo::LoadSucceededStatus
        && loading.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain;
    if (failed || httpError)
        showBuiltInPage();
}

void TFmSelFillBlankImg::showBuiltInPage()
{
    m_builtInPage = true;
    const QString folder = tilesFolder(m_request);
    EmbeddedWB1->setHtml(builtInSelectionPage(folder, m_request.texts), builtInSelectionPageBase(folder));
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
            replaceFrom(QUrl::fromLocalFile(tilesFolder(m_request) + name));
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
    connect(m_downloader, &QDialog::finished, this, &TFmSelFillBlankImg::finishPick);
    m_downloader->show();
}

void TFmSelFillBlankImg::finishPick()
{
    // Applied again whatever the outcome: the picture in force may use the background.
    if (m_request.reapplyWallpaper)
        m_request.reapplyWallpaper();
    emit pickHandled();
}
