/*
 * Turns a process id into a file name by looking in the Linux /proc folder. The target of the exe
 * link is tried first, and the comm file is read only when that gives nothing, because comm may
 * hold a shortened name. A failure at either step comes back as an empty string, not as an error.
 */
#include "platform/ProcessInfo.h"

#include <QFile>
#include <QFileInfo>

#include <climits>
#include <unistd.h>

namespace platform {

namespace {

    QString executableLinkName(const QString& procFolder)
    {
        char target[PATH_MAX];
        const ssize_t length
            = ::readlink(QFile::encodeName(procFolder + QStringLiteral("/exe")).constData(), target, sizeof target);
        // readlink() adds no terminating zero and cuts a long target silently, so a length equal
        // to the buffer size may mean a cut path and counts as a failure.
        if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
            return QString();
        QString path = QFile::decodeName(QByteArray(target, length));
        // The kernel marks a replaced or removed executable; the name is still the one it ran as.
        const QLatin1String deletedMark(" (deleted)");
        if (path.endsWith(deletedMark))
            path.chop(deletedMark.size());
        return QFileInfo(path).fileName();
    }

    QString commandName(const QString& procFolder)
    {
        QFile comm(procFolder + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(comm.readAll()).trimmed();
    }

} // namespace

QString processExeName(quint32 pid)
{
    if (pid == 0)
        return QString();
    const QString procFolder = QStringLiteral("/proc/") + QString::number(pid);
    const QString name = executableLinkName(procFolder);
    return name.isEmpty() ? commandName(procFolder) : name;
}

} // namespace platform
