// The update run on its own: no widget exists in this program.
#include "tests/support/NoFileAccessOverride.h"
#include "tests/updater/UpdateRunFixture.h"
#include "updater/ManifestSignature.h"
#include "updater/uUpdaterTexts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

using File = ReleaseFixture::File;

namespace {

// A program that leaves a mark in its working folder, the program folder, when it is started.
const QByteArray kAutoRunScript = "#!/bin/sh\necho started > autorun-ran.txt\n";

class UpdateRunTest : public UpdateRunFixture {
protected:
    // The installed release 3 and the server's release 4: Mirevo changed, a new picture in a
    // new sub-folder, a program marked to start after the update.
    void publishReleaseFour()
    {
        // English.lng has the same version and bytes in both releases, so it is not due; of the
        // four files published below, three are.
        install(3, { { "Mirevo", "1.0.0.3", "old program" }, { "languages/English.lng", "3", "old texts" } });
        // The owner's execute bit is set by hand so that a later check can tell whether it
        // survives the replacement of the file.
        QFile::setPermissions(appPath() + "Mirevo", QFile::permissions(appPath() + "Mirevo") | QFile::ExeOwner);
        publish(4,
            { { "Mirevo", "1.0.0.4", "new program" }, { "languages/English.lng", "3", "old texts" },
                { "images/New.JPG", "1", "picture" }, { "tools/after-update.sh", "1", kAutoRunScript, true } });
        writeSettings();
    }

    // Looks every 50 ms for up to 10 seconds, because a program started by the run works in its
    // own process and may write its mark after run() has returned. qWait keeps events flowing
    // meanwhile, and the last look covers a file that appeared during the final wait.
    bool waitForFile(const QString& name)
    {
        const QDeadlineTimer deadline(10s);
        while (!QFile::exists(appPath() + name) && !deadline.hasExpired())
            QTest::qWait(50);
        return QFile::exists(appPath() + name);
    }

