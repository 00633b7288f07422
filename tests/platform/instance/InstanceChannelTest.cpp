/*
 * Runs an InstanceServer on a real Unix socket, with InstanceClient as the regular peer and
 * RawPeer for hand-made bytes. The server answers clients without help from the main thread, but
 * what it accepts waits in a queue until startDelivery has been called and the main thread handles
 * events. So a test checks the client's result first, then processes events, then looks at what
 * was recorded. A status reply is made on the main thread, so a client asking for one must run on
 * another thread.
 */
#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceProtocol.h"
#include "platform/instance/InstanceServer.h"
#include "tests/platform/instance/RawPeer.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QtEndian>

#include <cstring>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace instanceprotocol;

// Six letters, so the greeting is 14 bytes: four of length, four of number and the name. The reads
// of 14 bytes below depend on this.
const QString kServerName = QStringLiteral("mirevo");

// A listening server on a temporary socket, recording what it delivers.
class InstanceChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen(socketFile, kServerName));
        QObject::connect(&server, &InstanceServer::copyDataReceived, [this](const QString& path) { paths << path; });
        QObject::connect(&server, &InstanceServer::messageReceived, [this](int number) { messages << number; });
        // Comes after the connections because it hands over waiting messages at once, and a signal
        // without a receiver is lost.
        server.startDelivery();
    }

    // Lets queued deliveries reach the main thread until `done` holds or a second passes.
    template <typename Done> bool processUntil(Done done)
    {
        QDeadlineTimer deadline(1000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Asks once more, so a condition met in the last round still counts. `done` may therefore
        // run again after it has held and must bear that.
        return done();
    }
    // For tests that expect nothing to arrive: there is no condition to wait for, so events are
    // processed for a fixed 100 ms.
    void settle()
    {
        QDeadlineTimer deadline(100);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // ownName is what the client compares with the name in the server's greeting; the default
    // matches.
    InstanceClient client(const QString& ownName = kServerName) const { return InstanceClient(socketFile, ownName); }

    // Must stay first: socketFile is built from it, and the server, destroyed earlier, removes its
    // socket while the folder is still in place.
    TempHome home;
    QString socketFile = home.runtimeDir() + "/test.socket";
    InstanceServer server;
    QStringList paths;
    QList<int> messages;
};

TEST_F(InstanceChannelTest, ForwardsAPathToARecognisedInstance)
{
    // True means that the server has taken the path, not that the receiver has seen it: no events
    // have been processed yet.
    EXPECT_TRUE(client().forwardPath(QStringLiteral("/home/u/Bilder/Straße 1.jpg")));
    ASSERT_TRUE(processUntil([&] { return !paths.isEmpty(); }));
    EXPECT_EQ(paths, QStringList { QStringLiteral("/home/u/Bilder/Straße 1.jpg") });
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(InstanceChannelTest, RecognitionIgnoresAsciiCaseOnly)
{
    EXPECT_TRUE(client(QStringLiteral("MIREVO")).forwardPath(QStringLiteral("/a.jpg")));
    ASSERT_TRUE(processUntil([&] { return paths.size() == 1; }));
}

TEST_F(InstanceChannelTest, CopyUnderAnotherNameIsNotRecognised)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(client(QStringLiteral("mirevo-copy")).forwardPath(QStringLiteral("/a.jpg")));
    // Eleven attempts with ten pauses of ten milliseconds, then the path is dropped.
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_LT(clock.elapsed(), 1000);
    // Deliveries are queued, so the empty list proves something only after events have had time to
    // run.
    settle();
    EXPECT_TRUE(paths.isEmpty());
}

TEST_F(InstanceChannelTest, MessagesComeFromAnyExecutableOfTheUser)
{
    // The name does not match the server's, which would stop a path but must not stop a message.
    for (const int number : { 1025, 1026, 1027, 1028 })
        EXPECT_TRUE(client(QStringLiteral("some-tool")).sendMessage(number)) << number;
    ASSERT_TRUE(processUntil([&] { return messages.size() == 4; }));
    EXPECT_EQ(messages, (QList<int> { 1025, 1026, 1027, 1028 }));
    EXPECT_TRUE(paths.isEmpty());
}

TEST_F(InstanceChannelTest, ClientSendsNoOtherNumbers)
{
    // Includes the neighbours of the accepted numbers: 1024 and 1029 around 1025 to 1028, and 2000
    // and 2008 around 2001 to 2007.
    for (const int number : { -1, 0, 74, 1024, 1029, 2000, 2008, 2009 })
        EXPECT_FALSE(client().sendMessage(number)) << number;
}

TEST_F(InstanceChannelTest, VerbsArriveInOrderFromAnyExecutableOfTheUser)
{
    // Deliberately not in numeric order, so a list that was sorted on the way would not pass.
    for (const std::uint32_t number : { kNextPicture, kPause, kOpenManager, kOpenOptions, kPreviousPicture })
        EXPECT_TRUE(client(QStringLiteral("some-tool")).sendMessage(int(number))) << number;
    ASSERT_TRUE(processUntil([&] { return messages.size() == 5; }));
    EXPECT_EQ(messages, (QList<int> { 2001, 2003, 2006, 2007, 2002 }));
}

TEST_F(InstanceChannelTest, AVerbWaitsForAFreeConnectionWhereAPathGivesUp)
{
    std::vector<std::unique_ptr<RawPeer>> busy;
    // connect() can succeed while a peer is still in the listen queue. Only the greeting shows
    // that the server has given it one of its connections.
    for (int i = 0; i < InstanceServer::kMaxConnections; ++i) {
        busy.push_back(std::make_unique<RawPeer>(socketFile));
        ASSERT_EQ(busy.back()->read(14, 1000).size(), 14); // greeted: it holds a connection
    }
    EXPECT_FALSE(client().forwardPath(QStringLiteral("/a.jpg"))); // eleven attempts, all turned away
    // sendMessage blocks while it waits for a connection, and this thread has to free one, so the
    // call needs a thread of its own.
    auto verb = std::async(std::launch::async, [this] { return client().sendMessage(int(kNextPicture)); });
    // Well beyond the roughly 100 ms after which a path is given up, so a verb with the same
    // patience would fail here.
    QThread::msleep(300);
    // Destroying the peers closes their sockets, which lets the waiting verb in.
    busy.clear();
    // A wait of zero only looks at the future, so the loop goes on processing events.
    ASSERT_TRUE(processUntil([&] { return verb.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_TRUE(verb.get());
    ASSERT_TRUE(processUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QList<int> { 2001 });
    EXPECT_TRUE(paths.isEmpty());
}

// The client waits for its answer, so it runs beside the main thread that makes it.
TEST_F(InstanceChannelTest, StatusIsMadeByTheMainThreadInTurnWithTheMessages)
{
    // The count is taken when the report is made. "seen: 2" therefore shows that both earlier
    // messages had been delivered by then; a report made on arrival could have said less.
    server.setStatusReport([this] { return QStringLiteral("seen: %1\n").arg(messages.size()); });
    auto answer = std::async(std::launch::async, [this] {
        client(QStringLiteral("some-tool")).sendMessage(int(kNextPicture));
        client(QStringLiteral("some-tool")).sendMessage(int(kPreviousPicture));
        return client(QStringLiteral("some-tool")).requestStatus();
    });
    ASSERT_TRUE(processUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(answer.get(), QStringLiteral("seen: 2\n"));
    EXPECT_EQ(messages, (QList<int> { 2001, 2002 }));
}

TEST_F(InstanceChannelTest, StatusReplyIsBoundedAndEmptyWithoutAReport)
{
    const auto ask = [this] {
        auto answer = std::async(std::launch::async, [this] { return client().requestStatus(); });
        // The result is not checked: if time runs out, get() still waits until the client itself
        // gives up.
        processUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return answer.get();
    };
    // A null and an empty QString compare equal, so this does not tell an empty reply from a
    // failed request.
    EXPECT_EQ(ask(), QString());
    // Ten characters too many are cut off, and the rest is still sent. Each 'x' is one byte, so
    // characters and bytes count alike.
    server.setStatusReport([] { return QString(kMaxReplyPayload + 10, QLatin1Char('x')); });
    EXPECT_EQ(ask(), QString(kMaxReplyPayload, QLatin1Char('x')));
}

TEST_F(InstanceChannelTest, StatusReplyIsAFrameOfItsOwn)
{
    server.setStatusReport([] { return QStringLiteral("paused: no\n"); });
    RawPeer peer(socketFile);
    ASSERT_TRUE(peer.isConnected());
    // Takes the greeting off the stream, so that the next bytes read belong to the answer.
    peer.read(14, 1000);
    peer.send(encodeFrame(kStatus));
    const QByteArray expected = encodeFrame(kReply, "paused: no\n");
    QByteArray reply;
    // Short reads of 10 ms alternate with event processing, because this same thread has to make
    // the report. Each read asks only for the bytes still missing, so the extra call at the end of
    // processUntil asks for none and the size still fits.
    ASSERT_TRUE(processUntil(
        [&] { return (reply += peer.read(expected.size() - reply.size(), 10)).size() == expected.size(); }));
    EXPECT_EQ(reply, expected);
    EXPECT_GE(peer.waitForClose(1000), 0);
}

// A status asked while the window is still being built waits for it; a peer that gave up by
// then is not answered, and nothing else suffers.
TEST(InstanceChannelDeliveryTest, StatusForAPeerThatLeftIsDropped)
{
    TempHome home;
    const QString socketFile = home.runtimeDir() + "/status.socket";
    InstanceServer server;
    ASSERT_TRUE(server.listen(socketFile, kServerName));
    int reports = 0;
    server.setStatusReport([&reports] {
        ++reports;
        return QStringLiteral("paused: no\n");
    });
    {
        // The inner block closes this peer before delivery starts, while its request is still
        // waiting.
        RawPeer peer(socketFile);
        ASSERT_TRUE(peer.isConnected());
        peer.read(14, 1000);
        peer.send(encodeFrame(kStatus));
        // The request stays unanswered, since delivery has not started.
        EXPECT_EQ(peer.read(8, 300), QByteArray());
    }
    QDeadlineTimer wait(300);
    while (!wait.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    server.startDelivery();
    // The report is still made for the peer that left, and within startDelivery itself; only the
    // reply has nowhere to go.
    EXPECT_EQ(reports, 1);
    QDeadlineTimer settle(200);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(InstanceClient(socketFile, kServerName).forwardPath(QStringLiteral("/after.jpg")));
}

// A path is the user's text, every character of it: none is taken for a byte-order mark, a
// blank to trim or a line end.
TEST_F(InstanceChannelTest, EveryCharacterOfAPathArrives)
{
    // Built from characters: QString::fromUtf8() itself drops a leading U+FEFF.
    const QString bom(QChar(0xFEFF));
    // The comparison is by code unit. An "e" followed by a combining accent must not be merged
    // into one character, and the emoji, four bytes in UTF-8, must come back as its surrogate
    // pair. The mark on its own must not turn into an empty path.
    const QStringList odd = {
        bom + QStringLiteral("/bom-first.jpg"),
        bom + bom,
        bom,
        QStringLiteral("/in/the") + bom + QStringLiteral("middle.jpg"),
        QString(QChar(0xFFFE)) + QStringLiteral("/reversed-bom.jpg"),
        QStringLiteral(" /leading and trailing blanks.jpg "),
        QStringLiteral("/line\nbreaks\r\n.jpg"),
        QStringLiteral("/tab\tand\x01control.jpg"),
        QString::fromUtf8("/no-break\xC2\xA0space.jpg\xC2\xA0"),
        QString::fromUtf8("/zero\xE2\x80\x8Bwidth\xE2\x80\x8D"
                          "joiner.jpg"),
        QString::fromUtf8("/\xE2\x80\xAEright-to-left.jpg"),
        QString::fromUtf8("/e\xCC\x81-combining.jpg"),
        QString::fromUtf8("/\xF0\x9F\x96\xBC emoji.jpg"),
        QStringLiteral("C:\\Windows\\style.jpg"),
    };
    for (const QString& path : odd)
        EXPECT_TRUE(client().forwardPath(path)) << path.toStdString();
    ASSERT_TRUE(processUntil([&] { return paths.size() == odd.size(); }));
    EXPECT_EQ(paths, odd);
}

TEST_F(InstanceChannelTest, EmptyPathIsForwardedLikeAnyOther)
{
    EXPECT_TRUE(client().forwardPath(QString()));
    // Waits for the number of entries, because an empty path cannot be told from none by its text.
    ASSERT_TRUE(processUntil([&] { return paths.size() == 1; }));
    EXPECT_EQ(paths.first(), QString());
}

TEST_F(InstanceChannelTest, ServerGreetsWithItsExecutableName)
{
    RawPeer peer(socketFile);
    ASSERT_TRUE(peer.isConnected());
    const QByteArray hello = encodeFrame(kHello, "mirevo");
    EXPECT_EQ(peer.read(hello.size(), 1000), hello);
}

TEST_F(InstanceChannelTest, GarbageIsDroppedAndTheNextClientIsServed)
{
    RawPeer peer(socketFile);
    ASSERT_TRUE(peer.isConnected());
    peer.read(14, 1000);
    // The server reads the first four bytes, "GET ", as a little-endian length: 0x20544547, more
    // than 500 million.
    peer.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_GE(peer.waitForClose(1500), 0);
    EXPECT_TRUE(client().forwardPath(QStringLiteral("/next.jpg")));
    ASSERT_TRUE(processUntil([&] { return paths.size() == 1; }));
    EXPECT_EQ(paths, QStringList { QStringLiteral("/next.jpg") });
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(InstanceChannelTest, HugeLengthIsDroppedAtOnce)
{
    RawPeer peer(socketFile);
    ASSERT_TRUE(peer.isConnected());
    QByteArray huge(4, Qt::Uninitialized);
    // Only the length is sent, with no number or payload after it. The value is so near the top of
    // 32 bits that adding 16 wraps to 0, so a limit check that adds first could be fooled.
    qToLittleEndian<std::uint32_t>(0xFFFFFFF0u, huge.data());
    peer.send(huge);
    const qint64 closedAfter = peer.waitForClose(1500);
    EXPECT_GE(closedAfter, 0);
    EXPECT_LT(closedAfter, 1000); // judged on the length, not on a timeout
    EXPECT_TRUE(client().forwardPath(QStringLiteral("/next.jpg")));
    ASSERT_TRUE(processUntil([&] { return paths.size() == 1; }));
}

TEST_F(InstanceChannelTest, OversizedPathIsDroppedAndNotAnswered)
{
    RawPeer peer(socketFile);
    ASSERT_TRUE(peer.isConnected());
    peer.read(14, 1000);
    // One byte over the limit, sent raw to test the server's own check. The client call below
    // shows that a sender of such a path is told false.
    peer.send(encodeFrame(kCopyData, QByteArray(kMaxPayload + 1, 'a')));
    EXPECT_GE(peer.waitForClose(1500), 0);
    EXPECT_FALSE(client().forwardPath(QString(kMaxPayload + 1, QLatin1Char('a'))));
    settle();
    EXPECT_TRUE(paths.isEmpty());
}

TEST_F(InstanceChannelTest, PathsUpToPathMaxAreForwardedAndLongerOnesRefused)
{
    // Each 'a' is one byte in UTF-8, so the limit of 4096 is met exactly and one more character
    // exceeds it.
    const QString longest(4096, QLatin1Char('a'));
    EXPECT_TRUE(client().forwardPath(longest));
    EXPECT_FALSE(client().forwardPath(longest + QLatin1Char('a')));
    ASSERT_TRUE(processUntil([&] { return !paths.isEmpty(); }));
    // The refused path was sent last, so it gets time to turn up before the list is compared.
    settle();
    EXPECT_EQ(paths, QStringList { longest });
}

TEST_F(InstanceChannelTest, UnknownNumbersBadTextAndStrayPayloadsAreDropped)
{
    // Each frame breaks one rule: a number the server does not take from a peer, a byte 0xFF,
    // which never occurs in UTF-8, or a payload on a number that carries none.
    const QList<QByteArray> frames { encodeFrame(1024), encodeFrame(kHello, "mirevo"), encodeFrame(kAck),
        encodeFrame(kCopyData, "/a\xFF.jpg"), encodeFrame(kUpdatePicList, "x"), encodeFrame(kNextPicture, "x"),
        encodeFrame(kStatus, "x"), encodeFrame(kReply, "x") };
    for (const QByteArray& frame : frames) {
        RawPeer peer(socketFile);
        ASSERT_TRUE(peer.isConnected());
        peer.read(14, 1000);
        peer.send(frame);
        // Eight bytes are a whole frame without payload, so an acknowledgement would show up here.
        EXPECT_EQ(peer.read(8, 1500), QByteArray()) << frame.toHex().constData();
    }
    settle();
    EXPECT_TRUE(paths.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(InstanceChannelTest, SilentPeerIsDroppedAfterTheDeadlineWhileOthersAreServed)
{
    RawPeer silent(socketFile);
    ASSERT_TRUE(silent.isConnected());
    RawPeer halfFrame(socketFile);
    ASSERT_TRUE(halfFrame.isConnected());
    // Ten bytes: the complete header of eight and the first two of the path, "/n". The server
    // knows how much is to come and waits for it in vain.
    halfFrame.send(encodeFrame(kCopyData, "/never.jpg").left(10));

    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(client().forwardPath(QStringLiteral("/meanwhile.jpg")));
    // Far less than the deadline, so the two waiting peers do not hold up the others.
    EXPECT_LT(clock.elapsed(), 500);
    ASSERT_TRUE(processUntil([&] { return paths.size() == 1; }));

    const qint64 closedAfter = silent.waitForClose(InstanceServer::kConnectionDeadlineMs + 1500);
    EXPECT_GE(closedAfter, 0);
    EXPECT_GE(closedAfter + clock.elapsed(), InstanceServer::kConnectionDeadlineMs - 200);
    // This peer connected right after the silent one, so its deadline is due by now as well.
    EXPECT_GE(halfFrame.waitForClose(1000), 0);
    settle();
    EXPECT_EQ(paths, QStringList { QStringLiteral("/meanwhile.jpg") });
}

TEST_F(InstanceChannelTest, SocketIsPrivateAndRemovedWhenTheServerEnds)
{
    struct stat info { };
    // lstat() does not follow links, so a link in place of the socket would fail the type check.
    ASSERT_EQ(::lstat(QFile::encodeName(socketFile).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, mode_t(0600));
    {
        InstanceServer other;
        // 120 characters and the folder exceed the 108 bytes Linux has for a socket address.
        // listen() must fail, not cut the path short.
        EXPECT_FALSE(other.listen(home.runtimeDir() + "/" + QString(120, QLatin1Char('x')), kServerName));
    }
    auto second = std::make_unique<InstanceServer>();
    const QString secondFile = home.runtimeDir() + "/second.socket";
    ASSERT_TRUE(second->listen(secondFile, kServerName));
    second.reset();
    EXPECT_FALSE(QFile::exists(secondFile));
}

TEST_F(InstanceChannelTest, ServerLeavesASocketThatReplacedItsOwn)
{
    auto second = std::make_unique<InstanceServer>();
    const QString secondFile = home.runtimeDir() + "/second.socket";
    ASSERT_TRUE(second->listen(secondFile, kServerName));
    QFile::remove(secondFile);
    // Another file now has the same name. The server may remove only what it made itself, so this
    // content must survive its end.
    TempHome::writeFile(secondFile, "someone else's");
    second.reset();
    EXPECT_EQ(TempHome::readFile(secondFile), "someone else's");
}

TEST(InstanceChannelStaleTest, StaleSocketIsReplacedByTheNextServerButNeverByAClient)
{
    TempHome home;
    const QString socketFile = home.runtimeDir() + "/stale.socket";
    // What a killed instance leaves: a socket file nobody listens on.
    {
        // bind() creates the file, and close() does not remove it. Without listen() a connection
        // is refused.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketFile);
        // No terminator is copied; the zeroed address supplies it as long as the path is shorter
        // than sun_path.
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    EXPECT_FALSE(InstanceClient(socketFile, kServerName).forwardPath(QStringLiteral("/a.jpg")));
    EXPECT_TRUE(QFile::exists(socketFile));

    InstanceServer server;
    // bind() fails while a file has the name, so the server has to clear the stale socket first.
    ASSERT_TRUE(server.listen(socketFile, kServerName));
    QStringList paths;
    QObject::connect(&server, &InstanceServer::copyDataReceived, [&](const QString& path) { paths << path; });
    server.startDelivery();
    EXPECT_TRUE(InstanceClient(socketFile, kServerName).forwardPath(QStringLiteral("/b.jpg")));
    QDeadlineTimer deadline(1000);
    while (paths.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(paths, QStringList { QStringLiteral("/b.jpg") });
}

TEST(InstanceChannelDeliveryTest, MessagesWaitForTheReceiverAndKeepTheirOrder)
{
    TempHome home;
    const QString socketFile = home.runtimeDir() + "/wait.socket";
    InstanceServer server;
    ASSERT_TRUE(server.listen(socketFile, kServerName));
    QStringList events;
    QObject::connect(&server, &InstanceServer::copyDataReceived, [&](const QString& path) { events << path; });
    QObject::connect(&server, &InstanceServer::messageReceived, [&](int number) { events << QString::number(number); });
    // Local messages join the same queue as those from the socket, so this one, being first, must
    // also come out first.
    server.deliverLocally(int(instanceprotocol::kCopyData), QStringLiteral("/own.jpg"));
    EXPECT_TRUE(InstanceClient(socketFile, kServerName).forwardPath(QStringLiteral("/first.jpg")));
    EXPECT_TRUE(InstanceClient(socketFile, kServerName).sendMessage(1025));
    QDeadlineTimer wait(200);
    while (!wait.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(events.isEmpty());

    server.startDelivery();
    // No events are processed in between: startDelivery hands the queue over before it returns.
    // After that, deliverLocally reaches the receiver directly.
    EXPECT_EQ(events, (QStringList { "/own.jpg", "/first.jpg", "1025" }));
    server.deliverLocally(int(instanceprotocol::kCopyData), QStringLiteral("/later.jpg"));
    EXPECT_EQ(events.last(), QStringLiteral("/later.jpg"));
}

TEST(InstanceChannelDeliveryTest, AtMostTenThousandMessagesWaitForTheReceiver)
{
    TempHome home;
    InstanceServer server;
    ASSERT_TRUE(server.listen(home.runtimeDir() + "/full.socket", kServerName));
    int delivered = 0;
    QObject::connect(&server, &InstanceServer::copyDataReceived, [&](const QString&) { ++delivered; });
    // Five more than may wait. The count shows that five are lost, though not which ones.
    for (int i = 0; i < InstanceServer::kMaxPending + 5; ++i)
        server.deliverLocally(int(instanceprotocol::kCopyData), QStringLiteral("/p%1.jpg").arg(i));
    server.startDelivery();
    EXPECT_EQ(delivered, InstanceServer::kMaxPending);
}

} // namespace
