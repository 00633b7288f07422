#include "online/uUpdateCheckThread.h"
#include "tests/support/NoFileAccessOverride.h"
#include "tests/updater/BuildFolders.h"
#include "tests/updater/ReleaseFixture.h"
#include "updater/ManifestSignature.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>

using File = ReleaseFixture::File;

namespace {

// Records the start of the updater and the end of the process, which a test cannot afford.
class RecordingProcessControl : public TProcessControl {
public:
    void StartUpdater(const QString& program, const QStringList& arguments, const QString& folder) override
    {
        events.append(QStringList { "start", program }.join(' ') + (arguments.isEmpty() ? "" : " ")
            + arguments.join(' ') + " in " + folder);
    }
    void EndProcess(int exitCode) override { events.append("exit " + QString::number(exitCode)); }

    QStringList events;
};

class UpdateCheckTest : public ::testing::Test, public ReleaseFixture {
protected:
    UpdateCheckTest()
    {
        QFile::copy(builtProgramsFolder() + "/libupdate.so", appPath() + "libupdate.so");
        install(3, { { "Mirevo", "1.0.0.3", "old" }, { "update", "1.0.0.3", "updater" } });
        writeSettings();
        // The person's answers come from the test, except where a test clicks a real box.
        MessageBoxes::setShowing(false);
        MessageBoxes::clearHistory();
    }
    ~UpdateCheckTest() override { MessageBoxes::clearHistory(); }

    void runCheck(bool showAlert = false, std::optional<int> failedNecessaryVersion = std::nullopt)
    {
        TUpdateCheckThread thread(showAlert, appPath(), failedNecessaryVersion, process);
        thread.start();
        ASSERT_TRUE(thread.wait(30000));
    }

    void publishNewer(const char* necessary = "N")
    {
        publish(4, { { "Mirevo", "1.0.0.4", "new" }, { "update", "1.0.0.3", "updater" } }, necessary);
    }
    void publishSame(const char* necessary = "N")
    {
        publish(3, { { "Mirevo", "1.0.0.3", "old" }, { "update", "1.0.0.3", "updater" } }, necessary);
    }

    int callLibraryHere()
    {
        QLibrary library(appPath() + "libupdate.so");
        auto check = reinterpret_cast<int (*)()>(library.resolve("CheckUpdate"));
        return check ? check() : -1;
    }

    QString startedUpdater(const QString& arguments = QString()) const
    {
        return "start " + appPath() + "update" + (arguments.isEmpty() ? "" : " " + arguments) + " in " + appPath();
    }

    std::shared_ptr<RecordingProcessControl> process = std::make_shared<RecordingProcessControl>();
};

TEST_F(UpdateCheckTest, LibraryAnswersOneForANewerReleaseAndTwoForANecessaryOne)
{
    publishNewer();
    EXPECT_EQ(callLibraryHere(), 1);
    publishNewer("Y");
    EXPECT_EQ(callLibraryHere(), 3);
    publishSame("Y");
    EXPECT_EQ(callLibraryHere(), 2);
    publishSame();
    EXPECT_EQ(callLibraryHere(), 0);
    EXPECT_TRUE(server.requests().last().startsWith("/filever.xml?rnd="));
    EXPECT_TRUE(releaseRequests().isEmpty()) << "the check fetches no release file";
}

QStringList loggedLines;

void logLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    loggedLines.append(QString::fromLatin1(context.category) + ": " + message);
}

