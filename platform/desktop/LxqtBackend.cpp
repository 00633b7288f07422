#include "platform/desktop/LxqtBackend.h"

namespace {

const QString kPcmanfmQt = QStringLiteral("pcmanfm-qt");

QString wallpaperMode(int positionCode)
{
    switch (positionCode) {
    case DesktopBackend::Centre:
        return QStringLiteral("center");
    case DesktopBackend::Tile:
        return QStringLiteral("tile");
    case DesktopBackend::Stretch:
        return QStringLiteral("stretch");
    default:
        return QString();
    }
}

} // namespace

// pcmanfm-qt reads pictures through Qt, which takes BMP.
LxqtBackend::LxqtBackend(UserStore& store, CommandRunner runner, WallpaperHandoff handoff)
    : HandoffBackend(store, std::move(handoff), WallpaperHandoff::Bitmaps::AsOpaqueBmp)
    , m_runner(std::move(runner))
{
}

bool LxqtBackend::handToDesktop(const QString& desktopPath, int positionCode)
{
    QStringList arguments { QStringLiteral("--set-wallpaper=") + desktopPath };
    const QString mode = wallpaperMode(positionCode);
    if (!mode.isEmpty())
        arguments << QStringLiteral("--wallpaper-mode=") + mode;
    const CommandResult result = m_runner.run(kPcmanfmQt, arguments);
    if (result.succeeded())
        return true;
    hint(commandFailureHint(kPcmanfmQt, result));
    return false;
}
