#include "platform/instance/InstanceClient.h"
#include "platform/instance/InstancePaths.h"
#include "shell/uProgramEntry.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kProduct = QStringLiteral("Quorly Wallpaper Tessaly");

TEST(ProgramArgumentsTest, AddFileIsExactAndFirst)
{
    const auto parse = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("/opt/mirevo/Mirevo"));
        return ProgramArguments::parse(arguments);
    };
    EXPECT_FALSE(parse({}).addFile);
    EXPECT_TRUE(parse({ "-addfile", "/a b.jpg", "extra" }).addFile);
    EXPECT_EQ(parse({ "-addfile", "/a b.jpg", "extra" }).path, QStringLiteral("/a b.jpg"));
    EXPECT_TRUE(parse({ "-addfile" }).addFile);
    EXPECT_EQ(parse({ "-addfile" }).path, QString());
    EXPECT_FALSE(parse({ "-AddFile", "/a.jpg" }).addFile);
    EXPECT_FALSE(parse({ "-ADDFILE", "/a.jpg" }).addFile);
    EXPECT_FALSE(parse({ "/a.jpg", "-addfile", "/b.jpg" }).addFile);
    EXPECT_TRUE(parse({ "-addfile", "--next" }).requests.isEmpty()) << "the old form takes the rest as it is";
}

TEST(ProgramArgumentsTest, VerbsBecomeRequestsInTheirOrder)
{
    using Kind = ProgramArguments::Kind;
    const struct {
        QStringList arguments;
        QList<InstanceRequest> requests;
    } cases[] = {
        { {}, {} },
        { { "--next" }, { { 2001, {} } } },
        { { "--previous", "--next" }, { { 2002, {} }, { 2001, {} } } },
        { { "--pause", "--resume", "--toggle-pause" }, { { 2003, {} }, { 2004, {} }, { 2005, {} } } },
        { { "--manager", "--options", "--status" }, { { 2006, {} }, { 2007, {} }, { 2008, {} } } },
        { { "--add", "a.jpg", "/b c.png" }, { { 74, "a.jpg" }, { 74, "/b c.png" } } },
        { { "--next", "--add", "a.jpg", "--status" }, { { 2001, {} }, { 74, "a.jpg" }, { 2008, {} } } },
        { { "--add", "--", "-odd.jpg" }, { { 74, "-odd.jpg" } } },
    };
    for (const auto& c : cases) {
        const ProgramArguments parsed = ProgramArguments::parse(QStringList { "/usr/lib/mirevo/Mirevo" } + c.arguments);
        EXPECT_EQ(parsed.kind, Kind::Start) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.requests, c.requests) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(parsed.addFile);
    }
}

TEST(ProgramArgumentsTest, HelpVersionAndMistakes)
{
    using Kind = ProgramArguments::Kind;
    const struct {
        QStringList arguments;
        Kind kind;
    } cases[] = {
        { { "--help" }, Kind::Help },
        { { "--next", "--help" }, Kind::Help },
        { { "--version" }, Kind::Version },
        { { "--bogus" }, Kind::Invalid },
        { { "-n" }, Kind::Invalid },
        { { "-AddFile", "/a.jpg" }, Kind::Invalid },
        { { "/a.jpg" }, Kind::Invalid },
        { { "--next", "/a.jpg" }, Kind::Invalid },
        { { "--add" }, Kind::Invalid },
        { { "--next=3" }, Kind::Invalid },
    };
    for (const auto& c : cases) {
        const ProgramArguments parsed = ProgramArguments::parse(QStringList { "Mirevo" } + c.arguments);
        EXPECT_EQ(parsed.kind, c.kind) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.error.isEmpty(), c.kind != Kind::Invalid) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(parsed.requests.isEmpty());
    }
    const QString usage = ProgramArguments::usage();
    for (const char* verb : { "--next", "--previous", "--pause", "--resume", "--toggle-pause", "--manager", "--options",
             "--status", "--add FILE...", "--help", "--version" })
        EXPECT_TRUE(usage.contains(QLatin1String(verb))) << verb;
}

