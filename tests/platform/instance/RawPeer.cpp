/*
 * Wraps one Unix stream socket in plain POSIX calls, without framing. The constructor tries to
 * connect once and keeps the outcome; the descriptor then lives until the destructor closes it.
 * Both waiting calls block their thread in poll, which gets what is left of one overall deadline.
 */
#include "tests/platform/instance/RawPeer.h"

#include <QElapsedTimer>
#include <QFile>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

RawPeer::RawPeer(const QString& socketFile)
    : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketFile);
    // Copying one byte less than the array holds leaves a terminating zero from the zeroed
    // address.
    std::memcpy(address.sun_path, path.constData(), size_t(qMin<qsizetype>(path.size(), sizeof address.sun_path - 1)));
    m_connected = m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

RawPeer::~RawPeer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawPeer::send(const QByteArray& bytes)
{
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and end the test
    // process. A partial send counts as failure.
    return ::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

QByteArray RawPeer::read(qsizetype count, int timeoutMs)
{
    QByteArray result;
    QElapsedTimer clock;
    clock.start();
    while (result.size() < count && clock.elapsed() < timeoutMs) {
        pollfd entry { m_fd, POLLIN, 0 };
        if (::poll(&entry, 1, int(timeoutMs - clock.elapsed())) <= 0)
            break;
        char buffer[4096];
        // Asks only for what is still missing, so later bytes stay in the socket for the next
        // read.
        const ssize_t n = ::recv(m_fd, buffer, size_t(qMin<qsizetype>(sizeof buffer, count - result.size())), 0);
        if (n <= 0)
            break;
        result.append(buffer, n);
    }
    return result;
}

qint64 RawPeer::waitForClose(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        pollfd entry { m_fd, POLLIN, 0 };
        if (::poll(&entry, 1, int(timeoutMs - clock.elapsed())) <= 0)
            break;
        char buffer[4096];
        // Data that arrives first is dropped; 0 means an orderly close, and a reset counts as
        // closed too.
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno == ECONNRESET))
            return clock.elapsed();
    }
    return -1;
}
