#include "platform/desktop/DesktopBackend.h"

#include "platform/UserStore.h"

DesktopBackend::DesktopBackend(UserStore& store)
    : m_store(store)
{
}

bool DesktopBackend::apply(const QString& finalPath, int positionCode)
{
    // Recorded first, as the path the program chose: the desktop may get a copy of it.
    m_store.writeString(UserStore::kDesktopKey, QStringLiteral("Wallpaper"), finalPath);
    return applyToDesktop(finalPath, positionCode);
}

void DesktopBackend::hint(const QString& text) const
{
    if (m_hint)
        m_hint(text);
}
