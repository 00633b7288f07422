/*
 * Puts a picture on the XFCE desktop by running xfconf-query, then checks that the channel took
 * it. handToDesktop and handScreensToDesktop both ask pictureProperties which properties to fill,
 * pair each with a file and a mode, and pass the list to show. There set runs one write command at
 * a time, and a single listing afterwards is compared with the paths that were sent. The first
 * failure ends the run with false, and properties written before it keep their new values.
 */
#include "platform/desktop/XfceBackend.h"

#include <QHash>

namespace {

const QString kXfconfQuery = QStringLiteral("xfconf-query");
const QString kChannel = QStringLiteral("xfce4-desktop");
const QString kDefaultMonitor = QStringLiteral("0");

// The name is joined straight onto "monitor": Virtual-1 gives
// /backdrop/screen0/monitorVirtual-1/workspace0/last-image, and kDefaultMonitor gives monitor0.
QString firstWorkspacePicture(const QString& monitor)
{
    return QStringLiteral("/backdrop/screen0/monitor") + monitor + QStringLiteral("/workspace0/last-image");
}

// xfdesktop's image-style: 1 centred, 2 tiled, 3 stretched.
int imageStyle(WallpaperPosition position)
{
    switch (position) {
    case WallpaperPosition::Centre:
        return 1;
    case WallpaperPosition::Tile:
        return 2;
    case WallpaperPosition::Stretch:
        return 3;
    // A negative style makes show() skip the image-style write, so the mode already in the channel
    // stays.
    default:
        return -1;
    }
}

// Keeps the property names that hold a picture and drops the rest, such as image-style. The empty
// piece that split() yields after the last newline fails the prefix test.
QStringList listedPictures(const QByteArray& listing)
{
    QStringList properties;
    for (const QByteArray& line : listing.split('\n')) {
        const QString property = QString::fromUtf8(line).trimmed();
        if (property.startsWith(QStringLiteral("/backdrop/"))
            && (property.endsWith(QStringLiteral("/last-image")) || property.endsWith(QStringLiteral("/image-path"))))
            properties << property;
    }
    return properties;
}

// The values of a listing made with -v: each line the property, blanks, the value.
QHash<QString, QString> listedValues(const QByteArray& listing)
{
    QHash<QString, QString> values;
    for (const QByteArray& line : listing.split('\n')) {
        const QString text = QString::fromUtf8(line);
        // The cut is at the first blank, so a value may contain blanks itself:
        // "/backdrop/x/last-image  /home/a b.bmp" gives the value "/home/a b.bmp". A line without
        // a blank has gap -1 and is left out.
        const qsizetype gap = text.indexOf(QLatin1Char(' '));
        if (text.startsWith(QLatin1Char('/')) && gap > 0)
            values.insert(text.left(gap), text.mid(gap).trimmed());
    }
    return values;
}

} // namespace

// xfdesktop reads pictures through gdk-pixbuf, which takes BMP.
XfceBackend::XfceBackend(CommandRunner runner, WallpaperHandoff handoff, MonitorNames monitorNames)
    : HandoffBackend(std::move(handoff), WallpaperHandoff::Bitmaps::AsOpaqueBmp)
    , m_runner(std::move(runner))
    , m_monitorNames(std::move(monitorNames))
{
}

std::optional<QStringList> XfceBackend::pictureProperties(const QStringList& monitors)
{
    const CommandResult listing = m_runner.run(kXfconfQuery, { QStringLiteral("-c"), kChannel, QStringLiteral("-l") });
    if (listing.status == CommandResult::Status::NotInstalled) {
        hint(commandFailureHint(kXfconfQuery, listing));
        return std::nullopt;
    }
    // A channel nobody wrote yet lists nothing (and says so with a failure).
    QStringList properties = listing.succeeded() ? listedPictures(listing.standardOutput) : QStringList();
    QStringList shown = monitors;
    // With this fallback the returned list holds at least one property, even when the channel and
    // `monitors` are both empty.
    if (properties.isEmpty())
        shown << kDefaultMonitor;
    for (const QString& monitor : std::as_const(shown)) {
        const QString property = firstWorkspacePicture(monitor);
        // The channel may already list this property; the test keeps it from being added and
        // written a second time.
        if (!properties.contains(property))
            properties << property;
    }
    return properties;
}

