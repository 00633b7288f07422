// Peers of another user: only root can start them, so these cases run as root (as CI does)
// and are skipped otherwise. The other user is "nobody", played by a small Python program.

#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstanceProtocol.h"
#include "platform/instance/InstanceServer.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;

// A folder anyone may enter, as a misconfigured system might offer: the user id check must
// hold on its own.
class ForeignUserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as another user";
        // The system's interpreter: one under root's home is out of nobody's reach.
        python = QStandardPaths::findExecutable(QStringLiteral("python3"), { "/usr/bin", "/bin" });
        if (python.isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(folder.isValid());
        ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
    }

    // Runs `script` as nobody, or as ourselves, with `arguments`.
    void startPython(QProcess& process, const char* script, const QStringList& arguments, bool asNobody)
    {
        if (asNobody) {
            process.setChildProcessModifier([] {
                if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    ::_exit(99);
            });
        }
        process.setWorkingDirectory(folder.path());
        process.start(python, QStringList { QStringLiteral("-c"), QString::fromLatin1(script) } + arguments);
        ASSERT_TRUE(process.waitForStarted(5000)) << process.errorString().toStdString();
    }

    QString python;
    QTemporaryDir folder;
};

const char* const kConnectAndRead = R"(
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.settimeout(3)
data = b""
try:
    while True:
        chunk = s.recv(64)
        if not chunk:
            break
        data += chunk
except socket.timeout:
    pass
print("read", data.hex())
)";

TEST_F(ForeignUserTest, ServerClosesOnAnotherUserWithoutAWord)
{
    const QString socketFile = folder.path() + QStringLiteral("/open.socket");
    InstanceServer server;
    ASSERT_TRUE(server.listen(socketFile, QStringLiteral("mirevo")));
    ::chmod(QFile::encodeName(socketFile).constData(), 0666);

    for (const bool asNobody : { true, false }) {
        QProcess peer;
        startPython(peer, kConnectAndRead, { socketFile }, asNobody);
        ASSERT_TRUE(peer.waitForFinished(10000));
        const QByteArray output = peer.readAllStandardOutput().trimmed();
        if (asNobody)
            EXPECT_EQ(output, QByteArray("read")) << peer.readAllStandardError().constData();
        else
            EXPECT_EQ(output, "read " + instanceprotocol::encodeFrame(instanceprotocol::kHello, "mirevo").toHex());
    }
}

const char* const kFakeInstance = R"(
import os, socket, struct, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o666)
s.listen(16)
print("ready", flush=True)
s.settimeout(2)
got = b""
try:
    while True:
        c, _ = s.accept()
        c.settimeout(0.5)
        try:
            c.sendall(struct.pack("<II", 10, 1) + b"mirevo")
            got += c.recv(100)
        except OSError:
            pass
        c.close()
except socket.timeout:
    pass
print("got", got.hex(), flush=True)
)";

TEST_F(ForeignUserTest, ClientGivesNothingToAnotherUsersServer)
{
    const QString socketFile = folder.path() + QStringLiteral("/fake.socket");
    QProcess fake;
    startPython(fake, kFakeInstance, { socketFile }, true);
    ASSERT_TRUE(fake.waitForReadyRead(5000));
    ASSERT_EQ(fake.readLine().trimmed(), QByteArray("ready"));

    const InstanceClient client(socketFile, QStringLiteral("mirevo"));
    EXPECT_FALSE(client.forwardPath(QStringLiteral("/secret/picture.jpg")));
    EXPECT_FALSE(client.sendMessage(1025));
    ASSERT_TRUE(fake.waitForFinished(10000));
    EXPECT_EQ(fake.readAllStandardOutput().trimmed(), QByteArray("got"));
    EXPECT_TRUE(QFile::exists(socketFile)); // not ours to remove
}

} // namespace
