#include "platform/desktop/SwayBackend.h"

namespace {

const QString kSwaymsg = QStringLiteral("swaymsg");

// sway wants a mode with every picture; a code we do not know centres it.
QString backgroundMode(WallpaperPosition position)
{
    switch (position) {
    case WallpaperPosition::Tile:
        return QStringLiteral("tile");
    case WallpaperPosition::Stretch:
        return QStringLiteral("stretch");
    default:
        return QStringLiteral("center");
    }
}

} // namespace

// swaybg built without gdk-pixbuf reads PNG and no BMP.
SwayBackend::SwayBackend(CommandRunner runner, WallpaperHandoff handoff)
    : HandoffBackend(std::move(handoff), WallpaperHandoff::Bitmaps::AsPng)
    , m_runner(std::move(runner))
{
}

QString SwayBackend::quotedPath(const QString& path)
{
    QString singleQuoted = path;
    singleQuoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QStringLiteral("\"'") + singleQuoted + QStringLiteral("'\"");
}

bool SwayBackend::handToDesktop(const QString& desktopPath, WallpaperPosition position)
{
    const CommandResult result = m_runner.run(kSwaymsg,
        { QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"), quotedPath(desktopPath),
            backgroundMode(position), QStringLiteral("#000000") });
    if (result.succeeded())
        return true;
    hint(commandFailureHint(kSwaymsg, result));
    return false;
}
