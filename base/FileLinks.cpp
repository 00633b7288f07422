/*
 * Wraps linkat, rename and unlink so that each answers with a bool and puts the reason of a
 * failure into an optional error string. addHardLink() frees the new name through removeName()
 * first; both it and renameOver() then sync the folder holding the changed name, while
 * removeName() alone does not.
 */
#include "base/FileLinks.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

    bool failWith(QString* error, const QString& what, int errnoValue)
    {
        // The result is always false, so a caller can return this call directly.
        if (error)
            *error = what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errnoValue));
        return false;
    }

    void syncFolderOf(const QString& path)
    {
        const int folder
            = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Best effort: the name has already changed, so a failure here is not reported.
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }

} // namespace

bool addHardLink(const QString& existing, const QString& linkName, QString* error)
{
    // linkat refuses a name that exists, so the old one goes first. If linkat then fails, linkName
    // is gone.
    if (!removeName(linkName, error))
        return false;
    // linkat without AT_SYMLINK_FOLLOW links a symbolic link itself, not its target.
    if (::linkat(
            AT_FDCWD, QFile::encodeName(existing).constData(), AT_FDCWD, QFile::encodeName(linkName).constData(), 0)
        != 0)
        return failWith(error, QStringLiteral("Cannot keep a copy of ") + existing, errno);
    syncFolderOf(linkName);
    return true;
}

bool renameOver(const QString& from, const QString& to, QString* error)
{
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return failWith(error, QStringLiteral("Cannot put back ") + to, errno);
    syncFolderOf(to);
    return true;
}

bool removeName(const QString& path, QString* error)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return failWith(error, QStringLiteral("Cannot remove ") + path, errno);
    return true;
}

} // namespace platform
