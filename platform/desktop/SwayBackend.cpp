#include "platform/desktop/SwayBackend.h"

namespace {

const QString kSwaymsg = QStringLiteral("swaymsg");

// sway wants a mode with every picture; a code we do not know centres it.
QString backgroundMode(int positionCode)
{
    switch (positionCode) {
    case DesktopBackend::Tile:
        return QStringLiteral("tile");
    case DesktopBackend::Stretch:
        return QStringLiteral("stretch");
    default:
        return QStringLiteral("center");
    }
}

} // namespace

// swaybg built without gdk-pixbuf reads PNG and no BMP.
SwayBackend::SwayBackend(UserStore& store, CommandRunner runner, WallpaperHandoff handoff)
    : HandoffBackend(store, std::move(handoff), WallpaperHandoff::Bitmaps::AsPng)
    , m_runner(std::move(runner))
{
}

QString SwayBackend::quotedPath(const QString& path)
{
    QString singleQuoted = path;
    singleQuoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QStringLiteral("\"'") + singleQuoted + QStringLiteral("'\"");
}

bool SwayBackend::handToDesktop(const QString& desktopPath, int positionCode)
{
    const CommandResult result = m_runner.run(kSwaymsg,
        { QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"), quotedPath(desktopPath),
            backgroundMode(positionCode), QStringLiteral("#000000") });
    if (result.succeeded())
        return true;
    hint(commandFailureHint(kSwaymsg, result));
    return false;
}