TEST(ProgramArgumentsTest, AddedFilesMustBeExistingPictures)
{
    TempHome home;
    const QString picture = testpictures::write(home.root() + "/p.jpg", testpictures::solid({ 4, 3 }, Qt::red), "jpeg");
    const QString png = testpictures::write(home.root() + "/q.png", testpictures::solid({ 4, 3 }, Qt::red), "png");
    const QString text = TempHome::writeFile(home.root() + "/x.jpg", "no picture");
    const QString pictureAsText = TempHome::writeFile(home.root() + "/p.txt", TempHome::readFile(picture));
    ProgramArguments arguments = ProgramArguments::parse({ "Mirevo", "--next", "--add", picture,
        home.root() + "/missing.jpg", home.root(), text, pictureAsText, png, "--status" });
    const QStringList refused = CheckAddedFiles(arguments);
    ASSERT_EQ(refused.size(), 4);
    EXPECT_TRUE(refused[0].startsWith(home.root() + "/missing.jpg: no such file")) << refused[0].toStdString();
    EXPECT_TRUE(refused[1].startsWith(home.root() + ": is a folder")) << refused[1].toStdString();
    EXPECT_TRUE(refused[2].startsWith(text + ": is not a picture (JPEG, PNG, BMP")) << refused[2].toStdString();
    EXPECT_TRUE(refused[3].startsWith(pictureAsText + ": is not a picture")) << refused[3].toStdString();
    EXPECT_TRUE(arguments.refusedFiles);
    EXPECT_EQ(
        arguments.requests, (QList<InstanceRequest> { { 2001, {} }, { 74, picture }, { 74, png }, { 2008, {} } }));

    // A relative path is made absolute: the instance runs in a folder of its own.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(home.root()));
    ProgramArguments relative = ProgramArguments::parse({ "Mirevo", "--add", "p.jpg" });
    EXPECT_TRUE(CheckAddedFiles(relative).isEmpty());
    QDir::setCurrent(before);
    EXPECT_FALSE(relative.refusedFiles);
    EXPECT_EQ(relative.requests, (QList<InstanceRequest> { { 74, picture } }));
}

// The updater starts Mirevo again with "-updatefailed <version>" after a necessary release
// it could not install.
TEST(ProgramArgumentsTest, UpdateFailedNamesTheReleaseAndIsANormalStart)
{
    const auto parse = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("/opt/mirevo/Mirevo"));
        return ProgramArguments::parse(arguments);
    };
    EXPECT_EQ(parse({ "-updatefailed", "4" }).failedUpdateVersion, 4);
    EXPECT_FALSE(parse({ "-updatefailed", "4" }).addFile);
    EXPECT_EQ(parse({ "-updatefailed" }).failedUpdateVersion, std::nullopt);
    EXPECT_EQ(parse({ "-updatefailed", "four" }).failedUpdateVersion, std::nullopt);
    EXPECT_EQ(parse({ "-UpdateFailed", "4" }).failedUpdateVersion, std::nullopt);
    EXPECT_EQ(parse({ "-addfile", "-updatefailed", "4" }).failedUpdateVersion, std::nullopt);
    EXPECT_EQ(parse({}).failedUpdateVersion, std::nullopt);
}

