#include "shell/ForwardedPaths.h"

bool TForwardedPaths::add(const QString& path)
{
    if (m_paths.contains(path, Qt::CaseInsensitive))
        return false;
    m_paths.append(path);
    return true;
}

QStringList TForwardedPaths::takeAll()
{
    return std::exchange(m_paths, {});
}
