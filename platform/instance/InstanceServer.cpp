/*
 * Owns the listening socket and its file, and turns the messages of the channel into signals. The
 * accepting and reading happen in a listener on m_thread; its received() signal is queued to this
 * object's thread, where receive() either emits the message or keeps it until startDelivery(). A
 * status request goes the other way again, its text posted back to the listener under the ticket.
 * stop() ends the thread before it removes the socket file.
 */
#include "platform/instance/InstanceServer.h"

#include "platform/PlatformLog.h"
#include "platform/instance/InstanceChannelListener.h"
#include "platform/instance/InstanceProtocol.h"
#include "platform/instance/SocketAddress.h"

#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

InstanceServer::InstanceServer(QObject* parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("InstanceChannel"));
}

InstanceServer::~InstanceServer()
{
    // Destroying a QThread that is still running aborts the program, so the thread must have ended
    // before the members go.
    stop();
}

bool InstanceServer::listen(const QString& socketFile, const QString& announcedName)
{
    if (isListening())
        return false;
    const QByteArray path = QFile::encodeName(socketFile);
    const SocketAddress address(socketFile);
    if (!address.isValid())
        return false;

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // A socket left by a killed instance refuses connections and blocks bind(); the lock
    // makes it ours to replace.
    ::unlink(path.constData());
    struct stat info { };
    // No client can connect before listen(), so the file already has mode 0600 by then. lstat()
    // notes its identity for stop().
    if (::bind(fd, address.address(), address.size()) != 0 || ::chmod(path.constData(), 0600) != 0
        || ::lstat(path.constData(), &info) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_socketFile = socketFile;
    m_socketDevice = info.st_dev;
    m_socketInode = info.st_ino;

    auto* listener = m_listener = new InstanceChannelListener(fd,
        instanceprotocol::encodeFrame(instanceprotocol::kHello, announcedName.toUtf8()), kConnectionDeadlineMs,
        kMaxConnections);
    listener->moveToThread(&m_thread);
    connect(&m_thread, &QThread::started, listener, &InstanceChannelListener::start);
    connect(&m_thread, &QThread::finished, listener, &QObject::deleteLater);
    // Queued, so that receive() touches m_pending and m_delivering on this object's thread only
    // and they need no mutex.
    connect(listener, &InstanceChannelListener::received, this, &InstanceServer::receive, Qt::QueuedConnection);
    m_thread.start();
    return true;
}

void InstanceServer::startDelivery()
{
    m_delivering = true;
    // The list is moved out first, so slots that call back into this object cannot disturb the
    // loop.
    const auto pending = std::exchange(m_pending, {});
    for (const Message& message : pending)
        emitMessage(message);
}

void InstanceServer::deliverLocally(int number, const QString& path)
{
    receive(number, path, 0);
}

void InstanceServer::receive(int number, const QString& path, quint64 ticket)
{
    if (m_delivering) {
        emitMessage({ number, path, ticket });
    } else if (m_pending.size() < size_t(kMaxPending)) {
        m_pending.push_back({ number, path, ticket });
    } else if (!std::exchange(m_warnedFull, true)) {
        // The flag is set by the first drop, so a flood of messages logs one warning.
        qCWarning(lcPlatform) << "More than" << kMaxPending
                              << "messages wait for the main window; later ones are dropped";
    }
}

void InstanceServer::emitMessage(const Message& message)
{
    using namespace instanceprotocol;
    if (message.number == int(kStatus)) {
        // Ticket 0 comes from deliverLocally(), for example, and has no connection to answer.
        if (message.ticket == 0 || !m_listener)
            return;
        const QByteArray text = boundedUtf8(m_statusReport ? m_statusReport() : QString(), kMaxReplyPayload);
        // Posted to the listener's thread; dropped there if the listener has gone meanwhile.
        QMetaObject::invokeMethod(
            m_listener, [listener = m_listener, ticket = message.ticket, text] { listener->reply(ticket, text); },
            Qt::QueuedConnection);
    } else if (message.number == int(kCopyData)) {
        emit copyDataReceived(message.path);
    } else if (message.number == int(kNextPictureOnScreen)) {
        emit nextOnScreenReceived(message.path);
    } else {
        emit messageReceived(message.number);
    }
}

void InstanceServer::stop()
{
    if (!isListening())
        return;
    // quit() ends the event loop; wait() must come before the pointer is cleared, as the listener
    // lives until the thread has finished.
    m_thread.quit();
    m_thread.wait(); // the listener, which owns the descriptor, is deleted on the way out
    m_listener = nullptr;
    m_listenFd = -1;
    // Only our own socket file goes; a file that replaced it is someone else's.
    const QByteArray path = QFile::encodeName(m_socketFile);
    struct stat info { };
    // The name alone proves nothing; device and inode together tell whether it is still the file
    // that listen() bound.
    if (::lstat(path.constData(), &info) == 0 && info.st_dev == m_socketDevice && info.st_ino == m_socketInode)
        ::unlink(path.constData());
}
