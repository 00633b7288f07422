/*
 * Tests the update check at three levels: the CheckUpdate export of libupdate.so, called directly;
 * CheckForUpdate and the thread around it, which turn the library's answer into bits and a release
 * number; and DecideUpdateOffer, which turns that answer into what the user gets to see. The
 * fixture sets up a program folder with release 3 installed and a local server on which a test
 * publishes release 3 or 4. Bit 0 of an answer means a newer release, bit 1 a necessary one, while
 * a missing answer is something other than 0.
 */
#include "online/uUpdateCheckThread.h"
#include "tests/support/NoFileAccessOverride.h"
#include "tests/updater/BuildFolders.h"
#include "tests/updater/ReleaseFixture.h"
#include "updater/ManifestSignature.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLibrary>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using File = ReleaseFixture::File;

namespace {

// Each test starts from the built library, an installed release 3 and fresh settings in the
// program folder, and publishes what it needs itself. Tests then replace or remove single files
// there to bring about the failures.
class UpdateCheckTest : public ::testing::Test, public ReleaseFixture {
protected:
    UpdateCheckTest()
    {
        QFile::copy(builtProgramsFolder() + "/libupdate.so", appPath() + "libupdate.so");
        install(3, { { "Mirevo", "1.0.0.3", "old" }, { "update", "1.0.0.3", "updater" } });
        writeSettings();
    }

    // Release 4 differs from the installed one in Mirevo alone; "Y" marks it as necessary.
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
        // -1 means that the library did not load or has no CheckUpdate, so a broken set-up cannot
        // pass for the answer 0.
        return check ? check() : -1;
    }

    // The library in the program folder replaced by one that answers `bits` and names no release.
    void answerWith(int bits)
    {
        // QFile::copy does not overwrite, so the real library has to go first.
        QFile::remove(appPath() + "libupdate.so");
        ASSERT_TRUE(QFile::copy(
            QCoreApplication::applicationDirPath() + "/libcheck_result_library.so", appPath() + "libupdate.so"));
        qputenv("MIREVO_TEST_CHECK_RESULT", QByteArray::number(bits));
    }
    // The variable belongs to the whole process and would otherwise reach later tests.
    ~UpdateCheckTest() override { qunsetenv("MIREVO_TEST_CHECK_RESULT"); }
};

TEST_F(UpdateCheckTest, LibraryAnswersOneForANewerReleaseAndTwoForANecessaryOne)
{
    publishNewer();
    EXPECT_EQ(callLibraryHere(), 1);
    publishNewer("Y");
    // 3 is newer (1) plus necessary (2). Publishing the installed release as necessary gives 2
    // alone, so the two bits are set independently of each other.
    EXPECT_EQ(callLibraryHere(), 3);
    publishSame("Y");
    EXPECT_EQ(callLibraryHere(), 2);
    publishSame();
    EXPECT_EQ(callLibraryHere(), 0);
    EXPECT_TRUE(server.requests().last().startsWith("/filever.xml?rnd="));
    EXPECT_TRUE(releaseRequests().isEmpty()) << "the check fetches no release file";
}

// A Qt message handler is a plain function pointer and cannot capture anything, so the lines are
// gathered in a global.
QStringList loggedLines;

void logLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    loggedLines.append(QString::fromLatin1(context.category) + ": " + message);
}

TEST_F(UpdateCheckTest, AReadOnlyProgramFolderSwitchesTheCheckOffAndSaysSoInTheLog)
{
    // A necessary release is on offer, so a missing answer can come only from the folder's
    // permissions, not from having nothing to report.
    publishNewer("Y");
    const QFile::Permissions writable = QFile::permissions(appPath());
    ASSERT_TRUE(
        QFile::setPermissions(appPath(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(logLine);
    {
        // An ordinary user's file access, as the program has.
        const NoFileAccessOverride normalUser;
        // Root may write in spite of the permission bits. Had that right not been dropped, the
        // folder would count as writable and the test would check nothing.
        ASSERT_TRUE(normalUser.isActive()) << normalUser.failure().toStdString();
        EXPECT_EQ(CheckForUpdate(appPath()), std::nullopt) << "no answer, so not even \"No new version.\"";
    }
    qInstallMessageHandler(previous);
    // Entries of a folder without write permission cannot be deleted by an ordinary user, so the
    // permission is given back before clean-up.
    QFile::setPermissions(appPath(), writable);
    EXPECT_TRUE(server.requests().isEmpty()) << "the library is not asked";
    ASSERT_EQ(loggedLines.size(), 1);
    EXPECT_TRUE(loggedLines.first().startsWith("mirevo.updatecheck: Update check off"))
        << loggedLines.first().toStdString();
    EXPECT_TRUE(loggedLines.first().contains("package manager"));
}

TEST_F(UpdateCheckTest, TheAnswerIsTheLibrarysBitsAndTheReleaseItNames)
{
    publishNewer();
    std::optional<UpdateCheckResult> answer = CheckForUpdate(appPath());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->bits, 1);
    EXPECT_EQ(answer->offeredVersion, 4);
    EXPECT_TRUE(answer->newerRelease());
    EXPECT_FALSE(answer->withoutAsking());

    publishNewer("Y");
    answer = CheckForUpdate(appPath());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->bits, 3);
    EXPECT_EQ(answer->offeredVersion, 4);
    EXPECT_TRUE(answer->withoutAsking());

    publishSame();
    answer = CheckForUpdate(appPath());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->bits, 0);
    EXPECT_FALSE(answer->newerRelease());
}

