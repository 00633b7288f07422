#include "platform/desktop/PortalBackend.h"

#include <QDBusMessage>
#include <QUrl>
#include <QVariantMap>

// Whoever serves the portal is unknown; PNG is the format every desktop reads.
PortalBackend::PortalBackend(QDBusConnection bus, WallpaperHandoff handoff)
    : HandoffBackend(std::move(handoff), WallpaperHandoff::Bitmaps::AsPng)
    , m_bus(std::move(bus))
{
}

bool PortalBackend::handToDesktop(const QString& desktopPath, WallpaperPosition)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.Wallpaper"),
        QStringLiteral("SetWallpaperURI"));
    const QVariantMap options {
        { QStringLiteral("show-preview"), false },
        { QStringLiteral("set-on"), QStringLiteral("background") },
    };
    // No parent window: the call does not come from one of our windows.
    call << QString() << QString::fromLatin1(QUrl::fromLocalFile(desktopPath).toEncoded()) << options;
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 15000);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return true;
    hint(QStringLiteral("Cannot set the wallpaper: the desktop portal did not take the picture: ")
        + reply.errorMessage());
    return false;
}
