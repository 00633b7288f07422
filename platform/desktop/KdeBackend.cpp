#include "platform/desktop/KdeBackend.h"

#include <QDBusMessage>
#include <QUrl>

namespace {

// The image plugin's FillMode: 6 centred, 3 tiled, 0 stretched.
int fillMode(WallpaperPosition position)
{
    switch (position) {
    case WallpaperPosition::Centre:
        return 6;
    case WallpaperPosition::Tile:
        return 3;
    case WallpaperPosition::Stretch:
        return 0;
    default:
        return -1;
    }
}

QString scriptString(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += QLatin1Char('\'');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            quoted += QStringLiteral("\\\\");
            break;
        case '\'':
            quoted += QStringLiteral("\\'");
            break;
        case '"':
            quoted += QStringLiteral("\\\"");
            break;
        case '\n':
            quoted += QStringLiteral("\\n");
            break;
        case '\r':
            quoted += QStringLiteral("\\r");
            break;
        case 0x2028:
        case 0x2029:
            quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16);
            break;
        default:
            quoted += c;
        }
    }
    quoted += QLatin1Char('\'');
    return quoted;
}

} // namespace

// Plasma reads pictures through Qt, which takes BMP.
KdeBackend::KdeBackend(QDBusConnection bus, WallpaperHandoff handoff)
    : HandoffBackend(std::move(handoff), WallpaperHandoff::Bitmaps::AsOpaqueBmp)
    , m_bus(std::move(bus))
{
}

QString KdeBackend::script(const QString& pictureUri, WallpaperPosition position)
{
    QString text = QStringLiteral("var allDesktops = desktops();\n"
                                  "for (var i = 0; i < allDesktops.length; i++) {\n"
                                  "    var d = allDesktops[i];\n"
                                  "    d.wallpaperPlugin = 'org.kde.image';\n"
                                  "    d.currentConfigGroup = Array('Wallpaper', 'org.kde.image', 'General');\n"
                                  "    d.writeConfig('Image', %1);\n")
                       .arg(scriptString(pictureUri));
    const int mode = fillMode(position);
    if (mode >= 0)
        text += QStringLiteral("    d.writeConfig('FillMode', %1);\n").arg(mode);
    text += QStringLiteral("}\n");
    return text;
}

bool KdeBackend::handToDesktop(const QString& desktopPath, WallpaperPosition position)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"),
        QStringLiteral("/PlasmaShell"), QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
    call << script(QString::fromLatin1(QUrl::fromLocalFile(desktopPath).toEncoded()), position);
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 15000);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return true;
    // Plasma 5 refuses while the widgets are locked; its message says so.
    hint(QStringLiteral("Cannot set the wallpaper: Plasma did not take the picture: ") + reply.errorMessage());
    return false;
}
