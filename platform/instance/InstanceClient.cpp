/*
 * Carries one message per connection from a starting process to the running instance and reports
 * whether it was taken. The public senders check their payload or number and hand over to
 * deliver(), which repeats attempt() until it is settled or time runs out. Each attempt opens its
 * own ClientSocket, checks the peer's user, reads the hello, writes one frame and waits for the
 * answer. The steps of an attempt share one deadline, so a slow hello leaves less time for the
 * answer.
 */
#include "platform/instance/InstanceClient.h"

#include "platform/instance/InstanceProtocol.h"
#include "platform/instance/SocketAddress.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace instanceprotocol;

namespace {

// A connected socket with blocking-free reads and writes bounded by one deadline.
class ClientSocket {
public:
    explicit ClientSocket(const QString& path)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        const SocketAddress address(path);
        if (m_fd < 0 || !address.isValid())
            return;
        int rc;
        // A signal can interrupt connect(), which says nothing about the server, so the call is
        // repeated.
        do
            rc = ::connect(m_fd, address.address(), address.size());
        while (rc != 0 && errno == EINTR);
        m_connected = rc == 0;
    }
    ~ClientSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    bool isConnected() const { return m_connected; }
    int descriptor() const { return m_fd; }

    bool writeAll(const QByteArray& bytes, const QDeadlineTimer& deadline)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            // send() may take only part of the frame. Each round waits for room again under the
            // same deadline and goes on at `done`.
            if (!waitFor(POLLOUT, deadline))
                return false;
            // Without MSG_NOSIGNAL a server that has closed its end would raise SIGPIPE, which by
            // default ends the process; this way send() just fails.
            const ssize_t n = ::send(m_fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL);
            if (n < 0 && errno != EINTR && errno != EAGAIN)
                return false;
            if (n > 0)
                done += n;
        }
        return true;
    }

    std::optional<Frame> readFrame(const QDeadlineTimer& deadline, std::uint32_t maxPayload = kMaxPayload)
    {
        FrameReader reader(maxPayload);
        while (reader.state() == FrameReader::State::NeedMore) {
            if (!waitFor(POLLIN, deadline))
                return std::nullopt;
            // Asking for no more than bytesWanted() keeps feed() from seeing surplus bytes, which
            // it treats as invalid. A kAck frame thus arrives in at least two reads: 4 bytes of
            // length, then 4 of number.
            QByteArray chunk(reader.bytesWanted(), Qt::Uninitialized);
            const ssize_t n = ::recv(m_fd, chunk.data(), size_t(chunk.size()), 0);
            // Zero means the server closed before the frame was whole.
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
                return std::nullopt;
            if (n > 0)
                reader.feed(chunk.left(n));
        }
        if (reader.state() != FrameReader::State::Complete)
            return std::nullopt;
        return reader.frame();
    }

private:
    bool waitFor(short events, const QDeadlineTimer& deadline)
    {
        pollfd entry { m_fd, events, 0 };
        for (;;) {
            // Taken anew in each round, so that repeated signals cannot stretch the wait past the
            // deadline.
            const qint64 left = deadline.remainingTime();
            if (left == 0)
                return false;
            const int rc = ::poll(&entry, 1, int(left));
            // Errors and hang-ups also count as ready here; the send() or recv() that follows
            // finds out which it was.
            if (rc > 0)
                return true;
            if (rc == 0 || errno != EINTR)
                return false;
        }
    }

    int m_fd;
    bool m_connected = false;
};

} // namespace

InstanceClient::InstanceClient(QString socketFile, QString ownExecutableName)
    : m_socketFile(std::move(socketFile))
    , m_ownExecutableName(std::move(ownExecutableName))
{
}

bool InstanceClient::forwardPath(const QString& path) const
{
    const QByteArray payload = path.toUtf8();
    if (payload.size() > qsizetype(kMaxPayload))
        return false;
    return deliver(int(kCopyData), payload, true);
}

