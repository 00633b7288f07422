/*
 * Implements a write-only QIODevice whose bytes go to a hidden temporary file beside the target
 * until commit() renames it into place. open() creates that file and sets its permission bits,
 * writeData() passes bytes straight to the descriptor, and commit() syncs, closes, renames and
 * then syncs the folder. The first failure sets m_failed, after which writeData() returns -1 and
 * commit() removes the temporary file instead of renaming it. writeFileAtomically() runs the
 * sequence for one buffer.
 */
#include "base/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's file-creation mask, read without changing it (umask() would, for a moment,
// for every thread).
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    // Read whole: a /proc file reports a size of 0, so atEnd() holds from the start.
    if (status.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = status.readAll().split('\n');
        for (const QByteArray& line : lines) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // Skips the 6 characters of "Umask:" and reads the rest as octal: "Umask:\t0022"
                // gives 022, which is 18 in decimal.
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    return 022;
}

// The bits the new file gets: the old file's, or what a newly created file would get.
mode_t modeFor(const QByteArray& target)
{
    struct stat info { };
    // lstat, not stat: a symbolic link is no regular file here, so its replacement gets the bits
    // of a new file, not those of the link's target.
    if (::lstat(target.constData(), &info) == 0 && S_ISREG(info.st_mode))
        return info.st_mode & 07777;
    // With a mask of 027 this gives 0640.
    return 0666 & ~currentUmask();
}

QString systemError(int errnoValue)
{
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

} // namespace

AtomicFile::AtomicFile(QString target)
    : m_target(std::move(target))
{
}

AtomicFile::~AtomicFile()
{
    // After a successful commit() the device is closed and both descriptor and name are reset, so
    // nothing is left to drop here.
    cancel();
}

void AtomicFile::fail(const QString& what, int errnoValue)
{
    // The first failure wins: a later one is often only its consequence and must not replace the
    // reason.
    if (m_failed)
        return;
    m_failed = true;
    setErrorString(what + QStringLiteral(": ") + systemError(errnoValue));
}

void AtomicFile::setWriteError(int errnoValue)
{
    fail(QStringLiteral("Cannot write ") + m_target, errnoValue);
}

void AtomicFile::discardTemporary()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) {
        ::unlink(QFile::encodeName(m_temporary).constData());
        m_temporary.clear();
    }
}

bool AtomicFile::open(OpenMode mode)
{
    if (isOpen() || !(mode & WriteOnly) || (mode & ReadOnly)) {
        setErrorString(QStringLiteral("Cannot open ") + m_target + QStringLiteral(" for replacing"));
        return false;
    }
    m_failed = false;
    const QFileInfo info(m_target);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName())
        + QByteArrayLiteral(".XXXXXX");
    // mkostemp creates with O_EXCL: an existing name, a planted link included, is never used.
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) {
        setErrorString(QStringLiteral("Cannot write ") + m_target + QStringLiteral(": ") + systemError(errno));
        return false;
    }
    // mkostemp has filled in the X's in place, so the buffer now holds the real name.
    m_temporary = QFile::decodeName(pattern);
    // mkostemp creates the file for its owner only, and fchmod ignores the umask, which is why
    // modeFor() applies the mask itself.
    if (::fchmod(m_fd, modeFor(QFile::encodeName(m_target))) != 0) {
        // Taken before the cleanup, whose close and unlink can change errno.
        const QString reason = systemError(errno);
        discardTemporary();
        setErrorString(QStringLiteral("Cannot write ") + m_target + QStringLiteral(": ") + reason);
        return false;
    }
    // Unbuffered, so that write() reaches the descriptor at once and keeps its order with bytes
    // written through handle().
    return QIODevice::open(mode | Unbuffered);
}

qint64 AtomicFile::readData(char*, qint64)
{
    return -1;
}

qint64 AtomicFile::writeData(const char* data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return -1;
    qint64 written = 0;
    while (written < size) {
        // write() may take fewer bytes than asked: if 4 of 10 went out, the next turn sends 6 from
        // offset 4.
        const ssize_t n = ::write(m_fd, data + written, size_t(size - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            setWriteError(errno);
            return -1;
        }
        written += n;
    }
    return written;
}

bool AtomicFile::commit()
{
    if (!isOpen() || m_fd < 0) {
        if (!m_failed)
            setErrorString(QStringLiteral("Cannot write ") + m_target + QStringLiteral(": not open"));
        return false;
    }
    QIODevice::close();
    if (!m_failed && ::fsync(m_fd) != 0)
        setWriteError(errno);
    if (!m_failed && ::close(m_fd) != 0)
        setWriteError(errno);
    m_fd = -1;
    if (!m_failed && ::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0)
        fail(QStringLiteral("Cannot replace ") + m_target, errno);
    if (m_failed) {
        discardTemporary();
        return false;
    }
    // The temporary name no longer exists after the rename; clearing it keeps a later cancel()
    // from unlinking it.
    m_temporary.clear();
    // The rename itself reaches the disk with the folder.
    const int folder
        = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

void AtomicFile::cancel()
{
    if (isOpen())
        QIODevice::close();
    discardTemporary();
}

bool writeFileAtomically(const QString& target, const QByteArray& data, QString* error)
{
    AtomicFile file(target);
    // The chain stops at the first failure, and the destructor then discards the temporary file.
    // Empty data count as success, since 0 bytes written equals size 0.
    const bool ok = file.open() && file.write(data) == data.size() && file.commit();
    if (!ok && error)
        *error = file.errorString();
    return ok;
}
