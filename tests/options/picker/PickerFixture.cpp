/*
 * Sets up a temporary program folder and a temporary web site for the picker tests. The
 * constructor fills both and keeps the bytes of the original background and of the site's picture,
 * so a test can tell by comparison whether the target was left alone or replaced. A test then
 * serves a selection page and builds a request that points at these folders.
 */
#include "tests/options/picker/PickerFixture.h"

#include "settings/uLanguageObject.h"
#include "tests/support/TestPictures.h"

#include <QDir>
#include <QFile>

namespace {

// The engine's sandbox refuses to run as root, as these tests do; set before the engine
// starts (gtest_discover_tests carries only one environment variable).
const bool kSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

// Runs while the members are initialized, so the folder exists before the server gets its root;
// m_site must therefore stay declared before m_server.
QString prepared(QTemporaryDir& site)
{
    QDir(site.path()).mkpath(QStringLiteral("images/fill_blank_bkg"));
    return site.path();
}

} // namespace

PickerFixture::PickerFixture()
    : m_server(prepared(m_site))
{
    QDir(m_app.path()).mkpath(QStringLiteral("images/fill_blank_bkg"));
    const QDir shipped(qEnvironmentVariable("MIREVO_SOURCE_DIR") + QStringLiteral("/assets/images/fill_blank_bkg"));
    for (const QString& tile : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(tile), imagesFolder() + QStringLiteral("fill_blank_bkg/") + tile);
    testpictures::write(target(), testpictures::solid(QSize(48, 48), QColor(90, 90, 90)), "jpeg");
    m_original = targetBytes();
    m_sea = bytesOf(testpictures::write(
        siteRoot() + QStringLiteral("/images/fill_blank_bkg/sea.jpg"), testpictures::pattern(QSize(64, 64)), "jpeg"));
}

QByteArray PickerFixture::bytesOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray PickerFixture::targetBytes() const
{
    return bytesOf(target());
}

void PickerFixture::serveSelectionPage(const QString& script)
{
    m_server.setBody(QStringLiteral("/sel_fill_blank_img.php"),
        QStringLiteral("<!DOCTYPE html><html><body><p>Pictures</p><script>window.addEventListener('load', () => { %1 "
                       "});</script></body></html>")
            .arg(script)
            .toUtf8());
}

FillImagePickerRequest PickerFixture::request(const QUrl& site)
{
    FillImagePickerRequest request;
    request.tilesFolder = tilesFolder();
    request.targetFile = target();
    request.siteUrl = site;
    request.selectionPage = site.resolved(QUrl(QStringLiteral("sel_fill_blank_img.php?clang=1033&appver=1.0.0.1")));
    request.texts = fillImagePickerTexts(TLanguageObject());
    // The lambda reads m_chosenFile when it is called, so a test may set it after making the
    // request, but the fixture must outlive the request.
    request.chooseLocalPicture = [this](QWidget*) { return m_chosenFile; };
    return request;
}