TEST_F(UpdateCheckTest, IgnoredReleaseIsNotOfferedUnlessItIsNecessary)
{
    publishNewer();
    // The number matches the published release, which is newer but skipped at the user's wish.
    // Marked as necessary, the same release is reported again with both bits.
    writeSettings("IgnoreVersion=4\n");
    EXPECT_EQ(callLibraryHere(), 0);
    publishNewer("Y");
    EXPECT_EQ(callLibraryHere(), 3);
}

TEST_F(UpdateCheckTest, WithoutTheLibraryThereIsNoAnswer)
{
    QFile::remove(appPath() + "libupdate.so");
    publishNewer("Y");
    EXPECT_EQ(CheckForUpdate(appPath()), std::nullopt);
    // With a necessary release published, the empty request list shows that nothing else does the
    // check in the library's place.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(UpdateCheckTest, LibraryWithoutTheExportIsPassedOverSilently)
{
    QFile::remove(appPath() + "libupdate.so");
    // This one loads but has no CheckUpdate, so the failure comes a step later than with a missing
    // file.
    ASSERT_TRUE(
        QFile::copy(QCoreApplication::applicationDirPath() + "/libno_export_library.so", appPath() + "libupdate.so"));
    EXPECT_EQ(CheckForUpdate(appPath()), std::nullopt);
}

// A library without the second export names no release.
TEST_F(UpdateCheckTest, EveryBitOfTheAnswerIsKeptAndALibraryWithoutTheReleaseNamesNone)
{
    // 13 is 8 + 4 + 1: bit 0 is set and bit 1 is not, so there is a newer release but no leave to
    // go without asking. The higher bits must come through unchanged.
    answerWith(13);
    const std::optional<UpdateCheckResult> answer = CheckForUpdate(appPath());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->bits, 13);
    EXPECT_EQ(answer->offeredVersion, 0);
    EXPECT_TRUE(answer->newerRelease());
    EXPECT_FALSE(answer->withoutAsking());
}

// One row of the decision table: three inputs, then the kind of offer and the updater arguments
// they must give.
struct OfferCase {
    const char* what;
    std::optional<UpdateCheckResult> answer;
    bool showAlert;
    // The necessary release whose update failed before, or nothing if none did.
    std::optional<int> failedNecessaryVersion;
    UpdateOffer::Kind kind;
    QStringList updaterArguments;
};

