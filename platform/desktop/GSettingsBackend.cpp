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

QString GSettingsBackend::gvariantStringValue(const QString& printed)
{
    const QString text = printed.trimmed();
    if (text.size() < 2 || (text.front() != QLatin1Char('\'') && text.front() != QLatin1Char('"'))
        || text.back() != text.front())
        return QString();
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size() - 1)
            ++i;
        value += text.at(i);
    }
    return value;
}

bool GSettingsBackend::handToDesktop(const QString& desktopPath, WallpaperPosition position)
{
    return showPicture(desktopPath, pictureOption(position));
}

bool GSettingsBackend::handScreensToDesktop(const DesktopWallpaper& wallpaper)
{
    // One canvas of the whole virtual desktop, which the desktop spans over its screens.
    return handCanvas(
        wallpaper, [this](const QString& canvas) { return showPicture(canvas, QStringLiteral("spanned")); });
}

bool GSettingsBackend::showPicture(const QString& desktopPath, const QString& option)
{
    if (!option.isEmpty() && !set(QStringLiteral("picture-options"), option))
        return false;
    const QString picture
        = m_keys.pictureIsUri ? QString::fromLatin1(QUrl::fromLocalFile(desktopPath).toEncoded()) : desktopPath;
    if (!set(m_keys.pictureKey, gvariantString(picture)))
        return false;
    // The dark-mode picture came with GNOME 42; older schemas do not have the key.
    if (!m_keys.darkPictureKey.isEmpty() && !set(m_keys.darkPictureKey, gvariantString(picture), true))
        return false;
    // What the settings hold now, read back by a new process: a desktop that keeps its own
    // value (a locked or managed key) must not count as changed.
    const CommandResult held = m_runner.run(kGsettings, { QStringLiteral("get"), m_keys.schema, m_keys.pictureKey });
    if (!held.succeeded()) {
        hint(commandFailureHint(kGsettings, held));
        return false;
    }
    const QString holds = gvariantStringValue(QString::fromUtf8(held.standardOutput));
    if (holds != picture) {
        hintNotTaken(holds);
        return false;
    }
    return true;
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