// Runs copies of instance-probe (the real program entry with a recording main window)
// against a temporary home with its own runtime folder.
class ProgramEntryTest : public ::testing::Test {
protected:
    ~ProgramEntryTest() override
    {
        for (const auto& process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(2000);
            }
        }
    }

    QProcess* start(const QStringList& arguments, const QString& program = probe(), int buildMs = 0)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("INSTANCE_PROBE_LOG"), logFile);
        environment.insert(QStringLiteral("INSTANCE_PROBE_BUILD_MS"), QString::number(buildMs));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(program, arguments);
        process->waitForStarted(5000);
        processes.push_back(std::move(process));
        return processes.back().get();
    }

    static QString probe() { return QCoreApplication::applicationDirPath() + QStringLiteral("/instance-probe"); }

    struct Finished {
        int exitCode = -1;
        QString output;
        QString error;
    };
    // Runs a probe to its end, keeping what it printed.
    Finished runToEnd(const QStringList& arguments)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("INSTANCE_PROBE_LOG"), logFile);
        process.setProcessEnvironment(environment);
        process.start(probe(), arguments);
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "hung: " << arguments.join(' ').toStdString();
        }
        return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError()) };
    }

    QStringList log() const
    {
        return QString::fromUtf8(TempHome::readFile(logFile)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList linesStartingWith(const QString& prefix) const
    {
        return log().filter(QRegularExpression("^" + prefix));
    }

    bool waitForLog(const std::function<bool(const QStringList&)>& done, int timeoutMs = 10000) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!done(log()) && !deadline.hasExpired())
            QThread::msleep(10);
        return done(log());
    }
    bool waitForInstances(int count) const
    {
        return waitForLog([count](const QStringList& lines) {
            return lines.filter(QRegularExpression("^instance ")).size() >= count;
        });
    }

    // Ends the running instance through its own channel, as any process of the user could.
    void quitInstance(QProcess* instance)
    {
        EXPECT_TRUE(InstanceClient(paths.socketFile, QStringLiteral("test")).sendMessage(1027));
        EXPECT_TRUE(instance->waitForFinished(5000));
        EXPECT_EQ(instance->exitCode(), 0);
    }

    TempHome home;
    QString logFile = home.root() + "/probe.log";
    InstancePaths paths = InstancePaths::forUser(kProduct, home.appDataPath());
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(ProgramEntryTest, TwentyAtOnceGiveOneInstanceAndEveryPathOnce)
{
    constexpr int kCount = 20;
    QStringList expected;
    for (int i = 0; i < kCount; ++i) {
        expected << QStringLiteral("path /pictures/%1 picture.jpg").arg(i);
        start({ "-addfile", QStringLiteral("/pictures/%1 picture.jpg").arg(i) });
    }
    ASSERT_TRUE(waitForLog([&](const QStringList& lines) {
        return lines.filter(QRegularExpression("^path ")).size() >= kCount;
    })) << log().join('\n').toStdString();
    const QStringList instances = linesStartingWith("instance ");
    ASSERT_EQ(instances.size(), 1);
    QProcess* instance = nullptr;
    for (const auto& process : processes) {
        if (instances.first() == QStringLiteral("instance %1").arg(process->processId())) {
            instance = process.get();
            continue;
        }
        // Every other process forwarded its path and ended.
        EXPECT_TRUE(process->waitForFinished(3000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->state(), QProcess::Running);
    QStringList received = linesStartingWith("path ");
    received.sort();
    expected.sort();
    EXPECT_EQ(received, expected);
    quitInstance(instance);
}

TEST_F(ProgramEntryTest, SecondStartWithoutArgumentsEndsAtOnceAndChangesNothing)
{
    QProcess* instance = start({});
    const qint64 instancePid = instance->processId();
    ASSERT_TRUE(waitForInstances(1));
    QElapsedTimer clock;
    clock.start();
    QProcess* second = start({});
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(instance->state(), QProcess::Running);
    quitInstance(instance);
    EXPECT_EQ(log(), (QStringList { QStringLiteral("instance %1").arg(instancePid), "message 1027" }));
}

TEST_F(ProgramEntryTest, SecondStartForwardsItsPathAndEndsWithinASecond)
{
    QProcess* instance = start({ "-addfile", "/own.jpg" });
    ASSERT_TRUE(waitForInstances(1));
    QElapsedTimer clock;
    clock.start();
    QProcess* second = start({ "-addfile", "/second.jpg" });
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(waitForLog([](const QStringList& lines) { return lines.contains("path /second.jpg"); }));
    quitInstance(instance);
    EXPECT_EQ(linesStartingWith("path "), (QStringList { "path /own.jpg", "path /second.jpg" }));
}

// "-addfile" in another letter case is an unknown option now: told, and nothing starts.
TEST_F(ProgramEntryTest, MistakesAreToldAndStartNothing)
{
    QProcess* instance = start({});
    ASSERT_TRUE(waitForInstances(1));
    for (const QStringList& arguments : { QStringList { "-AddFile", "/second.jpg" }, QStringList { "--bogus" } }) {
        const Finished second = runToEnd(arguments);
        EXPECT_EQ(second.exitCode, 2);
        EXPECT_TRUE(second.error.contains("Usage: mirevo")) << second.error.toStdString();
        EXPECT_TRUE(second.output.isEmpty());
    }
    quitInstance(instance);
    EXPECT_TRUE(linesStartingWith("path ").isEmpty()) << log().join('\n').toStdString();
    EXPECT_EQ(linesStartingWith("instance ").size(), 1);
}

TEST_F(ProgramEntryTest, VerbsGoToTheRunningInstanceInTheirOrderAndStatusPrintsItsAnswer)
{
    QProcess* instance = start({});
    ASSERT_TRUE(waitForInstances(1));
    const Finished verbs = runToEnd({ "--next", "--pause", "--status" });
    EXPECT_EQ(verbs.exitCode, 0);
    EXPECT_EQ(verbs.output, "messages: 2\n");
    const Finished status = runToEnd({ "--status" });
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_EQ(status.output, "messages: 2\n");
    quitInstance(instance);
    EXPECT_EQ(linesStartingWith("message "), (QStringList { "message 2001", "message 2003", "message 1027" }));
}

TEST_F(ProgramEntryTest, AddTellsWhatItRefusesAndForwardsTheRest)
{
    const QString picture = testpictures::write(home.root() + "/p.jpg", testpictures::solid({ 4, 3 }, Qt::red), "jpeg");
    QProcess* instance = start({});
    ASSERT_TRUE(waitForInstances(1));
    const Finished added = runToEnd({ "--add", picture, home.root() + "/missing.jpg", home.root() });
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_TRUE(added.error.contains("missing.jpg: no such file")) << added.error.toStdString();
    EXPECT_TRUE(added.error.contains("is a folder")) << added.error.toStdString();
    const Finished nothing = runToEnd({ "--add", home.root() + "/missing.jpg" });
    EXPECT_EQ(nothing.exitCode, 1);
    ASSERT_TRUE(waitForLog([&](const QStringList& lines) { return lines.contains("path " + picture); }));
    quitInstance(instance);
    EXPECT_EQ(linesStartingWith("path "), QStringList { "path " + picture });
}

TEST_F(ProgramEntryTest, WithoutAnInstanceStatusSaysSoAndAVerbStartsOne)
{
    const Finished status = runToEnd({ "--status" });
    EXPECT_EQ(status.exitCode, 3);
    EXPECT_EQ(status.output, "Mirevo is not running.\n");
    EXPECT_TRUE(log().isEmpty());

    QProcess* instance = start({ "--next" }, probe(), 300);
    const qint64 pid = instance->processId();
    ASSERT_TRUE(waitForLog([](const QStringList& lines) { return lines.contains("message 2001"); }));
    EXPECT_EQ(runToEnd({ "--status" }).output, "messages: 1\n");
    quitInstance(instance);
    EXPECT_EQ(log(), (QStringList { QStringLiteral("instance %1").arg(pid), "message 2001", "message 1027" }));
}

TEST_F(ProgramEntryTest, HelpAndVersionNeedNoInstance)
{
    const Finished help = runToEnd({ "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith("Usage: mirevo")) << help.output.toStdString();
    const Finished version = runToEnd({ "--version" });
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.output.startsWith("Mirevo ")) << version.output.toStdString();
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(ProgramEntryTest, CopyUnderAnotherNameIsNotRecognised)
{
    const QString copy = home.root() + "/mirevo-copy";
    ASSERT_TRUE(QFile::copy(probe(), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess* instance = start({});
    ASSERT_TRUE(waitForInstances(1));
    QProcess* stranger = start({ "-addfile", "/dropped.jpg" }, copy);
    ASSERT_TRUE(stranger->waitForFinished(5000));
    EXPECT_EQ(stranger->exitCode(), 0);
    QProcess* same = start({ "-addfile", "/kept.jpg" });
    ASSERT_TRUE(same->waitForFinished(5000));
    ASSERT_TRUE(waitForLog([](const QStringList& lines) { return lines.contains("path /kept.jpg"); }));
    quitInstance(instance);
    EXPECT_EQ(linesStartingWith("path "), QStringList { "path /kept.jpg" });
    EXPECT_EQ(linesStartingWith("instance ").size(), 1);
}

TEST_F(ProgramEntryTest, KilledInstancesSocketIsTakenOver)
{
    QProcess* killed = start({});
    ASSERT_TRUE(waitForInstances(1));
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(paths.socketFile)); // left behind, nobody listening

    QProcess* next = start({ "-addfile", "/after.jpg" });
    ASSERT_TRUE(waitForInstances(2));
    QProcess* forwarder = start({ "-addfile", "/forwarded.jpg" });
    ASSERT_TRUE(forwarder->waitForFinished(5000));
    ASSERT_TRUE(waitForLog([](const QStringList& lines) { return lines.contains("path /forwarded.jpg"); }));
    quitInstance(next);
    EXPECT_EQ(linesStartingWith("path "), (QStringList { "path /after.jpg", "path /forwarded.jpg" }));
    // A clean end takes the socket away with it.
    EXPECT_FALSE(QFile::exists(paths.socketFile));
}

TEST_F(ProgramEntryTest, SocketAndFolderAreTheUsersAlone)
{
    QProcess* instance = start({});
    ASSERT_TRUE(waitForInstances(1));
    struct stat folder { };
    struct stat socket { };
    ASSERT_EQ(::lstat(QFile::encodeName(paths.folder).constData(), &folder), 0);
    ASSERT_EQ(::lstat(QFile::encodeName(paths.socketFile).constData(), &socket), 0);
    EXPECT_EQ(folder.st_mode, mode_t(S_IFDIR | 0700));
    EXPECT_EQ(socket.st_mode, mode_t(S_IFSOCK | 0600));
    EXPECT_EQ(socket.st_uid, ::geteuid());
    quitInstance(instance);
}

// A normal end, by the program itself or by the session's SIGTERM, takes the socket along.
TEST_F(ProgramEntryTest, SocketIsRemovedAtANormalExit)
{
    for (const bool bySignal : { false, true }) {
        QProcess* instance = start({});
        ASSERT_TRUE(waitForInstances(bySignal ? 2 : 1));
        ASSERT_TRUE(QFile::exists(paths.socketFile));
        if (bySignal) {
            instance->terminate();
            ASSERT_TRUE(instance->waitForFinished(5000));
            EXPECT_EQ(instance->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(instance->exitCode(), 0);
        } else {
            quitInstance(instance);
        }
        EXPECT_FALSE(QFile::exists(paths.socketFile)) << (bySignal ? "SIGTERM" : "quit");
    }
}

// A runtime folder that is refused (a link, another user's) sends the lock and the socket to
// the data folder, as without a runtime folder: still one instance, still forwarding.
TEST_F(ProgramEntryTest, ARefusedRuntimeFolderStillGivesOneInstance)
{
    const QString runtimeFolder = home.runtimeDir() + "/mirevo";
    for (const bool link : { true, false }) {
        QDir(runtimeFolder).removeRecursively();
        QFile::remove(runtimeFolder);
        if (link) {
            QDir().mkpath(home.root() + "/elsewhere");
            ASSERT_TRUE(QFile::link(home.root() + "/elsewhere", runtimeFolder));
        } else {
            if (::geteuid() != 0)
                continue; // only root can give a folder to another user
            ASSERT_TRUE(QDir().mkpath(runtimeFolder));
            ASSERT_EQ(::chown(QFile::encodeName(runtimeFolder).constData(), 65534, 65534), 0);
        }
        QFile::remove(logFile);
        const InstancePaths fallback = InstancePaths::inFolder(kProduct, home.appDataPath() + "instance");
        QProcess* first = start({});
        ASSERT_TRUE(waitForInstances(1));
        QProcess* second = start({ "-addfile", "/second.jpg" });
        EXPECT_TRUE(second->waitForFinished(5000));
        EXPECT_TRUE(waitForLog([](const QStringList& lines) { return lines.contains("path /second.jpg"); }));
        EXPECT_EQ(linesStartingWith("instance ").size(), 1) << (link ? "link" : "other owner");
        EXPECT_TRUE(QFile::exists(fallback.lockFile));
        EXPECT_TRUE(QDir(home.root() + "/elsewhere").isEmpty()) << "nothing written through the link";
        EXPECT_TRUE(InstanceClient(fallback.socketFile, QStringLiteral("test")).sendMessage(1027));
        EXPECT_TRUE(first->waitForFinished(5000));
    }
}

TEST_F(ProgramEntryTest, MessagesArriveFromAnotherProcessOfTheUser)
{
    QProcess* instance = start({});
    ASSERT_TRUE(waitForInstances(1));
    const InstanceClient client(paths.socketFile, QStringLiteral("another-program"));
    for (const int number : { 1025, 1026, 1028 })
        EXPECT_TRUE(client.sendMessage(number));
    quitInstance(instance);
    EXPECT_EQ(linesStartingWith("message "),
        (QStringList { "message 1025", "message 1026", "message 1028", "message 1027" }));
}

TEST_F(ProgramEntryTest, PathsForwardedWhileTheWindowIsBuiltComeAfterTheOwnOne)
{
    QProcess* instance = start({ "-addfile", "/own.jpg" }, probe(), 2500);
    ASSERT_TRUE(
        waitForLog([](const QStringList& lines) { return !lines.filter(QRegularExpression("^instance ")).isEmpty(); }));
    QElapsedTimer clock;
    clock.start();
    QProcess* early = start({ "-addfile", "/early.jpg" });
    ASSERT_TRUE(early->waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 2000); // answered by the channel's thread, not the busy main thread
    // The window is still being built: the path waits for it.
    if (clock.elapsed() < 2000) {
        EXPECT_FALSE(log().contains("path /early.jpg"));
    }
    ASSERT_TRUE(waitForLog([](const QStringList& lines) { return lines.contains("path /early.jpg"); }));
    quitInstance(instance);
    EXPECT_EQ(linesStartingWith("path "), (QStringList { "path /own.jpg", "path /early.jpg" }));
}

} // namespace