TEST(DecideUpdateOfferTest, FollowsTheBitsTheAlertAndTheFailedRelease)
{
    using Kind = UpdateOffer::Kind;
    const QStringList none;
    // Bit 0 decides whether there is an offer at all; bit 1 alone gives nothing. showAlert matters
    // only for an answer without news, which it turns into NoNewVersion. A necessary release that
    // failed before is asked about instead of announced: 4 after a failed 4 asks, while 5 after a
    // failed 4 is again just told, with its number passed to the updater.
    const OfferCase cases[] = {
        { "no answer", std::nullopt, false, std::nullopt, Kind::Nothing, none },
        { "no answer, even when asked to say so", std::nullopt, true, std::nullopt, Kind::Nothing, none },
        { "nothing new", UpdateCheckResult { 0, 0 }, false, std::nullopt, Kind::Nothing, none },
        { "nothing new, said", UpdateCheckResult { 0, 0 }, true, std::nullopt, Kind::NoNewVersion, none },
        { "newer", UpdateCheckResult { 1, 4 }, false, std::nullopt, Kind::AskThenUpdate, none },
        { "newer, asked to say so", UpdateCheckResult { 1, 4 }, true, std::nullopt, Kind::AskThenUpdate, none },
        { "necessary", UpdateCheckResult { 3, 4 }, false, std::nullopt, Kind::TellThenUpdate, { "-necessary", "4" } },
        { "necessary without a release", UpdateCheckResult { 3, 0 }, false, std::nullopt, Kind::TellThenUpdate,
            { "-necessary", "0" } },
        { "without asking alone", UpdateCheckResult { 2, 4 }, false, std::nullopt, Kind::Nothing, none },
        { "bits above bit 1 alone", UpdateCheckResult { 4, 4 }, false, std::nullopt, Kind::Nothing, none },
        { "bits above bit 1 with bit 0", UpdateCheckResult { 13, 4 }, false, std::nullopt, Kind::AskThenUpdate, none },
        { "necessary that failed before", UpdateCheckResult { 3, 4 }, false, 4, Kind::AskThenUpdate, none },
        { "a later necessary one", UpdateCheckResult { 3, 5 }, false, 4, Kind::TellThenUpdate, { "-necessary", "5" } },
    };
    for (const OfferCase& c : cases) {
        const UpdateOffer offer = DecideUpdateOffer(c.answer, c.showAlert, c.failedNecessaryVersion);
        EXPECT_EQ(offer.kind, c.kind) << c.what;
        EXPECT_EQ(offer.updaterArguments, c.updaterArguments) << c.what;
    }
}

TEST_F(UpdateCheckTest, UnreachableServerGivesZeroAtOnce)
{
    // Nothing is expected to listen on port 1, so the connection is refused straight away and no
    // deadline has to run out.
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
    // The lower bound shows that the check really waited for the server, the upper one that it
    // gave up soon enough not to hold up its caller for long.
    EXPECT_GE(clock.elapsed(), 4000);
    EXPECT_LT(clock.elapsed(), 8000);
}

TEST_F(UpdateCheckTest, MissingSettingsOrInstalledManifestGiveZero)
{
    // A newer release is on the server throughout, so each 0 is due to the missing files. The
    // second call has neither manifest nor settings.
    publishNewer();
    QFile::remove(appPath() + "filever.xml");
    EXPECT_EQ(callLibraryHere(), 0);
    QFile::remove(appPath() + "update.ini");
    EXPECT_EQ(callLibraryHere(), 0);
}

TEST_F(UpdateCheckTest, ADamagedInstalledManifestCountsAsNoReleaseSoTheServersIsOffered)
{
    // The server has the very release that was installed, which would normally give 0. An answer
    // of 1 therefore shows that the damaged manifest, empty or cut off in the middle of a tag,
    // counted as older than release 3.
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
    // With a public key in the settings, the manifest needs a matching signature beside it. The
    // steps go from none, to a well-formed one made with another key, to the publisher's, and only
    // the last lets the release through.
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
    // The host exits with 3 if the library does not load and 4 if the export is missing, so the
    // code tells these apart from a wrong answer, which it prints.
    EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
    EXPECT_EQ(host.readAllStandardOutput().trimmed(), "1");
}

// The check runs on a thread of its own; its answer reaches the application's thread, and the
// thread frees itself.
TEST_F(UpdateCheckTest, LaunchedCheckAnswersOnTheApplicationsThreadAndFreesItself)
{
    publishNewer("Y");
    QObject context;
    // The outer optional says whether the callback has run, the inner one whether the check had an
    // answer. A single one could not tell "not yet" from "no answer".
    std::optional<std::optional<UpdateCheckResult>> delivered;
    QThread* deliveredOn = nullptr;
    // A QPointer turns null when its object is destroyed, which is how the end of the thread
    // object is seen without touching freed memory.
    const QPointer<TUpdateCheckThread> thread
        = TUpdateCheckThread::Launch(appPath(), &context, [&](const std::optional<UpdateCheckResult>& answer) {
              delivered = answer;
              deliveredOn = QThread::currentThread();
          });
    // qWaitFor runs the event loop, which a callback queued to this thread needs in order to
    // arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered.has_value(); }, 30000));
    ASSERT_TRUE(delivered->has_value());
    EXPECT_EQ((*delivered)->bits, 3);
    EXPECT_EQ((*delivered)->offeredVersion, 4);
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    // Waited for separately, as the thread object may outlive the delivery of its answer for a
    // moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread.isNull(); }, 5000));
}

} // namespace
