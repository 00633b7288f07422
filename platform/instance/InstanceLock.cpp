/*
 * Takes the instance lock with a non-blocking flock() and keeps the descriptor open, because
 * closing it gives the lock up.
 */
#include "platform/instance/InstanceLock.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString& lockFile)
    : m_fileName(lockFile)
{
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

InstanceLock::Result InstanceLock::tryAcquire()
{
    if (m_held)
        return Result::Acquired;
    // The descriptor outlives a refused try, so a later call asks again on the same open file.
    if (m_fd < 0) {
        m_fd = ::open(QFile::encodeName(m_fileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            return Result::Unavailable;
    }
    int rc;
    do
        rc = ::flock(m_fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        m_held = true;
        return Result::Acquired;
    }
    return errno == EWOULDBLOCK ? Result::AlreadyRunning : Result::Unavailable;
}
