#include "platform/desktop/SwayBackend.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    return setBackground(QStringLiteral("*"), desktopPath, backgroundMode(position));
}

bool SwayBackend::handScreensToDesktop(const DesktopWallpaper& wallpaper)
{
    return handEachScreen(wallpaper, [this](const QList<ScreenWallpaper>& fresh) {
        for (const ScreenWallpaper& screen : fresh) {
            // A picture made for the output's size fills it exactly.
            if (!setBackground(screen.screen.name, screen.path,
                    screen.fitsScreen ? QStringLiteral("fill") : backgroundMode(screen.position)))
                return false;
        }
        // sway keeps a background for an output it does not have without a word: each output
        // named must be one it shows.
        const CommandResult outputs = m_runner.run(kSwaymsg, { QStringLiteral("-t"), QStringLiteral("get_outputs") });
        if (!outputs.succeeded()) {
            hint(commandFailureHint(kSwaymsg, outputs));
            return false;
        }
        QStringList shown;
        for (const QJsonValue& output : QJsonDocument::fromJson(outputs.standardOutput).array()) {
            if (output.toObject().value(QStringLiteral("active")).toBool(true))
                shown << output.toObject().value(QStringLiteral("name")).toString();
        }
        for (const ScreenWallpaper& screen : fresh) {
            if (!shown.contains(screen.screen.name)) {
                hint(QStringLiteral("The wallpaper was not changed: sway has no output ") + screen.screen.name
                    + QStringLiteral(" (it has ") + shown.join(QStringLiteral(", ")) + QStringLiteral(")."));
                return false;
            }
        }
        return true;
    });
}

bool SwayBackend::setBackground(const QString& output, const QString& path, const QString& mode)
{
    const CommandResult result = m_runner.run(kSwaymsg,
        { QStringLiteral("output"), output, QStringLiteral("bg"), quotedPath(path), mode, QStringLiteral("#000000") });
    if (result.succeeded())
        return true;
    hint(commandFailureHint(kSwaymsg, result));
    return false;
}
