/*
 * Drives HttpTransfer against a local HTTP server that can redirect, send too much or too little,
 * or stall. Each test gets its own folder, server and transfer. A call blocks until the body is
 * complete or the transfer has failed; failure shows as an empty or false result, with the reason
 * in errorString().
 */
#include "updater/HttpTransfer.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/TempHome.h"

#include <QBuffer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class HttpTransferTest : public ::testing::Test {
protected:
    HttpTransferTest()
        : server(home.root())
    {
        TempHome::writeFile(home.root() + "/file.bin", QByteArray(3000, 'a'));
    }

    QUrl url(const QString& path) const { return QUrl(server.baseUrl() + path); }

    // Has to stay ahead of server: members are built in this order, and the server is given this
    // folder's path.
    TempHome home;
    HttpTestServer server;
    HttpTransfer transfer;
    // Far more than the 3000-byte file needs, so a test that passes these limits does not fail
    // because of them.
    TransferLimits limits { 1 << 20, 10s };
};

TEST_F(HttpTransferTest, FetchesTheBodyWithTheUpdatersHeaders)
{
    const auto body = transfer.getBytes(url("file.bin"), limits);
    ASSERT_TRUE(body) << transfer.errorString().toStdString();
    EXPECT_EQ(*body, QByteArray(3000, 'a'));
    EXPECT_EQ(server.lastHeaders().value("accept"), "text/html, */*");
    EXPECT_EQ(server.lastHeaders().value("user-agent"), "Mozilla/3.0 (compatible; Indy Library)");
}

TEST_F(HttpTransferTest, NotFoundIsAFailureAndWritesNothing)
{
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    EXPECT_FALSE(transfer.get(url("missing.bin"), sink, limits));
    EXPECT_TRUE(sink.data().isEmpty());
    EXPECT_FALSE(transfer.errorString().isEmpty());
}

TEST_F(HttpTransferTest, FollowsRedirectsToHttpOnly)
{
    server.redirectTo("/moved.bin", server.baseUrl().toUtf8() + "file.bin");
    EXPECT_TRUE(transfer.getBytes(url("moved.bin"), limits));
    // The target exists on the machine, so a transfer that followed the redirect would succeed and
    // fail this check.
    server.redirectTo("/local.bin", "file:///etc/passwd");
    EXPECT_FALSE(transfer.getBytes(url("local.bin"), limits));
    server.redirectTo("/ftp.bin", "ftp://127.0.0.1/x");
    EXPECT_FALSE(transfer.getBytes(url("ftp.bin"), limits));
}

TEST_F(HttpTransferTest, OnlyHttpAddressesAreFetched)
{
    EXPECT_FALSE(transfer.getBytes(QUrl::fromLocalFile(home.root() + "/file.bin"), limits));
    EXPECT_FALSE(transfer.getBytes(QUrl(), limits));
}

TEST_F(HttpTransferTest, ABodyOverTheCapIsRefusedAnnouncedOrNot)
{
    // A third of the file's 3000 bytes; the message has to name the cap that was exceeded.
    const TransferLimits small { 1000, 10s };
    EXPECT_FALSE(transfer.getBytes(url("file.bin"), small));
    EXPECT_TRUE(transfer.errorString().contains("1000")) << transfer.errorString().toStdString();
    server.setBehaviour("/file.bin", HttpTestServer::Behaviour::OversizedBody);
    server.setPadding(5000);
    // The file's own 3000 bytes would fit here, so the refusal has to come from what the server
    // adds.
    const TransferLimits medium { 5000, 10s };
    EXPECT_FALSE(transfer.getBytes(url("file.bin"), medium));
}

TEST_F(HttpTransferTest, ABodyShorterThanAnnouncedIsAFailure)
{
    server.setBehaviour("/file.bin", HttpTestServer::Behaviour::ShortBody);
    EXPECT_FALSE(transfer.getBytes(url("file.bin"), limits));
}

TEST_F(HttpTransferTest, ADrippingOrSilentServerMeetsTheDeadline)
{
    server.setBehaviour("/file.bin", HttpTestServer::Behaviour::Drip);
    server.setBehaviour("/silent.bin", HttpTestServer::Behaviour::Silent);
    QElapsedTimer clock;
    clock.start();
    // A dripping server keeps sending, so a limit on the silence between two bytes would not end
    // this; the 700 ms have to cover the whole transfer.
    EXPECT_FALSE(transfer.getBytes(url("file.bin"), TransferLimits { 1 << 20, 700ms }));
    EXPECT_FALSE(transfer.getBytes(url("silent.bin"), TransferLimits { 1 << 20, 700ms }));
    // Two deadlines make 1.4 s; the rest is slack for a slow machine.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(transfer.errorString().contains("too long"));
}

TEST_F(HttpTransferTest, ServerThatIsNotThereFailsAtOnce)
{
    // Needed only to avoid the test server itself: port 1 is tried, or 2 should the server have
    // got 1.
    const quint16 port = server.port();
    HttpTransfer other;
    QElapsedTimer clock;
    clock.start();
    // A port nobody listens on: the connection is refused.
    EXPECT_FALSE(other.getBytes(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port == 1 ? 2 : 1)), limits));
    // Half of the 10 s limit, so the failure cannot have come from the deadline.
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace
