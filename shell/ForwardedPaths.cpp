/*
 * Queues distinct paths up to a fixed limit and gives them all away at once, the key set and the
 * list changing together.
 */
#include "shell/ForwardedPaths.h"

#include "shell/ShellLog.h"

bool TForwardedPaths::add(const QString& path)
{
    // The limit is tested first, so a full list warns about a duplicate too.
    if (m_paths.size() >= kMaxPaths) {
        qCWarning(lcShell).noquote() << "A forwarded path was refused:" << kMaxPaths
                                     << "wait already:" << path.left(200);
        return false;
    }
    const QString key = path.toCaseFolded();
    if (m_keys.contains(key))
        return false;
    m_keys.insert(key);
    m_paths.append(path);
    return true;
}

QStringList TForwardedPaths::takeAll()
{
    m_keys.clear();
    return std::exchange(m_paths, {});
}
