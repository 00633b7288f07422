#include "platform/desktop/XfceBackend.h"

namespace {

const QString kXfconfQuery = QStringLiteral("xfconf-query");
const QString kChannel = QStringLiteral("xfce4-desktop");
const QString kDefaultMonitor = QStringLiteral("0");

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
    default:
        return -1;
    }
}

QStringList pictureProperties(const QByteArray& listing)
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

} // namespace

// xfdesktop reads pictures through gdk-pixbuf, which takes BMP.
XfceBackend::XfceBackend(CommandRunner runner, WallpaperHandoff handoff, MonitorNames monitorNames)
    : HandoffBackend(std::move(handoff), WallpaperHandoff::Bitmaps::AsOpaqueBmp)
    , m_runner(std::move(runner))
    , m_monitorNames(std::move(monitorNames))
{
}

bool XfceBackend::handToDesktop(const QString& desktopPath, WallpaperPosition position)
{
    const CommandResult listing = m_runner.run(kXfconfQuery, { QStringLiteral("-c"), kChannel, QStringLiteral("-l") });
    if (listing.status == CommandResult::Status::NotInstalled) {
        hint(commandFailureHint(kXfconfQuery, listing));
        return false;
    }
    // A channel nobody wrote yet lists nothing (and says so with a failure).
    QStringList properties = listing.succeeded() ? pictureProperties(listing.standardOutput) : QStringList();
    QStringList monitors = m_monitorNames();
    if (properties.isEmpty())
        monitors << kDefaultMonitor;
    for (const QString& monitor : std::as_const(monitors)) {
        const QString property = firstWorkspacePicture(monitor);
        if (!properties.contains(property))
            properties << property;
    }

    const int style = imageStyle(position);
    for (const QString& property : std::as_const(properties)) {
        if (style >= 0) {
            const QString styleProperty = property.section(QLatin1Char('/'), 0, -2) + QStringLiteral("/image-style");
            if (!set({ QStringLiteral("-p"), styleProperty, QStringLiteral("-n"), QStringLiteral("-t"),
                    QStringLiteral("int"), QStringLiteral("-s"), QString::number(style) }))
                return false;
        }
        if (!set({ QStringLiteral("-p"), property, QStringLiteral("-n"), QStringLiteral("-t"), QStringLiteral("string"),
                QStringLiteral("-s"), desktopPath }))
            return false;
    }
    return true;
}

bool XfceBackend::set(const QStringList& arguments)
{
    const CommandResult result = m_runner.run(kXfconfQuery, QStringList { QStringLiteral("-c"), kChannel } + arguments);
    if (!result.succeeded()) {
        hint(commandFailureHint(kXfconfQuery, result));
        return false;
    }
    return true;
}