    static QStringList names(const QList<TUpdateRow>& rows)
    {
        QStringList result;
        for (const TUpdateRow& row : rows)
            result.append(row.FileName);
        return result;
    }
};

TEST_F(UpdateRunTest, AReadOnlyProgramFolderIsLeftToThePackageManager)
{
    publishReleaseFour();
    // Kept so that the folder is writable again before the checks below, which may end the test
    // early.
    const QFile::Permissions writable = QFile::permissions(appPath());
    ASSERT_TRUE(
        QFile::setPermissions(appPath(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    {
        // Root would write all the same: the run is made as an ordinary user would make it.
        const NoFileAccessOverride normalUser;
        // Without this check, a test run as root would find the folder writable, and the failure
        // would seem to come from the updater.
        ASSERT_TRUE(normalUser.isActive()) << normalUser.failure().toStdString();
        EXPECT_FALSE(newRun().start());
    }
    QFile::setPermissions(appPath(), writable);
    ASSERT_EQ(record->notices.size(), 1);
    EXPECT_EQ(record->notices.first().first, UpdateRun::Notice::Information);
    EXPECT_EQ(record->notices.first().second, TextPackageManaged);
    EXPECT_TRUE(run->rows().isEmpty());
    EXPECT_TRUE(server.requests().isEmpty()) << "not even the manifest is fetched";
    EXPECT_FALSE(QFile::exists(appPath() + "serverfilever.xml"));
    EXPECT_EQ(installed("Mirevo"), "old program");
}

TEST_F(UpdateRunTest, StartKeepsTheRowsDueAndTheServerManifest)
{
    publishReleaseFour();
    ASSERT_TRUE(newRun().start());
    // Shows that the run works under a plain core application, with no GUI application behind it.
    EXPECT_FALSE(QCoreApplication::instance()->inherits("QGuiApplication"));
    EXPECT_EQ(names(run->rows()), (QStringList { "Mirevo", "images/New.JPG", "tools/after-update.sh" }));
    const TUpdateRow& first = run->rows().first();
    EXPECT_EQ(first.LocalVersion, "1.0.0.3");
    EXPECT_EQ(first.NewVersion, "1.0.0.4");
    // The size is that of the release file on the server: "new program" has 11 bytes, and so has
    // "old program", so the versions and the digest are what tell the two apart.
    EXPECT_EQ(first.FileSize, "11 B");
    EXPECT_EQ(first.MD5Value, md5("new program"));
    ASSERT_FALSE(server.requests().isEmpty());
    // The manifest is asked for with a changing number of one to three digits in the query, so the
    // test can match only its shape.
    EXPECT_TRUE(server.requests().first().contains(QRegularExpression("^/filever\\.xml\\?rnd=\\d{1,3}$")));
    // The server's manifest is stored byte for byte under a name of its own; filever.xml goes on
    // describing the installed release until an installation succeeds.
    EXPECT_EQ(installed("serverfilever.xml"), TempHome::readFile(serverRoot() + "/filever.xml"));
}

TEST_F(UpdateRunTest, SuccessfulRunInstallsRecordsTellsAndStartsTheMarkedFile)
{
    publishReleaseFour();
    startAndRun();

    EXPECT_EQ(record->outcome, UpdateRun::Outcome::Installed);
    // Exactly one change to running and one back; a repeated or missing signal would show here as
    // a list of another length.
    EXPECT_EQ(record->runningChanges, (QList<bool> { true, false }));
    EXPECT_EQ(record->filesDone, 3);
    EXPECT_EQ(record->noticeTexts(), QStringList { "Update finished!" });
    EXPECT_EQ(record->notices.first().first, UpdateRun::Notice::Information);
    EXPECT_EQ(installed("Mirevo"), "new program");
    EXPECT_TRUE(QFileInfo(appPath() + "Mirevo").isExecutable()) << "an existing program keeps its permissions";
    EXPECT_EQ(installed("images/New.JPG"), "picture");
    EXPECT_EQ(installed("languages/English.lng"), "old texts");
    EXPECT_EQ(installed("filever.xml"), TempHome::readFile(serverRoot() + "/filever.xml"));
    EXPECT_FALSE(workingFolderExists());
    // Files are requested in lower case and in list order, while they are installed under the
    // spelling of the manifest: images/new.jpg is fetched and images/New.JPG is written.
    EXPECT_EQ(releaseRequests(), (QStringList { "mirevo", "images/new.jpg", "tools/after-update.sh" }));
    // This file is new, so there were no earlier permissions to keep; the execute bit has to come
    // from the update itself.
    EXPECT_TRUE(QFileInfo(appPath() + "tools/after-update.sh").isExecutable());
    EXPECT_TRUE(QDir(appPath()).entryList({ "*.update-old" }, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(waitForFile("autorun-ran.txt")) << "the AutoRun file was started";
}

// start.sh has version 1 in both releases, so only Mirevo is due. In the second round the
// installed script has one more line than the published one, its digest no longer fits the
// server's manifest, and it must not be started even though the update succeeds.
TEST_F(UpdateRunTest, AutoRunFileStartsOnlyWhenItsBytesMatch)
{
    for (const bool changedByHand : { false, true }) {
        SCOPED_TRACE(changedByHand ? "changed by hand" : "as released");
        // The first round leaves the mark behind, and it would make the second round fail for no
        // reason.
        QFile::remove(appPath() + "autorun-ran.txt");
        const QByteArray script = changedByHand ? kAutoRunScript + "# changed\n" : kAutoRunScript;
        install(1, { { "Mirevo", "1", "old" }, { "start.sh", "1", script, true } });
        QFile::setPermissions(appPath() + "start.sh", QFile::permissions(appPath() + "start.sh") | QFile::ExeOwner);
        publish(2, { { "Mirevo", "2", "new" }, { "start.sh", "1", kAutoRunScript, true } });
        writeSettings();
        startAndRun();
        EXPECT_EQ(installed("Mirevo"), "new");
        if (changedByHand) {
            // An absence cannot be polled for, so the test gives a wrongly started script half a
            // second to leave its mark.
            QTest::qWait(500);
            EXPECT_FALSE(QFile::exists(appPath() + "autorun-ran.txt"));
        } else {
            EXPECT_TRUE(waitForFile("autorun-ran.txt")) << "not part of the update, started all the same";
        }
    }
}

TEST_F(UpdateRunTest, DigestMismatchTellsAndInstallsNothing)
{
    // The second value is the right digest in upper case. It is refused like a digest of other
    // bytes, so the comparison is exact about case and manifests must carry lower-case digests.
    for (const QString& wrong : { md5("something else"), md5("new updater").toUpper() }) {
        install(1, { { "Mirevo", "1", "old program" }, { "update", "1", "old updater" } });
        publish(2, { { "Mirevo", "2", "new program" }, { "update", "2", "new updater", false, wrong } });
        writeSettings();
        startAndRun();
        EXPECT_EQ(record->noticeTexts(),
            QStringList { "Failed to download update, the MD5 value is not right. Please try again!" });
        EXPECT_EQ(record->notices.first().first, UpdateRun::Notice::Plain);
        EXPECT_TRUE(record->status.startsWith("[update] Failed to update! ")) << record->status.toStdString();
        EXPECT_EQ(record->outcome, UpdateRun::Outcome::Failed);
        // The digest of Mirevo is right and it comes first in the list, yet it stays old:
        // installing begins only after every file due has arrived and been checked.
        EXPECT_EQ(installed("Mirevo"), "old program");
        EXPECT_EQ(installed("update"), "old updater");
        // The record must still describe release 1, or the next start would take the files for
        // already updated.
        EXPECT_EQ(installed("filever.xml"),
            manifest(1, { { "Mirevo", "1", "old program" }, { "update", "1", "old updater" } }));
        // A failed run leaves its working folder in place, unlike a successful one.
        EXPECT_TRUE(workingFolderExists());
    }
}

TEST_F(UpdateRunTest, NotFoundOnTheSecondFileStopsBeforeInstalling)
{
    install(1, { { "a.txt", "1", "old a" }, { "b.txt", "1", "old b" } });
    publish(2, { { "a.txt", "2", "new a" }, { "b.txt", "2", "new b" } });
    // The manifest still lists b.txt, so the run learns that it is missing only on asking for it,
    // after a.txt has already arrived.
    QFile::remove(serverRoot() + "/release/b.txt");
    writeSettings();
    startAndRun();
    EXPECT_TRUE(record->status.startsWith("[b.txt] Failed to update! ")) << record->status.toStdString();
    EXPECT_TRUE(record->status.contains("Not Found")) << record->status.toStdString();
    EXPECT_EQ(installed("a.txt"), "old a");
    EXPECT_EQ(installed("b.txt"), "old b");
    // The first download is complete in the working folder, which shows that the run stopped
    // between fetching and installing and not before the first file.
    EXPECT_EQ(TempHome::readFile(appPath() + "Update/a.txt"), "new a");
    // A failed transfer is told through the status alone; a wrong digest also brings a notice.
    EXPECT_TRUE(record->notices.isEmpty());
}

TEST_F(UpdateRunTest, StopDuringASlowTransferCancelsAtOnce)
{
    install(1, { { "Mirevo", "1", "old" } });
    publish(2, { { "Mirevo", "2", QByteArray(400, 'n') } });
    server.setBehaviour("/release/mirevo", HttpTestServer::Behaviour::Drip);
    writeSettings();
    ASSERT_TRUE(newRun().start());
    // Replaces the 5 seconds set by newRun() with 60, so that a time limit cannot end the slow
    // transfer before the stop does. The check below allows 20 seconds, well under that limit.
    run->setTransferLimits(5s, TransferLimits { 1 << 20, 60s });
    QTimer poll;
    // run() does not return until the update is over, so the stop has to come from a timer that
    // fires while run() handles events. Waiting for the first dripped bytes makes sure that a
    // transfer is under way when stop() is called.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!server.dripStarted())
            return;
        poll.stop();
        EXPECT_TRUE(run->isRunning());
        run->stop();
    });
    poll.start(20);
    QElapsedTimer clock;
    clock.start();
    run->run();

    EXPECT_LT(clock.elapsed(), 20000) << "the stop ended the transfer at once";
    EXPECT_EQ(record->status, "User cancelled.");
    EXPECT_EQ(record->outcome, UpdateRun::Outcome::Cancelled);
    EXPECT_EQ(installed("Mirevo"), "old");
    EXPECT_FALSE(run->isRunning());
}

TEST_F(UpdateRunTest, IgnoreRecordsThePackageVersionAndCloseSavesTheSettings)
{
    publishReleaseFour();
    ASSERT_TRUE(newRun().start());
    ASSERT_TRUE(run->ignoreRelease());
    run->close();
    EXPECT_FALSE(QFile::exists(appPath() + "serverfilever.xml"));
    EXPECT_EQ(installed("update.ini"),
        ("[Update]\nUpdateRoot=" + server.baseUrl() + "release/\nVersionFile=" + server.baseUrl()
            + "filever.xml\nIgnoreVersion=4\n")
            .toUtf8());
    // The updater itself does not consult IgnoreVersion: started again, it lists the same files.
    ASSERT_TRUE(newRun().start());
    EXPECT_EQ(names(run->rows()), (QStringList { "Mirevo", "images/New.JPG", "tools/after-update.sh" }));
}

// First both sides have release 5, then the server falls back to release 4. The older release
// lists a higher version of Mirevo and a new file, but the release number decides first and
// neither is offered.
TEST_F(UpdateRunTest, NothingDueOrAnOlderReleaseAsksForNoWindow)
{
    install(5, { { "Mirevo", "1", "x" } });
    publish(5, { { "Mirevo", "1", "x" } });
    writeSettings();
    // Taken before the first start, to show later that starts with nothing to do leave the
    // settings alone.
    const QByteArray settings = installed("update.ini");
    EXPECT_FALSE(newRun().start());
    publish(4, { { "Mirevo", "2", "y" }, { "new", "1", "z" } });
    EXPECT_FALSE(newRun().start());
    EXPECT_EQ(installed("serverfilever.xml"), TempHome::readFile(serverRoot() + "/filever.xml"));
    EXPECT_EQ(installed("update.ini"), settings);
    EXPECT_TRUE(releaseRequests().isEmpty());
}

// start() returns true here although no file is due: false means that there is nothing to show,
// while a failed start still asks for the window so the person can see what went wrong. run() with
// an empty list must then return without sending finished.
TEST_F(UpdateRunTest, FailedStartsLeaveAnEmptyListThatInstallsNothing)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool notice;
    };
    const Case cases[] = {
        { "no server manifest", [this] { QFile::remove(serverRoot() + "/filever.xml"); }, false },
        { "no installed manifest", [this] { QFile::remove(appPath() + "filever.xml"); }, true },
        { "oversized manifest",
            [this] {
                server.setBehaviour("/filever.xml", HttpTestServer::Behaviour::OversizedBody);
                // 2 << 20 is 2097152, twice the 1 << 20 that newRun() puts into the transfer
                // limits.
                server.setPadding(2 << 20);
            },
            false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install(1, { { "Mirevo", "1", "x" } });
        publish(2, { { "Mirevo", "2", "y" } });
        writeSettings();
        c.arrange();
        ASSERT_TRUE(newRun().start());
        EXPECT_TRUE(run->rows().isEmpty());
        // Of the three cases, only the missing installed manifest brings a notice.
        EXPECT_EQ(record->notices.size(), c.notice ? 1 : 0);
        run->run();
        EXPECT_FALSE(record->outcome.has_value()) << "nothing to run";
        EXPECT_EQ(installed("Mirevo"), "x");
        // Keeps a behaviour set by one case from reaching the next.
        server.setBehaviour("/filever.xml", HttpTestServer::Behaviour::Serve);
    }
}

TEST_F(UpdateRunTest, ADamagedRecordOfTheInstalledReleaseCountsAsNoneAndEverythingIsInstalledAgain)
{
    const QList<File> release { { "Mirevo", "1.0.0.4", "new program" }, { "languages/English.lng", "3", "texts" } };
    // Four kinds of damage: an empty file, one cut off inside a tag, 64 zero bytes, and
    // well-formed XML whose file count is not a number. The last one shows that being readable as
    // XML is not enough.
    const QByteArray damaged[] = { "", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<filelist FileCou",
        QByteArray(64, '\0'), manifest(3, release).replace("FileCount=\"2\"", "FileCount=\"two\"") };
    for (const QByteArray& record : damaged) {
        SCOPED_TRACE(record.toStdString());
        install(3, { { "Mirevo", "1.0.0.3", "old program" }, { "languages/English.lng", "3", "texts" } });
        // Has to follow install(), which writes a good record of release 3.
        TempHome::writeFile(appPath() + "filever.xml", record);
        const QByteArray serverManifest = publish(4, release);
        writeSettings();
        ASSERT_TRUE(newRun().start());
        // English.lng has version 3 on both sides and would normally be skipped; it is listed
        // because a damaged record gives no version to compare with.
        EXPECT_EQ(names(run->rows()), (QStringList { "Mirevo", "languages/English.lng" }));
        // The loop variable has the name of the fixture's member and hides it, hence this-> here
        // and below.
        EXPECT_EQ(this->record->status, TextNoVersionInstalled);
        EXPECT_TRUE(this->record->notices.isEmpty());
        run->run();
        EXPECT_EQ(this->record->outcome, UpdateRun::Outcome::Installed) << this->record->status.toStdString();
        EXPECT_EQ(installed("Mirevo"), "new program");
        EXPECT_EQ(installed("filever.xml"), serverManifest);
    }
}

TEST_F(UpdateRunTest, TheWorkingFolderGoesToTheTrashOrIsDeletedButNeverStaysInTheProgramFolder)
{
    // The updater runs in its program folder.
    const QString savedCurrent = QDir::currentPath();
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    // A path below a plain file can never be created as a folder, so the second case has nowhere
    // to put its trash, even when run as root.
    TempHome::writeFile(home.root() + "/a-file", "not a folder");
    struct Case {
        const char* name;
        QString dataHome;
        bool trashed;
    };
    const Case cases[] = {
        { "no data folder yet", home.root() + "/fresh/share", true },
        { "no trash can be made", home.root() + "/a-file/share", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty program folder, since the exact listing below would also
        // show leftovers of the case before.
        QDir(appPath()).removeRecursively();
        install(1, { { "Mirevo", "1", "old program" } });
        publish(2, { { "Mirevo", "2", "new program" } });
        writeSettings();
        QDir::setCurrent(appPath());
        qputenv("XDG_DATA_HOME", c.dataHome.toUtf8());
        startAndRun();
        // The environment and the current folder belong to the whole process, so both are put back
        // before any check can end the test.
        qputenv("XDG_DATA_HOME", savedDataHome);
        QDir::setCurrent(savedCurrent);

        EXPECT_EQ(record->outcome, UpdateRun::Outcome::Installed) << record->status.toStdString();
        // Hidden entries are listed too, so a leftover backup or journal would be noticed.
        // entryList sorts by name without regard to case, which puts Mirevo after filever.xml.
        EXPECT_EQ(QDir(appPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList { "filever.xml", "Mirevo", "serverfilever.xml", "update.ini" }));
        // Finding Mirevo inside Update in the trash shows that the folder was moved there whole;
        // in the second case it was deleted instead.
        EXPECT_EQ(QFileInfo::exists(c.dataHome + "/Trash/files/Update/Mirevo"), c.trashed);
    }
}

// A manifest naming a way out of the program folder is refused before anything is fetched.
class TraversalTest : public UpdateRunTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(TraversalTest, IsRefusedBeforeAnythingIsFetchedOrWritten)
{
    QDir().mkpath(home.root() + "/outside");
    // A link inside the program folder that leads out of it: "escape/evil" has no parent step in
    // its name and can be caught only by looking at the disk.
    QFile::link(home.root() + "/outside", appPath() + "escape");
    install(1, { { "Mirevo", "1", "old" } });
    const QString name = QString::fromUtf8(GetParam());
    // Only the manifest is written, not the files it names, since publishing a name such as
    // "../evil" would itself write outside the release folder.
    TempHome::writeFile(
        serverRoot() + "/filever.xml", manifest(2, { { "Mirevo", "2", "new" }, { name, "1", "evil" } }));
    writeSettings();
    ASSERT_TRUE(newRun().start());
    // The bad name is still listed after start(); it is refused when the update is run.
    ASSERT_EQ(run->rows().size(), 2);
    run->run();

    EXPECT_EQ(record->status, "[" + name + "] Failed to update! The name leads outside the program folder.");
    // Mirevo stands before the bad name and has a good name itself, so no request at all means
    // that all names are checked before the first download.
    EXPECT_TRUE(releaseRequests().isEmpty());
    EXPECT_FALSE(workingFolderExists());
    EXPECT_EQ(installed("Mirevo"), "old");
    EXPECT_TRUE(QDir(home.root() + "/outside").isEmpty());
    EXPECT_FALSE(QFile::exists(home.root() + "/evil"));
}

// The names climb with parent steps, give an absolute path, use backslashes as separators, go
// through the link, or first enter a folder and then climb past it. "a/../../evil" enters one
// folder and goes up two, so it ends beside the program folder.
INSTANTIATE_TEST_SUITE_P(Names, TraversalTest,
    ::testing::Values("../evil", "../../evil", "/tmp/evil-absolute", "images\\..\\..\\evil", "escape/evil",
        "Update/../../evil", "a/../../evil"));

TEST_F(UpdateRunTest, ASignedReleaseInstallsOnlyWithThePublishersSignature)
{
    const auto publisher = *ManifestSignature::generateKeyPair();
    const auto stranger = *ManifestSignature::generateKeyPair();
    const QByteArray signedManifest = manifest(2, { { "Mirevo", "2", "new" } });
    struct Case {
        const char* name;
        std::optional<QByteArray> signer; // private key; none: no signature published
        QByteArray served;
    };
    const Case cases[] = {
        { "missing signature", std::nullopt, signedManifest },
        { "another key", stranger.privateKeyPem, signedManifest },
        { "changed after signing", publisher.privateKeyPem, QByteArray(signedManifest).replace("Mirevo", "Mirevx") },
        { "the publisher's", publisher.privateKeyPem, signedManifest },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        install(1, { { "Mirevo", "1", "old" } });
        publish(2, { { "Mirevo", "2", "new" } });
        // Overwrites the manifest that publish() has just written, so each case serves exactly the
        // bytes in its table.
        TempHome::writeFile(serverRoot() + "/filever.xml", c.served);
        QFile::remove(serverRoot() + "/filever.xml.sig");
        // The signature is made over the unchanged manifest, even when other bytes are served;
        // that is what makes the third case a mismatch.
        if (c.signer)
            TempHome::writeFile(serverRoot() + "/filever.xml.sig", *ManifestSignature::sign(*c.signer, signedManifest));
        writeSettings("PublicKey=" + publisher.publicKey + "\n");
        startAndRun();
        // Told by its place in the table: the publisher's own signature must stay the last of the
        // four cases.
        const bool good = &c == &cases[3];
        EXPECT_EQ(installed("Mirevo"), good ? "new" : "old");
        if (!good) {
            ASSERT_EQ(record->notices.size(), 1);
            EXPECT_EQ(record->notices.first().first, UpdateRun::Notice::Error);
            EXPECT_TRUE(record->notices.first().second.contains("valid signature"));
            // A refused manifest is not kept for later use; reading its file gives nothing.
            EXPECT_EQ(installed("serverfilever.xml"), "");
        }
    }
}

} // namespace