TEST_F(UpdateCheckTest, AReadOnlyProgramFolderSwitchesTheCheckOffAndSaysSoInTheLog)
{
    publishNewer("Y");
    const QFile::Permissions writable = QFile::permissions(appPath());
    ASSERT_TRUE(
        QFile::setPermissions(appPath(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(logLine);
    {
        // The check's thread inherits an ordinary user's file access from this one.
        const NoFileAccessOverride normalUser;
        ASSERT_TRUE(normalUser.isActive()) << normalUser.failure().toStdString();
        runCheck(true);
    }
    qInstallMessageHandler(previous);
    QFile::setPermissions(appPath(), writable);
    EXPECT_TRUE(MessageBoxes::history().isEmpty()) << "not even \"No new version.\"";
    EXPECT_TRUE(process->events.isEmpty());
    EXPECT_TRUE(server.requests().isEmpty()) << "the library is not asked";
    ASSERT_EQ(loggedLines.size(), 1);
    EXPECT_TRUE(loggedLines.first().startsWith("mirevo.updatecheck: Update check off"))
        << loggedLines.first().toStdString();
    EXPECT_TRUE(loggedLines.first().contains("package manager"));
}

TEST_F(UpdateCheckTest, ResultZeroShowsNothingAndTheProgramGoesOn)
{
    publishSame();
    runCheck();
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_TRUE(process->events.isEmpty());
}

TEST_F(UpdateCheckTest, ResultZeroWithShowAlertSaysNoNewVersion)
{
    publishSame();
    runCheck(true);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().text, "No new version.");
    EXPECT_EQ(MessageBoxes::history().first().buttons, QMessageBox::Ok);
    EXPECT_TRUE(process->events.isEmpty());
}

TEST_F(UpdateCheckTest, ResultOneAnsweredYesStartsTheUpdaterAndEnds)
{
    publishNewer();
    MessageBoxes::setNextAnswer(QMessageBox::Yes);
    runCheck();
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().text,
        "There are new version of Quorly Wallpaper Tessaly, click OK to update the program.");
    EXPECT_EQ(MessageBoxes::history().first().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(process->events, (QStringList { startedUpdater(), "exit 0" }));
}

TEST_F(UpdateCheckTest, ResultOneAnsweredNoLeavesTheProgramRunning)
{
    publishNewer();
    MessageBoxes::setNextAnswer(QMessageBox::No);
    runCheck();
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(process->events.isEmpty());
}

TEST_F(UpdateCheckTest, ResultThreeTellsThenUpdatesWithoutAskingNamingTheRelease)
{
    publishNewer("Y");
    runCheck();
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().buttons, QMessageBox::Ok);
    EXPECT_EQ(MessageBoxes::history().first().text,
        "There are new version of Quorly Wallpaper Tessaly, click OK to update the program.");
    EXPECT_EQ(process->events, (QStringList { startedUpdater("-necessary 4"), "exit 0" }));
}

// Once the updater has failed to install a necessary release, Mirevo asks for it like for
// any other and goes on when the person says No; a later necessary release is installed
// without asking again.
TEST_F(UpdateCheckTest, ANecessaryReleaseThatFailedIsOfferedThroughTheQuestion)
{
    publishNewer("Y");
    MessageBoxes::setNextAnswer(QMessageBox::No);
    runCheck(false, 4);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(process->events.isEmpty()) << "Mirevo goes on";

    MessageBoxes::setNextAnswer(QMessageBox::Yes);
    runCheck(false, 4);
    EXPECT_EQ(process->events, (QStringList { startedUpdater(), "exit 0" })) << "the person chose it: no hand-back";

    process->events.clear();
    publish(5, { { "Mirevo", "1.0.0.5", "newer" } }, "Y");
    runCheck(false, 4);
    EXPECT_EQ(MessageBoxes::history().last().buttons, QMessageBox::Ok);
    EXPECT_EQ(process->events, (QStringList { startedUpdater("-necessary 5"), "exit 0" }));
}

TEST_F(UpdateCheckTest, ResultTwoAloneDoesNothing)
{
    publishSame("Y");
    runCheck();
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_TRUE(process->events.isEmpty());
}

TEST_F(UpdateCheckTest, IgnoredReleaseIsNotOfferedUnlessItIsNecessary)
{
    publishNewer();
    writeSettings("IgnoreVersion=4\n");
    EXPECT_EQ(callLibraryHere(), 0);
    publishNewer("Y");
    EXPECT_EQ(callLibraryHere(), 3);
}

TEST_F(UpdateCheckTest, WithoutTheLibraryTheProgramRunsOnAndShowsNothing)
{
    QFile::remove(appPath() + "libupdate.so");
    publishNewer("Y");
    runCheck(true);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_TRUE(process->events.isEmpty());
}

TEST_F(UpdateCheckTest, LibraryWithoutTheExportIsPassedOverSilently)
{
    QFile::remove(appPath() + "libupdate.so");
    ASSERT_TRUE(
        QFile::copy(QCoreApplication::applicationDirPath() + "/libno_export_library.so", appPath() + "libupdate.so"));
    runCheck(true);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_TRUE(process->events.isEmpty());
}

TEST_F(UpdateCheckTest, BitsAboveBitOneChangeNothing)
{
    QFile::remove(appPath() + "libupdate.so");
    ASSERT_TRUE(QFile::copy(
        QCoreApplication::applicationDirPath() + "/libcheck_result_library.so", appPath() + "libupdate.so"));
    qputenv("MIREVO_TEST_CHECK_RESULT", "4");
    runCheck();
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    qputenv("MIREVO_TEST_CHECK_RESULT", "13"); // 8 + 4 + 1: bit 0 only
    MessageBoxes::setNextAnswer(QMessageBox::Yes);
    runCheck();
    qunsetenv("MIREVO_TEST_CHECK_RESULT");
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(process->events, (QStringList { startedUpdater(), "exit 0" }));
}

TEST_F(UpdateCheckTest, UnreachableServerGivesZeroAtOnce)
{
    TempHome::writeFile(appPath() + "update.ini", "[Update]\nVersionFile=http://127.0.0.1:1/filever.xml\n");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(callLibraryHere(), 0);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(UpdateCheckTest, SilentServerGivesZeroAfterTheShortDeadline)
{
    publishNewer();
    server.setBehaviour("/filever.xml", HttpTestServer::Behaviour::Silent);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(callLibraryHere(), 0);
    EXPECT_GE(clock.elapsed(), 4000);
    EXPECT_LT(clock.elapsed(), 8000);
}

TEST_F(UpdateCheckTest, MissingSettingsOrInstalledManifestGiveZero)
{
    publishNewer();
    QFile::remove(appPath() + "filever.xml");
    EXPECT_EQ(callLibraryHere(), 0);
    QFile::remove(appPath() + "update.ini");
    EXPECT_EQ(callLibraryHere(), 0);
}

TEST_F(UpdateCheckTest, ADamagedInstalledManifestCountsAsNoReleaseSoTheServersIsOffered)
{
    publishSame();
    for (const QByteArray& damaged : { QByteArray(), QByteArray("<?xml version=\"1.0\"?>\n<filelist FileCou") }) {
        TempHome::writeFile(appPath() + "filever.xml", damaged);
        EXPECT_EQ(callLibraryHere(), 1) << damaged.toStdString();
    }
}

TEST_F(UpdateCheckTest, SignedReleaseIsOfferedOnlyWithThePublishersSignature)
{
    const auto publisher = *ManifestSignature::generateKeyPair();
    const QByteArray manifest = publish(4, { { "Mirevo", "1.0.0.4", "new" } });
    writeSettings("PublicKey=" + publisher.publicKey + "\n");
    EXPECT_EQ(callLibraryHere(), 0) << "no signature";
    TempHome::writeFile(serverRoot() + "/filever.xml.sig",
        *ManifestSignature::sign(ManifestSignature::generateKeyPair()->privateKeyPem, manifest));
    EXPECT_EQ(callLibraryHere(), 0) << "another key's signature";
    TempHome::writeFile(serverRoot() + "/filever.xml.sig", *ManifestSignature::sign(publisher.privateKeyPem, manifest));
    EXPECT_EQ(callLibraryHere(), 1);
}

TEST_F(UpdateCheckTest, WorksInAProgramThatIsNotAQtProgram)
{
    publishNewer();
    QProcess host;
    host.start(QCoreApplication::applicationDirPath() + "/check_host", { appPath() + "libupdate.so" });
    ASSERT_TRUE(host.waitForFinished(30000));
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    EXPECT_EQ(host.readAllStandardOutput().trimmed(), "1");
}

// The tray program's message boxes, shown on the application's thread while the check
// thread waits, answered by a click as a person would.
TEST_F(UpdateCheckTest, MessageBoxesAppearOnTheApplicationThreadAndTakeTheClick)
{
    publishNewer();
    QString shownText;
    QString shownTitle;
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownText = box->text();
        shownTitle = box->windowTitle();
        EXPECT_EQ(box->icon(), QMessageBox::Information);
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    clicker.start(20);
    MessageBoxes::setShowing(true);
    TUpdateCheckThread thread(false, appPath(), std::nullopt, process);
    thread.start();
    QElapsedTimer clock;
    clock.start();
    while (!thread.isFinished() && clock.elapsed() < 30000)
        QTest::qWait(20);
    ASSERT_TRUE(thread.wait(1000));
    EXPECT_EQ(shownTitle, "Hint");
    EXPECT_EQ(shownText, "There are new version of Quorly Wallpaper Tessaly, click OK to update the program.");
    EXPECT_EQ(process->events, (QStringList { startedUpdater(), "exit 0" }));
}

TEST_F(UpdateCheckTest, LaunchedCheckFreesItselfWhenDone)
{
    publishSame();
    QPointer<TUpdateCheckThread> thread = TUpdateCheckThread::Launch(false, appPath(), std::nullopt, process);
    QElapsedTimer clock;
    clock.start();
    while (thread && clock.elapsed() < 30000)
        QTest::qWait(20);
    EXPECT_TRUE(thread.isNull());
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

} // namespace
