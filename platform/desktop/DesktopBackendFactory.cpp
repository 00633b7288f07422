/*
 * Turns a desktop kind into the backend object that serves it. The overload without arguments
 * reads the process environment, lets detectDesktop() choose the kind and hands that to the other
 * overload. GNOME, Cinnamon and MATE share one class and differ only in the constant passed to it.
 */
#include "platform/desktop/DesktopBackendFactory.h"

#include "platform/PlatformLog.h"
#include "platform/desktop/GSettingsBackend.h"
#include "platform/desktop/HeadlessBackend.h"
#include "platform/desktop/KdeBackend.h"
#include "platform/desktop/LxqtBackend.h"
#include "platform/desktop/PortalBackend.h"
#include "platform/desktop/SwayBackend.h"
#include "platform/desktop/X11Backend.h"
#include "platform/desktop/XfceBackend.h"

std::unique_ptr<DesktopBackend> createDesktopBackend(DesktopKind kind)
{
    switch (kind) {
    case DesktopKind::Gnome:
        return std::make_unique<GSettingsBackend>(GSettingsBackend::kGnome);
    case DesktopKind::Cinnamon:
        return std::make_unique<GSettingsBackend>(GSettingsBackend::kCinnamon);
    case DesktopKind::Mate:
        return std::make_unique<GSettingsBackend>(GSettingsBackend::kMate);
    case DesktopKind::Kde:
        return std::make_unique<KdeBackend>();
    case DesktopKind::Xfce:
        return std::make_unique<XfceBackend>();
    case DesktopKind::Lxqt:
        return std::make_unique<LxqtBackend>();
    case DesktopKind::Sway:
        return std::make_unique<SwayBackend>();
    case DesktopKind::Portal:
        return std::make_unique<PortalBackend>();
    case DesktopKind::X11:
        return std::make_unique<X11Backend>();
    // Headless leaves the switch for the last line, which also serves a value outside the enum, so
    // the caller gets a backend in either case. With no default label, the compiler can warn about
    // a new kind that has no case here.
    case DesktopKind::Headless:
        break;
    }
    return std::make_unique<HeadlessBackend>();
}

std::unique_ptr<DesktopBackend> createDesktopBackend()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString chosen = environment.value(QStringLiteral("MIREVO_DESKTOP")).trimmed();
    // This only warns: detectDesktop() reads the variable again and passes over an unknown word by
    // itself. "auto" is excluded by name because desktopKindFromName() gives nothing for it
    // either, and a valid setting would be logged as a mistake.
    if (!chosen.isEmpty() && chosen.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0
        && !desktopKindFromName(chosen))
        qCWarning(lcPlatform).noquote() << "MIREVO_DESKTOP=" + chosen
                + " is not a desktop we know; choosing one from the session instead";
    return createDesktopBackend(detectDesktop(environment));
}
