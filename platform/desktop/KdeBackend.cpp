/*
 * Sets the wallpaper by sending plasmashell a JavaScript text that writes the image plugin's
 * settings. The base class supplies the files: handToDesktop gets one for all screens,
 * handScreensToDesktop obtains a list through handEachScreen. Both turn the paths into URIs, build
 * the text with one of the two script functions and pass it to evaluate, whose result tells the
 * base class whether to accept or refuse its copies.
 */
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
        // Negative stands for no mode: both scripts then leave FillMode unwritten.
        return -1;
    }
}

QString fileUri(const QString& path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}

// Returns the text as a single-quoted JavaScript literal. Without the escapes, a quote or line
// break in the text would end the literal early and spoil the whole script.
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
        // The Unicode line and paragraph separators: JavaScript before ES2019 takes them as line
        // ends, which a string literal may not contain.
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
    // Still inside the script's loop, whose closing brace is added last, so the mode is written
    // for each desktop.
    if (mode >= 0)
        text += QStringLiteral("    d.writeConfig('FillMode', %1);\n").arg(mode);
    text += QStringLiteral("}\n");
    return text;
}

// The list must not be empty, since the script falls back to pictures[0]; applyWallpaper turns
// away a wallpaper without screens before this is reached.
QString KdeBackend::script(const QList<ScreenPicture>& pictures)
{
    // The pictures with their screens' places; each desktop takes the one whose screen holds
    // the middle of its own screen, the first (the primary screen's) where none does.
    QString text = QStringLiteral("var pictures = [\n");
    for (const ScreenPicture& picture : pictures) {
        const QRect& place = picture.logical;
        text += QStringLiteral("    { x: %1, y: %2, width: %3, height: %4, image: %5, mode: %6 },\n")
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height())
                    .arg(scriptString(picture.uri))
                    .arg(fillMode(picture.position));
    }
    // The right and bottom edges are exclusive, so screens side by side do not both claim a point.
    // With screens at x 0, width 1920, and x 1920, width 2560, the second desktop's middle is 1920
    // + 1280 = 3200: not below 1920, but below 4480, so it takes the second picture. A place of
    // zero width or height matches nothing. The search runs to the end, so where places overlap
    // the last match is kept.
    text += QStringLiteral("];\n"
                           "var allDesktops = desktops();\n"
                           "for (var i = 0; i < allDesktops.length; i++) {\n"
                           "    var d = allDesktops[i];\n"
                           "    var picture = pictures[0];\n"
                           "    var g = screenGeometry(d.screen);\n"
                           "    var middleX = g.x + g.width / 2, middleY = g.y + g.height / 2;\n"
                           "    for (var j = 0; j < pictures.length; j++) {\n"
                           "        var p = pictures[j];\n"
                           "        if (middleX >= p.x && middleX < p.x + p.width && middleY >= p.y\n"
                           "            && middleY < p.y + p.height)\n"
                           "            picture = p;\n"
                           "    }\n"
                           "    d.wallpaperPlugin = 'org.kde.image';\n"
                           "    d.currentConfigGroup = Array('Wallpaper', 'org.kde.image', 'General');\n"
                           "    d.writeConfig('Image', picture.image);\n"
                           "    if (picture.mode >= 0)\n"
                           "        d.writeConfig('FillMode', picture.mode);\n"
                           "}\n");
    return text;
}

bool KdeBackend::handToDesktop(const QString& desktopPath, WallpaperPosition position)
{
    return evaluate(script(fileUri(desktopPath), position));
}

bool KdeBackend::handScreensToDesktop(const DesktopWallpaper& wallpaper)
{
    // handEachScreen keeps the order of the screens, so the primary screen's picture stays first,
    // where the script looks for its fallback.
    return handEachScreen(wallpaper, [this](const QList<ScreenWallpaper>& fresh) {
        QList<ScreenPicture> pictures;
        for (const ScreenWallpaper& screen : fresh) {
            // A picture made for the screen's size fills it exactly whatever the mode; stretch
            // keeps the plugin from adding borders.
            pictures << ScreenPicture { screen.screen.logical, fileUri(screen.path),
                screen.fitsScreen ? WallpaperPosition::Stretch : screen.position };
        }
        return evaluate(script(pictures));
    });
}

bool KdeBackend::evaluate(const QString& text)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.plasmashell"),
        QStringLiteral("/PlasmaShell"), QStringLiteral("org.kde.PlasmaShell"), QStringLiteral("evaluateScript"));
    call << text;
    // Blocks the calling thread for up to 15 seconds. A timeout or a lost bus connection also
    // comes back as an error message, so those failures take the same path as a refusal by Plasma.
    const QDBusMessage reply = m_bus.call(call, QDBus::Block, 15000);
    if (reply.type() != QDBusMessage::ErrorMessage)
        return true;
    // Plasma 5 refuses while the widgets are locked; its message says so.
    hint(QStringLiteral("Cannot set the wallpaper: Plasma did not take the picture: ") + reply.errorMessage());
    return false;
}