bool XfceBackend::handToDesktop(const QString& desktopPath, WallpaperPosition position)
{
    const auto properties = pictureProperties(m_monitorNames());
    if (!properties)
        return false;
    QList<Picture> pictures;
    for (const QString& property : *properties)
        pictures << Picture { property, desktopPath, imageStyle(position) };
    return show(pictures);
}

bool XfceBackend::handScreensToDesktop(const DesktopWallpaper& wallpaper)
{
    return handEachScreen(wallpaper, [this](const QList<ScreenWallpaper>& fresh) {
        QStringList names;
        for (const ScreenWallpaper& screen : fresh)
            names << screen.screen.name;
        // A missing xfconf-query has already been hinted at inside pictureProperties, so the
        // lambda just reports failure.
        const auto properties = pictureProperties(names);
        if (!properties)
            return false;
        // Each monitor its own picture; a monitor we do not know of (an older version's
        // monitor0, one switched off) gets the primary screen's.
        QList<Picture> pictures;
        for (const QString& property : *properties) {
            // The path starts with a slash, so section 0 is empty and section 3 is the monitor
            // part: /backdrop/screen0/monitorHDMI-1/workspace0/last-image gives "monitorHDMI-1",
            // and mid(7) leaves "HDMI-1".
            const QString monitor = property.section(QLatin1Char('/'), 3, 3).mid(int(qstrlen("monitor")));
            // The first screen is the fallback when no name matches below; constFirst() needs
            // `fresh` to hold at least one screen.
            const ScreenWallpaper* shown = &fresh.constFirst();
            for (const ScreenWallpaper& screen : fresh) {
                if (screen.screen.name == monitor)
                    shown = &screen;
            }
            // A picture made for the monitor's size is shown as it is.
            pictures << Picture { property, shown->path,
                shown->fitsScreen ? imageStyle(WallpaperPosition::Centre) : imageStyle(shown->position) };
        }
        return show(pictures);
    });
}

bool XfceBackend::show(const QList<Picture>& pictures)
{
    for (const Picture& picture : pictures) {
        if (picture.style >= 0) {
            // Sections 0 to -2 drop the last part of the path, so .../workspace0/last-image
            // becomes .../workspace0/image-style.
            const QString styleProperty
                = picture.property.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/image-style");
            // With -n and a type, xfconf-query creates a property the channel lacks, as for a
            // monitor that pictureProperties added itself.
            if (!set({ QStringLiteral("-p"), styleProperty, QStringLiteral("-n"), QStringLiteral("-t"),
                    QStringLiteral("int"), QStringLiteral("-s"), QString::number(picture.style) }))
                return false;
        }
        if (!set({ QStringLiteral("-p"), picture.property, QStringLiteral("-n"), QStringLiteral("-t"),
                QStringLiteral("string"), QStringLiteral("-s"), picture.path }))
            return false;
    }
    // What the channel holds now, read back in one listing with the values.
    const CommandResult held
        = m_runner.run(kXfconfQuery, { QStringLiteral("-c"), kChannel, QStringLiteral("-l"), QStringLiteral("-v") });
    if (!held.succeeded()) {
        hint(commandFailureHint(kXfconfQuery, held));
        return false;
    }
    const QHash<QString, QString> values = listedValues(held.standardOutput);
    for (const Picture& picture : pictures) {
        // A property missing from the listing yields an empty string, which counts as not taken.
        // The comparison covers the path; the style is not checked.
        const QString holds = values.value(picture.property);
        if (holds != picture.path) {
            hintNotTaken(holds);
            return false;
        }
    }
    return true;
}

// Puts the channel in front of the arguments, so callers pass just the property part. A failed
// command is hinted at here, and callers need only return false.
bool XfceBackend::set(const QStringList& arguments)
{
    const CommandResult result = m_runner.run(kXfconfQuery, QStringList { QStringLiteral("-c"), kChannel } + arguments);
    if (!result.succeeded()) {
        hint(commandFailureHint(kXfconfQuery, result));
        return false;
    }
    return true;
}
