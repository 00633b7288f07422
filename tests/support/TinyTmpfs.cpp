/*
 * Mounts a small tmpfs, then lets a test fill it, free it or turn it read-only by remounting. A
 * failed mount leaves m_mounted false and a reason in m_skipReason; the other methods do not check
 * this, so callers must ask isMounted() first.
 */
#include "tests/support/TinyTmpfs.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// m_path reads m_dir, which works because m_dir is declared before it.
TinyTmpfs::TinyTmpfs(int kibibytes, const QString& mountPoint)
    : m_path(mountPoint.isEmpty() ? m_dir.path() : QDir::cleanPath(mountPoint))
    , m_options(QStringLiteral("size=%1k,mode=0755").arg(kibibytes))
{
    if (mountPoint.isEmpty() && !m_dir.isValid()) {
        m_skipReason = QStringLiteral("no temporary folder for the mount point");
        return;
    }
    if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0, m_options.toLatin1().constData()) != 0) {
        m_skipReason
            = QStringLiteral("cannot mount a tmpfs (needs root): ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
}

TinyTmpfs::~TinyTmpfs()
{
    // MNT_DETACH takes the mount out of the tree even while files on it are open. It has to happen
    // before m_dir removes its folder.
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

void TinyTmpfs::fill()
{
    const int fd = ::open(QFile::encodeName(fillerPath()).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Page by page, then byte by byte, so that not even a partial block stays free.
    static const char page[4096] = {};
    // A short or failed write ends each pass. O_APPEND makes the second pass, or a later fill(),
    // continue at the filler's end.
    for (size_t chunk : { sizeof page, size_t(1) }) {
        while (::write(fd, page, chunk) == ssize_t(chunk)) { }
    }
    ::close(fd);
}

void TinyTmpfs::release()
{
    QFile::remove(fillerPath());
}

bool TinyTmpfs::setReadOnly(bool readOnly)
{
    // The kernel refuses the read-only remount while a file on the mount is open for writing, and
    // the result is then false.
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", flags, m_options.toLatin1().constData())
        == 0;
}
