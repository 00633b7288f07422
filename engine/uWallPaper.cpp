#include "engine/uWallPaper.h"

#include "engine/BackgroundPictures.h"
#include "platform/SpecialFolders.h"
#include "platform/desktop/DesktopBackend.h"
#include "settings/ProgramFiles.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace {

const QString kComposedFileName = QStringLiteral("Wallpaper.bmp");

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
    , m_environment(std::move(environment))
    , m_changer(desktop ? std::move(desktop) : createDesktopBackend(),
          [this](const ChangeOutcome& outcome) { changeMade(outcome); })
{
    FCatalogs = std::make_unique<CatalogController>(FdftCatalogName, photoCatalogName, conn, config);
    QObject::connect(FCatalogs.get(), &CatalogController::wallpaperOutdated, [this] { ChangeWallpaper(); });
}

TWallPaper::~TWallPaper()
{
    // Closing waits for the change that runs, so the bitmap is whole; what the desktop took
    // is still recorded, but nobody is told any more.
    const std::optional<ChangeOutcome> last = m_changer.finish();
    if (last && last->accepted)
        m_config.recordAppliedWallpaper(last->applied, last->position);
}

void TWallPaper::showHint(const QString& text) const
{
    if (FOnShowhintInfo)
        FOnShowhintInfo(text);
}

void TWallPaper::Next()
{
    picFile().Next();
    ChangeWallpaper();
}

void TWallPaper::previous()
{
    picFile().previous();
    ChangeWallpaper();
}

RemovedPictures TWallPaper::DeleteCurrentPicture()
{
    RemovedPictures removed = FCatalogs->removeCurrentPicture();
    Next();
    return removed;
}

QString TWallPaper::CurrentPicFileName() const
{
    return FCatalogs->rotation().CurrentPicFileName();
}

QString TWallPaper::composedWallpaperPath() const
{
    return programfiles::forWriting(m_config, kComposedFileName);
}

QString TWallPaper::backgroundPicturePath(const QString& catalogId) const
{
    using backgroundpictures::Access;
    const QString own = backgroundpictures::catalogPath(m_config, catalogId, Access::Read);
    if (!own.isEmpty() && QFileInfo(own).isFile())
        return own;
    return backgroundpictures::globalPath(m_config, Access::Read);
}

void TWallPaper::ChangeWallpaper()
{
    requestChange(CurrentPicFileName(), {});
}

void TWallPaper::requestChange(const QString& picture, QList<PictureEditJob> edits)
{
    if (picture.isEmpty())
        return;
    const TSQLitePicFile& rotation = FCatalogs->rotation();
    const TWpOptions& options = rotation.WpOptions();
    ChangeRequest request;
    request.edits = std::move(edits);
    request.composition.picture = picture;
    request.composition.position = options.WPPosition;
    request.composition.sizeCode = options.WPSize;
    if (options.UseBkgImg)
        request.composition.background = backgroundPicturePath(rotation.CurCatalogID());
    request.composition.screen = m_environment.screenSize ? m_environment.screenSize() : QSize();
    request.composition.output = composedWallpaperPath();
    request.jpegAsBitmap = m_environment.legacyOs;
    // A change asked for before anyone listened (the one at start) restarts no timer.
    request.announce = static_cast<bool>(FOnChangeWallpaper);
    m_changer.request(std::move(request));
}

void TWallPaper::changeMade(const ChangeOutcome& outcome)
{
    for (const QString& hint : outcome.hints)
        showHint(hint);
    if (!outcome.made)
        return;
    // Only what the desktop took is recorded as applied; a refusal has told the user why.
    if (outcome.accepted)
        m_config.recordAppliedWallpaper(outcome.applied, outcome.position);
    if (outcome.announce && FOnChangeWallpaper)
        FOnChangeWallpaper(this);
}

void TWallPaper::waitForIdle()
{
    m_changer.waitForIdle();
}

void TWallPaper::editCurrentPicture(PictureEdit edit)
{
    const QString picture = CurrentPicFileName();
    if (picture.isEmpty())
        return;
    requestChange(picture, { PictureEditJob { picture, edit } });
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
