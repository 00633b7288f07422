/*
 * Loads the icons and pictures compiled into the program as Qt resources, registering them on the
 * first request so that callers need no set-up step of their own.
 */
#include "shell/MenuIcons.h"

#include <QImage>
#include <QImageReader>

#include <array>

static void initResourcesOnce()
{
    // A function-local static runs its initialiser once. The function stands outside the unnamed
    // namespace because Q_INIT_RESOURCE must not be used inside one.
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    (void)done;
}

void InitUiResources()
{
    initResourcesOnce();
}

namespace {

QIcon fromResource(const char* name)
{
    InitUiResources();
    return QIcon(QStringLiteral(":/icons/") + QLatin1String(name));
}

} // namespace

QIcon menuIcon(MenuIcon icon)
{
    // Indexed by the enum's number, so the order must follow MenuIcon: RotateCW is 8 and gives
    // rotate-cw.svg. A number outside 0 to 13 makes at() throw.
    static constexpr std::array<const char*, kMenuIconCount> kFiles = {
        "previous.svg",
        "next.svg",
        "image-manager.svg",
        "options.svg",
        "about.svg",
        "exit.svg",
        "show-controller.svg",
        "home-page.svg",
        "rotate-cw.svg",
        "rotate-ccw.svg",
        "flip-horizontal.svg",
        "flip-vertical.svg",
        "edit-image.svg",
        "help.svg",
    };
    return fromResource(kFiles.at(static_cast<std::size_t>(icon)));
}

QIcon removeGlyph()
{
    return fromResource("remove.svg");
}

QIcon hideGlyph()
{
    return fromResource("hide-controller.svg");
}

QIcon menuGlyph()
{
    return fromResource("menu.svg");
}

QIcon applicationIcon()
{
    return fromResource("mirevo.svg");
}

QImage controllerPicture()
{
    InitUiResources();
    // Read as the PNG it is: guessing the format would load every image plugin at start.
    QImageReader reader(QStringLiteral(":/icons/controller.png"), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}
