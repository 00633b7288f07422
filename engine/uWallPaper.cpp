/*
 * Turns the user's commands and changes of the screens into wallpaper changes, and records what
 * became of them. Stepping and deleting move the rotation first; ChangeWallpaper() then leads to
 * requestChange(), which gathers the picture, options, screens and paths into one request for the
 * worker. The outcome comes back to changeMade() through the event loop, which passes on the
 * hints, the edited files and the applied wallpaper. Where screens show different pictures,
 * m_screenPictures holds them by screen name, and they count only for the catalogue in
 * m_screenPicturesCatalog.
 */
#include "engine/uWallPaper.h"

#include "engine/BackgroundPictures.h"
#include "engine/EngineLog.h"
#include "platform/SpecialFolders.h"
#include "platform/desktop/DesktopBackend.h"
#include "settings/ProgramFiles.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kComposedFileName = QStringLiteral("Wallpaper.bmp");

} // namespace

// The screens are handed over as a function, not as a list, so that each request asks for the ones
// present at that time.
TWallPaperEnvironment TWallPaperEnvironment::fromSystem()
{
    return TWallPaperEnvironment { screenlayout::fromQt, platform::isLegacyOsVersion(), true };
}

TWallPaper::TWallPaper(const QString& dftCatalogName, const QString& photoCatalogName, const QSqlDatabase& conn,
    TConfig& config, std::unique_ptr<DesktopBackend> desktop, TWallPaperEnvironment environment)
    : FdftCatalogName(dftCatalogName)
    , m_config(config)
    , m_environment(std::move(environment))
    , m_changer(desktop ? std::move(desktop) : createDesktopBackend(),
          [this](const ChangeOutcome& outcome) { changeMade(outcome); })
{
    // The changer already holds a callback that uses this controller. Outcomes arrive only after a
    // request and through the event loop, so the controller exists by then.
    FCatalogs = std::make_unique<CatalogController>(FdftCatalogName, photoCatalogName, conn, config);
    QObject::connect(FCatalogs.get(), &CatalogController::wallpaperOutdated, [this] { ChangeWallpaper(); });
    if (m_environment.followScreens && m_environment.screens) {
        // The pictures shown stay; they are composed again for the screens there are now.
        m_screenWatcher = std::make_unique<ScreenWatcher>(
            m_environment.screens, [this] { requestChange(CurrentPicFileName(), {}, false); });
    }
}

TWallPaper::~TWallPaper()
{
    // Closing waits for the change that runs, so the bitmap is whole; what the desktop took
    // is still recorded, but nobody is told any more.
    const std::optional<ChangeOutcome> last = m_changer.finish();
    if (last && last->accepted)
        m_config.recordAppliedWallpaper(last->applied, last->position);
    // Told apart from acceptance: the edits have rewritten their files even when the desktop
    // refused the wallpaper or the picture was missing.
    if (last && !last->edited.isEmpty())
        FCatalogs->picturesEdited(last->edited);
}

void TWallPaper::showHint(const QString& text) const
{
    if (FOnShowhintInfo)
        FOnShowhintInfo(text);
}

ScreensMode TWallPaper::screensMode() const
{
    return FCatalogs->rotation().WpOptions().Screens;
}

// An empty result means that all screens share one picture, and the callers use it as that test. A
// single screen counts as sharing whatever the mode.
QList<DesktopScreen> TWallPaper::screensWithOwnPictures() const
{
    const QList<DesktopScreen> screens = m_environment.screens ? m_environment.screens() : QList<DesktopScreen>();
    if (screensMode() != ScreensMode::DifferentPictures || screens.size() < 2)
        return {};
    return screenlayout::leftToRight(screens);
}

namespace {

// One shape for each screen in the same order, because rememberScreenPictures() pairs screens and
// pictures by index.
QList<PictureShape> shapesOf(const QList<DesktopScreen>& screens)
{
    QList<PictureShape> shapes;
    for (const DesktopScreen& screen : screens)
        shapes << (screen.portrait() ? PictureShape::Portrait : PictureShape::Landscape);
    return shapes;
}

} // namespace

// With empty lists this only drops the pictures of a catalogue no longer shown. With fewer
// pictures than screens, the screens left over keep what they had: two pictures for three screens
// leave the third entry alone.
void TWallPaper::rememberScreenPictures(const QList<DesktopScreen>& screens, const QStringList& pictures)
{
    if (m_screenPicturesCatalog != FCatalogs->rotation().shownCatalogID()) {
        m_screenPictures.clear();
        m_screenPicturesCatalog = FCatalogs->rotation().shownCatalogID();
    }
    for (qsizetype i = 0; i < screens.size() && i < pictures.size(); ++i)
        m_screenPictures.insert(screens.at(i).name, pictures.at(i));
}

void TWallPaper::Next()
{
    step(true);
}

void TWallPaper::previous()
{
    step(false);
}

void TWallPaper::step(bool forward)
{
    const QList<DesktopScreen> screens = screensWithOwnPictures();
    if (screens.isEmpty()) {
        forward ? picFile().Next() : picFile().previous();
    } else {
        const QStringList pictures
            = forward ? FCatalogs->nextForScreens(shapesOf(screens)) : FCatalogs->previousForScreens(shapesOf(screens));
        // Without a picture nothing is remembered or requested, so the wallpaper stays as it is.
        if (pictures.isEmpty())
            return;
        rememberScreenPictures(screens, pictures);
    }
    ChangeWallpaper();
}

