#include "platform/instance/InstanceChannelListener.h"

#include "platform/instance/InstanceProtocol.h"

#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace instanceprotocol;

// One peer: hello out, one frame in, an acknowledgement out. Any fault, or the deadline,
// ends it without an answer.
class ChannelConnection : public QObject {
public:
    using Deliver = std::function<void(int number, const QString& path)>;

    ChannelConnection(int fd, const QByteArray& helloFrame, int deadlineMs, Deliver deliver, QObject* parent)
        : QObject(parent)
        , m_socket(new QLocalSocket(this))
        , m_deliver(std::move(deliver))
    {
        // Qt never buffers more than one frame of ours.
        m_socket->setReadBufferSize(kHeaderSize + kMaxPayload);
        if (!m_socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
            ::close(fd);
            drop();
            return;
        }
        connect(m_socket, &QLocalSocket::readyRead, this, &ChannelConnection::readFrame);
        connect(m_socket, &QLocalSocket::disconnected, this, &ChannelConnection::drop);
        connect(m_socket, &QLocalSocket::errorOccurred, this, &ChannelConnection::drop);
        QTimer::singleShot(deadlineMs, this, &ChannelConnection::drop);
        m_socket->write(helloFrame);
    }

private:
    void readFrame()
    {
        while (m_reader.state() == FrameReader::State::NeedMore && m_socket->bytesAvailable() > 0)
            m_reader.feed(m_socket->read(qMin(m_reader.bytesWanted(), m_socket->bytesAvailable())));
        if (m_reader.state() == FrameReader::State::Invalid)
            return drop();
        if (m_reader.state() == FrameReader::State::Complete && !m_answered)
            answer(m_reader.frame());
    }

    void answer(const Frame& frame)
    {
        if (!isClientMessage(frame.number))
            return drop();
        QString path;
        if (frame.number == kCopyData) {
            const auto decoded = decodePath(frame.payload);
            if (!decoded)
                return drop();
            path = *decoded;
        } else if (!frame.payload.isEmpty()) {
            return drop();
        }
        m_answered = true;
        // The acknowledgement leaves before the main thread hears of the message: a receiver
        // that ends the program on it must not take the answer down with it.
        m_socket->write(encodeFrame(kAck));
        m_socket->flush();
        m_deliver(int(frame.number), path);
        // The peer closes after reading the acknowledgement; "disconnected" then ends us.
        m_socket->disconnectFromServer();
    }

    void drop()
    {
        if (m_dropped)
            return;
        m_dropped = true;
        m_socket->abort();
        deleteLater();
    }

    QLocalSocket* m_socket;
    Deliver m_deliver;
    FrameReader m_reader;
    bool m_answered = false;
    bool m_dropped = false;
};

} // namespace

InstanceChannelListener::InstanceChannelListener(
    int listenFd, QByteArray helloFrame, int deadlineMs, int maxConnections)
    : m_listenFd(listenFd)
    , m_helloFrame(std::move(helloFrame))
    , m_deadlineMs(deadlineMs)
    , m_maxConnections(maxConnections)
{
}

InstanceChannelListener::~InstanceChannelListener()
{
    delete m_notifier;
    ::close(m_listenFd);
}

void InstanceChannelListener::start()
{
    m_notifier = new QSocketNotifier(m_listenFd, QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceChannelListener::acceptPending);
    // Peers that connected before the thread ran are waiting in the backlog.
    acceptPending();
}

void InstanceChannelListener::acceptPending()
{
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return; // EAGAIN: the backlog is empty
        }
        serve(fd);
    }
}

void InstanceChannelListener::serve(int connectionFd)
{
    const auto peer = peerUserId(connectionFd);
    if (!peer || *peer != ::geteuid() || m_openConnections >= m_maxConnections) {
        ::close(connectionFd);
        return;
    }
    ++m_openConnections;
    auto* connection = new ChannelConnection(
        connectionFd, m_helloFrame, m_deadlineMs,
        [this](int number, const QString& path) { emit received(number, path); }, this);
    connect(connection, &QObject::destroyed, this, [this] { --m_openConnections; });
}
