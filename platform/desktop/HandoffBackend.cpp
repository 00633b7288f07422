/*
 * Brings a wallpaper change to a desktop as fresh files and settles each copy by the desktop's
 * answer. applyWallpaper picks the route: one picture for all screens goes through handOne,
 * differing pictures go to handScreensToDesktop, which a subclass may build on handEachScreen or
 * handCanvas. A route first obtains its files, then tells the desktop, then reports the copies to
 * m_handoff as accepted or refused. A file used without a copy is not reported.
 */
#include "platform/desktop/HandoffBackend.h"

#include "platform/PlatformLog.h"
#include "platform/desktop/SpannedCanvas.h"

#include <QFileInfo>

HandoffBackend::HandoffBackend(WallpaperHandoff handoff, WallpaperHandoff::Bitmaps bitmaps)
    : m_handoff(std::move(handoff))
    , m_bitmaps(bitmaps)
{
}

bool HandoffBackend::applyWallpaper(const DesktopWallpaper& wallpaper)
{
    // This check must come first: primary() reads the first entry, which an empty list does not
    // have. No hint is given here.
    if (wallpaper.screens.isEmpty())
        return false;
    if (wallpaper.sameEverywhere())
        return handOne(wallpaper.primary());
    return handScreensToDesktop(wallpaper);
}

bool HandoffBackend::handScreensToDesktop(const DesktopWallpaper& wallpaper)
{
    return handOne(wallpaper.primary());
}

QString HandoffBackend::freshCopy(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        hint(QStringLiteral("Cannot set the wallpaper: the file ") + path + QStringLiteral(" does not exist."));
        return QString();
    }
    QString reason;
    const QString fresh = m_handoff.prepare(path, m_bitmaps, &reason);
    if (!fresh.isEmpty())
        return fresh;
    // No room for a copy (a full or read-only cache): the file itself still reaches the
    // desktop.
    qCWarning(lcPlatform).noquote() << "No fresh copy of the wallpaper could be written to"
                                    << m_handoff.cacheFolder() + QStringLiteral(":") << reason;
    return path;
}

bool HandoffBackend::handOne(const ScreenWallpaper& screen)
{
    const QString fresh = freshCopy(screen.path);
    if (fresh.isEmpty())
        return false;
    // Equal paths mean that freshCopy fell back to the given file itself. It is no copy of
    // m_handoff's, so neither outcome is reported.
    if (fresh == screen.path)
        return handToDesktop(fresh, screen.position);
    if (!handToDesktop(fresh, screen.position)) {
        m_handoff.refused(fresh);
        return false;
    }
    m_handoff.accepted(fresh);
    return true;
}

// Files A, B, A on three screens give two copies but three entries in the list. If B is missing,
// the copy of A is refused and `tell` is not called.
bool HandoffBackend::handEachScreen(const DesktopWallpaper& wallpaper, const TellScreens& tell)
{
    QList<ScreenWallpaper> fresh;
    QStringList copies;
    QHash<QString, QString> copyOf;
    for (const ScreenWallpaper& screen : wallpaper.screens) {
        QString copy = copyOf.value(screen.path);
        if (copy.isEmpty()) {
            copy = freshCopy(screen.path);
            if (copy.isEmpty()) {
                m_handoff.refused(copies);
                return false;
            }
            copyOf.insert(screen.path, copy);
            if (copy != screen.path)
                copies << copy;
        }
        fresh << screen;
        fresh.last().path = copy;
    }
    if (!tell(fresh)) {
        m_handoff.refused(copies);
        return false;
    }
    m_handoff.accepted(copies);
    return true;
}

bool HandoffBackend::handCanvas(const DesktopWallpaper& wallpaper, const TellCanvas& tell)
{
    QString canvas;
    if (!wallpaper.spannedCanvas.isEmpty()) {
        canvas = freshCopy(wallpaper.spannedCanvas);
    } else {
        canvas = m_handoff.freshPath(QStringLiteral("bmp"));
        QString reason;
        if (canvas.isEmpty() || !writeSpannedCanvas(wallpaper, canvas, &reason)) {
            hint(QStringLiteral("Cannot set the wallpaper: the picture of all screens could not be written (")
                + (canvas.isEmpty() ? m_handoff.cacheFolder() : reason) + QStringLiteral(")."));
            return false;
        }
    }
    if (canvas.isEmpty())
        return false;
    // False only when freshCopy fell back to the engine's own canvas. A canvas composed here is
    // compared with an empty path and so counts as a copy.
    const bool copied = canvas != wallpaper.spannedCanvas;
    if (!tell(canvas)) {
        if (copied)
            m_handoff.refused(canvas);
        return false;
    }
    if (copied)
        m_handoff.accepted(canvas);
    return true;
}