void TWallPaper::nextOnScreen(const QString& screenName)
{
    const QList<DesktopScreen> screens = m_environment.screens ? m_environment.screens() : QList<DesktopScreen>();
    const auto named = std::find_if(
        screens.cbegin(), screens.cend(), [&screenName](const DesktopScreen& s) { return s.name == screenName; });
    if (named == screens.cend()) {
        QStringList names;
        for (const DesktopScreen& screen : screens)
            names << screen.name;
        qCWarning(lcEngine).noquote() << "No screen is named" << screenName + QStringLiteral("; the screens are")
                                      << names.join(QStringLiteral(", "));
        showHint(QStringLiteral("There is no screen ") + screenName + QStringLiteral("; the screens are ")
            + names.join(QStringLiteral(", ")) + QLatin1Char('.'));
        return;
    }
    // With a shared picture one screen cannot step alone, so all of them move on.
    if (screensWithOwnPictures().isEmpty()) {
        Next();
        return;
    }
    // The other screens keep their pictures, and this one gets none of theirs.
    rememberScreenPictures({}, {});
    QStringList others;
    for (const DesktopScreen& screen : screens) {
        if (screen.name != screenName && m_screenPictures.contains(screen.name))
            others << m_screenPictures.value(screen.name);
    }
    // The list holds one shape, so one picture is asked for. The named screen's present picture is
    // not among the excluded ones; only those of the other screens are.
    const QStringList picture = FCatalogs->nextForScreens(shapesOf({ *named }), others);
    if (picture.isEmpty())
        return;
    rememberScreenPictures({ *named }, picture);
    ChangeWallpaper();
}

QList<std::pair<QString, QString>> TWallPaper::screenPictures() const
{
    const QString current = CurrentPicFileName();
    // This method is const and cannot clear pictures left from another catalogue, so it compares
    // the catalogue and falls back to the current picture for every screen.
    const bool own
        = !screensWithOwnPictures().isEmpty() && m_screenPicturesCatalog == FCatalogs->rotation().shownCatalogID();
    QList<std::pair<QString, QString>> shown;
    const QList<DesktopScreen> screens = m_environment.screens ? m_environment.screens() : QList<DesktopScreen>();
    for (const DesktopScreen& screen : screenlayout::leftToRight(screens))
        shown.append({ screen.name, own ? m_screenPictures.value(screen.name, current) : current });
    return shown;
}

RemovedPictures TWallPaper::DeleteCurrentPicture()
{
    RemovedPictures removed = FCatalogs->removeCurrentPicture();
    // The change is only requested here, so the removed pictures are returned while the worker may
    // still be composing the next one.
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
    // The catalogue's own background wins only if its file exists. The global path is returned
    // untested; a background that cannot be loaded is dealt with during composing.
    const QString own = backgroundpictures::catalogPath(m_config, catalogId, Access::Read);
    if (!own.isEmpty() && QFileInfo(own).isFile())
        return own;
    return backgroundpictures::globalPath(m_config, Access::Read);
}

void TWallPaper::ChangeWallpaper()
{
    requestChange(CurrentPicFileName(), {});
}

void TWallPaper::requestChange(const QString& picture, QList<PictureEditJob> edits, bool announce)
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
    request.composition.output = composedWallpaperPath();
    request.screensMode = options.Screens;
    const QList<DesktopScreen> screens = m_environment.screens ? m_environment.screens() : QList<DesktopScreen>();
    // The first screen is the primary one, whose size the single-screen composition uses.
    if (!screens.isEmpty())
        request.composition.screen = screens.constFirst().geometry.size();
    // Where each screen shows its own picture, each keeps the one it has; a screen that has
    // none yet (one just plugged in) shows the current picture.
    const QList<DesktopScreen> own = screensWithOwnPictures();
    if (!own.isEmpty()) {
        rememberScreenPictures({}, {});
        QStringList pictures;
        for (const DesktopScreen& screen : own)
            pictures << m_screenPictures.value(screen.name, picture);
        // The fallback is stored as well. If a second screen is plugged in while a.jpg is current,
        // it gets a.jpg and keeps it in later requests, even after the rotation has moved on.
        rememberScreenPictures(own, pictures);
    } else {
        // With the map empty, the lookups below give every screen the requested picture, and a
        // later switch to different pictures starts from the current one.
        m_screenPictures.clear();
    }
    // This list keeps the primary screen first, while the pictures were assigned from left to
    // right. Looking them up by name makes the two orders agree.
    for (const DesktopScreen& screen : screens)
        request.screens << ScreenJob { screen, m_screenPictures.value(screen.name, picture) };
    // The main bitmap belongs to the primary screen, so that screen's own picture replaces the
    // requested one.
    if (!request.screens.isEmpty())
        request.composition.picture = request.screens.constFirst().picture;
    request.jpegAsBitmap = m_environment.legacyOs;
    // A change asked for before anyone listened (the one at start) restarts no timer.
    request.announce = announce && static_cast<bool>(FOnChangeWallpaper);
    m_changer.request(std::move(request));
}

void TWallPaper::changeMade(const ChangeOutcome& outcome)
{
    for (const QString& hint : outcome.hints)
        showHint(hint);
    // A turned picture has another shape now.
    if (!outcome.edited.isEmpty())
        FCatalogs->picturesEdited(outcome.edited);
    // A missing picture file ends the matter here: nothing is recorded and no change event
    // follows, but the hints and edits above have been passed on.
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

// The edit travels with the change that shows it, in one request. It names the rotation's current
// picture, even where requestChange() then composes the pictures kept for each screen.
void TWallPaper::editCurrentPicture(PictureEdit edit)
{
    const QString picture = CurrentPicFileName();
    if (picture.isEmpty())
        return;
    requestChange(picture, { PictureEditJob { picture, edit } });
}

// Two quick turns are both made: when a newer request replaces a waiting one, the edits of the
// older stay.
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
