#include "platform/desktop/HandoffBackend.h"

#include "platform/PlatformLog.h"

#include <QFileInfo>

HandoffBackend::HandoffBackend(WallpaperHandoff handoff, WallpaperHandoff::Bitmaps bitmaps)
    : m_handoff(std::move(handoff))
    , m_bitmaps(bitmaps)
{
}

bool HandoffBackend::apply(const QString& finalPath, WallpaperPosition position)
{
    if (!QFileInfo(finalPath).isFile()) {
        hint(QStringLiteral("Cannot set the wallpaper: the file ") + finalPath + QStringLiteral(" does not exist."));
        return false;
    }
    QString reason;
    const QString fresh = m_handoff.prepare(finalPath, m_bitmaps, &reason);
    if (fresh.isEmpty()) {
        // No room for a copy (a full or read-only cache): the file itself still reaches the
        // desktop, which shows it unless it already had that name.
        qCWarning(lcPlatform).noquote() << "No fresh copy of the wallpaper could be written to"
                                        << m_handoff.cacheFolder() + QStringLiteral(":") << reason;
        return handToDesktop(finalPath, position);
    }
    if (!handToDesktop(fresh, position)) {
        m_handoff.refused(fresh);
        return false;
    }
    m_handoff.accepted(fresh);
    return true;
}
