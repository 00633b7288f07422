#include "platform/desktop/DesktopBackendFactory.h"

#include "platform/desktop/FileBackend.h"
#include "platform/desktop/GSettingsBackend.h"
#include "platform/desktop/KdeBackend.h"
#include "platform/desktop/LxqtBackend.h"
#include "platform/desktop/PortalBackend.h"
#include "platform/desktop/SwayBackend.h"
#include "platform/desktop/X11Backend.h"
#include "platform/desktop/XfceBackend.h"

std::unique_ptr<DesktopBackend> createDesktopBackend(DesktopKind kind, UserStore& store)
{
    switch (kind) {
    case DesktopKind::Gnome:
        return std::make_unique<GSettingsBackend>(store, GSettingsBackend::kGnome);
    case DesktopKind::Cinnamon:
        return std::make_unique<GSettingsBackend>(store, GSettingsBackend::kCinnamon);
    case DesktopKind::Mate:
        return std::make_unique<GSettingsBackend>(store, GSettingsBackend::kMate);
    case DesktopKind::Kde:
        return std::make_unique<KdeBackend>(store);
    case DesktopKind::Xfce:
        return std::make_unique<XfceBackend>(store);
    case DesktopKind::Lxqt:
        return std::make_unique<LxqtBackend>(store);
    case DesktopKind::Sway:
        return std::make_unique<SwayBackend>(store);
    case DesktopKind::Portal:
        return std::make_unique<PortalBackend>(store);
    case DesktopKind::X11:
        return std::make_unique<X11Backend>(store);
    case DesktopKind::File:
        break;
    }
    return std::make_unique<FileBackend>(store);
}

std::unique_ptr<DesktopBackend> createDesktopBackend(UserStore& store)
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString chosen = environment.value(QStringLiteral("MIREVO_DESKTOP")).trimmed();
    if (!chosen.isEmpty() && chosen.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0
        && !desktopKindFromName(chosen))
        qWarning(
            "MIREVO_DESKTOP=%s is not a desktop we know; choosing one from the session instead", qPrintable(chosen));
    return createDesktopBackend(detectDesktop(environment), store);
}
