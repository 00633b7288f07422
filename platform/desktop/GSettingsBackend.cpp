#include "platform/desktop/GSettingsBackend.h"

#include <QUrl>

namespace {

const QString kGsettings = QStringLiteral("gsettings");

// The same words in all three schemas; other codes keep the user's own choice.
QString pictureOption(WallpaperPosition position)
{
    switch (position) {
    case WallpaperPosition::Centre:
        return QStringLiteral("centered");
    case WallpaperPosition::Tile:
        return QStringLiteral("wallpaper");
    case WallpaperPosition::Stretch:
        return QStringLiteral("stretched");
    default:
        return QString();
    }
}

} // namespace

const GSettingsWallpaperKeys GSettingsBackend::kGnome { QStringLiteral("gnome"),
    QStringLiteral("org.gnome.desktop.background"), QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark"),
    true };
const GSettingsWallpaperKeys GSettingsBackend::kCinnamon { QStringLiteral("cinnamon"),
    QStringLiteral("org.cinnamon.desktop.background"), QStringLiteral("picture-uri"), QString(), true };
const GSettingsWallpaperKeys GSettingsBackend::kMate { QStringLiteral("mate"), QStringLiteral("org.mate.background"),
    QStringLiteral("picture-filename"), QString(), false };

// The GSettings desktops read pictures through gdk-pixbuf, which takes BMP.
GSettingsBackend::GSettingsBackend(GSettingsWallpaperKeys keys, CommandRunner runner, WallpaperHandoff handoff)
    : HandoffBackend(std::move(handoff), WallpaperHandoff::Bitmaps::AsOpaqueBmp)
    , m_keys(std::move(keys))
    , m_runner(std::move(runner))
{
}

QString GSettingsBackend::gvariantString(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

bool GSettingsBackend::handToDesktop(const QString& desktopPath, WallpaperPosition position)
{
    const QString option = pictureOption(position);
    if (!option.isEmpty() && !set(QStringLiteral("picture-options"), option))
        return false;
    const QString picture
        = m_keys.pictureIsUri ? QString::fromLatin1(QUrl::fromLocalFile(desktopPath).toEncoded()) : desktopPath;
    if (!set(m_keys.pictureKey, gvariantString(picture)))
        return false;
    // The dark-mode picture came with GNOME 42; older schemas do not have the key.
    return m_keys.darkPictureKey.isEmpty() || set(m_keys.darkPictureKey, gvariantString(picture), true);
}

bool GSettingsBackend::set(const QString& key, const QString& value, bool missingKeyIsFine)
{
    const CommandResult result = m_runner.run(kGsettings, { QStringLiteral("set"), m_keys.schema, key, value });
    if (result.succeeded())
        return true;
    if (missingKeyIsFine && result.status == CommandResult::Status::Finished
        && result.standardError.contains("No such key"))
        return true;
    hint(commandFailureHint(kGsettings, result));
    return false;
}
