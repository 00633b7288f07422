#include "platform/desktop/DesktopBackend.h"

void DesktopBackend::hint(const QString& text) const
{
    if (m_hint)
        m_hint(text);
}
