/*
 * Sets the wallpaper by running pcmanfm-qt once per change, with the picture and, where there is a
 * word for it, the mode as options. Differing screens need no code here, as the base class then
 * passes on the primary screen's picture.
 */
#include "platform/desktop/LxqtBackend.h"

namespace {

const QString kPcmanfmQt = QStringLiteral("pcmanfm-qt");

QString wallpaperMode(WallpaperPosition position)
{
    switch (position) {
    case WallpaperPosition::Centre:
        return QStringLiteral("center");
    case WallpaperPosition::Tile:
        return QStringLiteral("tile");
    case WallpaperPosition::Stretch:
        return QStringLiteral("stretch");
    default:
        return QString();
    }
}

} // namespace

// pcmanfm-qt reads pictures through Qt, which takes BMP.
LxqtBackend::LxqtBackend(CommandRunner runner, WallpaperHandoff handoff)
    : HandoffBackend(std::move(handoff), WallpaperHandoff::Bitmaps::AsOpaqueBmp)
    , m_runner(std::move(runner))
{
}

// For /a/b.bmp and Tile the options are --set-wallpaper=/a/b.bmp and --wallpaper-mode=tile; a
// position without a word leaves the second one out.
bool LxqtBackend::handToDesktop(const QString& desktopPath, WallpaperPosition position)
{
    QStringList arguments { QStringLiteral("--set-wallpaper=") + desktopPath };
    const QString mode = wallpaperMode(position);
    if (!mode.isEmpty())
        arguments << QStringLiteral("--wallpaper-mode=") + mode;
    const CommandResult result = m_runner.run(kPcmanfmQt, arguments);
    if (result.succeeded())
        return true;
    hint(commandFailureHint(kPcmanfmQt, result));
    return false;
}
