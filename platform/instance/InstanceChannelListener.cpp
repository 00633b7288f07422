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

// One peer: hello out, one frame in, an acknowledgement (or for a request, the reply) out.
// Any fault, or the deadline, ends it without an answer.
class ChannelConnection : public QObject {
public:
    // A request passes its connection, to be answered through sendReply(); a message
    // answered already passes nullptr.
    using Deliver = std::function<void(ChannelConnection* connection, int number, const QString& path)>;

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

    void sendReply(const QByteArray& payload)
    {
        if (!m_dropped) // the deadline may have passed while the main thread made the reply
            send(encodeFrame(kReply, payload));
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
        if (carriesText(frame.number)) {
            const auto decoded = decodePath(frame.payload);
            if (!decoded)
                return drop();
            path = *decoded;
        } else if (!frame.payload.isEmpty()) {
            return drop();
        }
        m_answered = true;
        if (frame.number == kStatus) {
            // Answered by sendReply() once the main thread has made the text.
            m_deliver(this, int(frame.number), path);
            return;
        }
        // The acknowledgement leaves before the main thread hears of the message: a receiver
        // that ends the program on it must not take the answer down with it.
        send(encodeFrame(kAck));
        m_deliver(nullptr, int(frame.number), path);
    }

    void send(const QByteArray& frame)
    {
        m_socket->write(frame);
        m_socket->flush();
        // The peer closes after reading the answer; "disconnected" then ends us.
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
        [this](ChannelConnection* waiting, int number, const QString& path) {
            quint64 ticket = 0;
            if (waiting) {
                ticket = ++m_lastTicket;
                m_waiting.emplace(ticket, waiting);
                connect(waiting, &QObject::destroyed, this, [this, ticket] { m_waiting.erase(ticket); });
            }
            emit received(number, path, ticket);
        },
        this);
    connect(connection, &QObject::destroyed, this, [this] { --m_openConnections; });
}

void InstanceChannelListener::reply(quint64 ticket, const QByteArray& payload)
{
    const auto waiting = m_waiting.find(ticket);
    if (waiting == m_waiting.end())
        return;
    auto* connection = static_cast<ChannelConnection*>(waiting->second);
    m_waiting.erase(waiting);
    connection->sendReply(payload);
}
