#include "engine/uWallPaper.h"

#include "engine/BackgroundPictures.h"
#include "engine/EngineLog.h"
#include "engine/PictureEdit.h"
#include "platform/SpecialFolders.h"
#include "platform/base/AtomicFile.h"
#include "platform/desktop/DesktopBackend.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QScreen>

namespace {

const QString kComposedFileName = QStringLiteral("Wallpaper.bmp");

// The old systems' test for a JPEG name: ".JPG" or ".JPEG" anywhere in the upper-cased path.
bool looksLikeJpegName(const QString& path)
{
    const QString upper = path.toUpper();
    return upper.contains(QLatin1String(".JPG")) || upper.contains(QLatin1String(".JPEG"));
}

} // namespace

QSize primaryScreenSize()
{
    const QScreen* screen
        = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    if (!screen)
        return QSize();
    return screen->geometry().size() * screen->devicePixelRatio();
}

TWallPaperEnvironment TWallPaperEnvironment::fromSystem()
{
    return TWallPaperEnvironment { primaryScreenSize, platform::isLegacyOsVersion() };
}

TWallPaper::TWallPaper(const QString& dftCatalogName, const QString& photoCatalogName, const QSqlDatabase& conn,
    TConfig& config, std::unique_ptr<DesktopBackend> desktop, TWallPaperEnvironment environment)
    : FdftCatalogName(dftCatalogName)
    , m_config(config)
    , m_desktop(desktop ? std::move(desktop) : createDesktopBackend())
    , m_environment(std::move(environment))
{
    m_desktop->setHintSink([this](const QString& text) { showHint(text); });
    FPicfile = std::make_unique<TSQLitePicFile>(FdftCatalogName, photoCatalogName, config.DftCatalogID(), conn, config);
}

TWallPaper::~TWallPaper() = default;

void TWallPaper::showHint(const QString& text) const
{
    if (FOnShowhintInfo)
        FOnShowhintInfo(text);
}

void TWallPaper::Next()
{
    FPicfile->Next();
    ChangeWallpaper();
}

void TWallPaper::previous()
{
    FPicfile->previous();
    ChangeWallpaper();
}

void TWallPaper::SetCatalogId(const QString& catID, int wpIndex)
{
    FPicfile->setCurCatalogID(catID);
    if (FPicfile->count() == 0)
        return;
    FPicfile->setItemIndex(wpIndex);
    ChangeWallpaper();
}

void TWallPaper::DeleteCurrentPicture()
{
    FPicfile->DeleteCurrWallpaper();
    Next();
}

void TWallPaper::UpdatePicList()
{
    FPicfile->UpdatePicList();
}

void TWallPaper::UpdateCatlogOptions()
{
    FPicfile->UpdateWpOptions();
}

QString TWallPaper::CurrentPicFileName() const
{
    return FPicfile->CurrentPicFileName();
}

QString TWallPaper::composedWallpaperPath() const
{
    return m_config.AppPath() + kComposedFileName;
}

QString TWallPaper::backgroundPicturePath(const QString& catalogId) const
{
    const QString own = backgroundpictures::catalogPath(m_config.AppPath(), catalogId);
    if (!own.isEmpty() && QFileInfo(own).isFile())
        return own;
    return backgroundpictures::globalPath(m_config.AppPath());
}

void TWallPaper::ChangeWallpaper()
{
    const QString picture = CurrentPicFileName();
    if (picture.isEmpty())
        return;
    if (!QFileInfo(picture).isFile()) {
        showHint(QStringLiteral("File ") + picture + QStringLiteral(" is not exist."));
        return;
    }
    const TWpOptions& options = FPicfile->WpOptions();

    CompositionRequest request;
    request.picture = picture;
    request.position = options.WPPosition;
    request.sizeCode = options.WPSize;
    if (options.UseBkgImg)
        request.background = backgroundPicturePath(FPicfile->CurCatalogID());
    request.screen = m_environment.screenSize ? m_environment.screenSize() : QSize();
    request.output = composedWallpaperPath();
    const CompositionResult composed = m_composer.compose(request);
    QString applied = composed.appliedPath;
    bool convertFailed = !composed.pictureReadable;

    QString writeError = composed.writeError;
    if (m_environment.legacyOs && looksLikeJpegName(applied)) {
        convertFailed = !ConvertJpgtoBmp(applied, composedWallpaperPath(), &writeError) || convertFailed;
        applied = composedWallpaperPath();
    }
    if (!writeError.isEmpty())
        qCWarning(lcEngine).noquote() << writeError;
    // One hint per change at most.
    if (convertFailed)
        showHint(picture + QStringLiteral(" Convert Image failed."));
    else if (!writeError.isEmpty())
        showHint(writeError + QStringLiteral(". The picture itself was applied."));

    // Only what the desktop took is recorded as applied; a refusal has told the user why.
    if (m_desktop->apply(applied, options.WPPosition))
        m_config.recordAppliedWallpaper(applied, options.WPPosition);
    if (FOnChangeWallpaper)
        FOnChangeWallpaper(this);
}

bool TWallPaper::ConvertJpgtoBmp(const QString& JpgFile, const QString& BmpFile, QString* error)
{
    if (!QFileInfo(JpgFile).isFile())
        return true;
    QImageReader reader(JpgFile, "jpeg");
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    AtomicFile target(BmpFile);
    // RGB888 makes the BMP writer use 24 bits per pixel.
    QImageWriter writer(&target, "bmp");
    if (!target.open() || !writer.write(picture.convertToFormat(QImage::Format_RGB888)) || !target.commit()) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

void TWallPaper::editCurrentPicture(PictureEdit edit)
{
    const QString picture = CurrentPicFileName();
    if (picture.isEmpty())
        return;
    QString reason;
    if (!editPictureFile(picture, edit, &reason)) {
        // The file is left exactly as it was; the wallpaper is applied again all the same.
        qCWarning(lcEngine).noquote() << "The picture" << picture << "could not be edited:" << reason;
        showHint(QStringLiteral("The picture ") + picture + QStringLiteral(" could not be turned or mirrored (")
            + reason + QStringLiteral("); it was left as it was."));
    }
    ChangeWallpaper();
}

void TWallPaper::RotateCW()
{
    editCurrentPicture(PictureEdit::RotateClockwise);
}

void TWallPaper::RotateCCW()
{
    editCurrentPicture(PictureEdit::RotateCounterClockwise);
}

void TWallPaper::FlipX()
{
    editCurrentPicture(PictureEdit::MirrorLeftRight);
}

void TWallPaper::FlipY()
{
    editCurrentPicture(PictureEdit::MirrorTopBottom);
}
