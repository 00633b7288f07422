/*
 * Passes a backend's texts for the user to the hint sink; with no sink set they are dropped.
 */
#include "platform/desktop/DesktopBackend.h"

void DesktopBackend::hint(const QString& text) const
{
    if (m_hint)
        m_hint(text);
}

void DesktopBackend::hintNotTaken(const QString& holds) const
{
    hint(QStringLiteral("The wallpaper was not changed: the desktop still shows ")
        + (holds.isEmpty() ? QStringLiteral("nothing") : holds) + QStringLiteral("."));
}