bool InstanceClient::sendMessage(int number) const
{
    // The kinds refused here have methods of their own: 74 and 2009 need a text, and 2008 is
    // answered with kReply, where this path waits for kAck.
    if (number < 0 || carriesText(std::uint32_t(number)) || number == int(kStatus)
        || !isClientMessage(std::uint32_t(number)))
        return false;
    return deliver(number, QByteArray(), false);
}

bool InstanceClient::nextOnScreen(const QString& screenName) const
{
    const QByteArray payload = screenName.toUtf8();
    if (payload.size() > qsizetype(kMaxPayload))
        return false;
    return deliver(int(kNextPictureOnScreen), payload, false);
}

bool InstanceClient::isListening() const
{
    const ClientSocket socket(m_socketFile);
    const auto serverUser = socket.isConnected() ? peerUserId(socket.descriptor()) : std::nullopt;
    return serverUser && *serverUser == ::geteuid();
}

std::optional<QString> InstanceClient::requestStatus() const
{
    QByteArray reply;
    if (!deliver(int(kStatus), QByteArray(), false, &reply))
        return std::nullopt;
    return decodePath(reply);
}

bool InstanceClient::deliver(int number, const QByteArray& payload, bool recogniseName, QByteArray* reply) const
{
    const QDeadlineTimer total(kTotalTimeoutMs);
    for (int attempts = 1;; ++attempts) {
        // The last attempts get only what is left of the total: with 300 ms remaining, a verb
        // waits 300 ms, not 1000.
        const QDeadlineTimer deadline(qMin<qint64>(reply ? kStatusTimeoutMs : kReplyTimeoutMs, total.remainingTime()));
        switch (attempt(number, payload, recogniseName, deadline, reply)) {
        case Attempt::Delivered:
            return true;
        case Attempt::GiveUp:
            return false;
        case Attempt::TryAgain:
            break;
        }
        const bool patient
            = isVerb(std::uint32_t(number)) || number == int(kStatus) || number == int(kNextPictureOnScreen);
        // When each attempt fails at once, a path gives up on the 11th, after ten pauses or about
        // 100 ms. No pause is begun that would use up the remaining time.
        if ((!patient && attempts >= kMaxAttempts) || total.remainingTime() <= kPauseMs)
            return false;
        QThread::msleep(kPauseMs);
    }
}

InstanceClient::Attempt InstanceClient::attempt(
    int number, const QByteArray& payload, bool recogniseName, const QDeadlineTimer& deadline, QByteArray* reply) const
{
    ClientSocket socket(m_socketFile);
    if (!socket.isConnected())
        return Attempt::TryAgain;
    const auto serverUser = peerUserId(socket.descriptor());
    if (!serverUser || *serverUser != ::geteuid())
        return Attempt::TryAgain;
    const auto hello = socket.readFrame(deadline);
    if (!hello || hello->number != kHello)
        return Attempt::TryAgain;
    if (recogniseName) {
        const auto announced = decodePath(hello->payload);
        if (!announced || asciiLower(*announced) != asciiLower(m_ownExecutableName))
            return Attempt::TryAgain;
    }
    // A failed write means the frame did not go out whole, so a FrameReader at the other end
    // cannot complete it and trying again does not deliver it twice.
    if (!socket.writeAll(encodeFrame(std::uint32_t(number), payload), deadline))
        return Attempt::TryAgain;
    // Once the message is out, a missing answer is not retried: the instance may already
    // hold the path, and a path must not arrive twice.
    if (reply) {
        const auto answer = socket.readFrame(deadline, kMaxReplyPayload);
        if (!answer || answer->number != kReply)
            return Attempt::GiveUp;
        *reply = answer->payload;
        return Attempt::Delivered;
    }
    const auto ack = socket.readFrame(deadline);
    return ack && ack->number == kAck ? Attempt::Delivered : Attempt::GiveUp;
}
