// The install either puts the whole release in place or leaves the old one byte for byte:
// on a real full file system, after a crash, with leftovers of earlier runs, and with links
// planted in the program folder.
#include "tests/support/TinyTmpfs.h"
#include "tests/updater/UpdateRunFixture.h"
#include "updater/ReleaseInstall.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStorageInfo>

using File = ReleaseFixture::File;

namespace {

// The unit of the space calculations below. Space is taken in whole pages, so the five bytes of
// "new a" cost as much as 4096 bytes would.
constexpr qint64 kPage = 4096;

// Adds to the update fixture the release that must survive a failed install, and the check that it
// did. The tests install oldRelease first, except for the one that starts from a release 2 of its
// own.
class AllOrNothingTest : public UpdateRunFixture {
protected:
    // Every content is different, so a backup put back under the wrong name shows up in the
    // comparison.
    const QList<File> oldRelease { { "a.txt", "1", "old a" }, { "b.txt", "1", "old b" }, { "c.txt", "1", "old c" } };

    QByteArray oldManifest() const { return manifest(1, oldRelease); }

    // Gives the digest as lower-case hex, the form in which journal entries carry it.
    static QByteArray sha256(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }

    // Compares the manifest as well as the files, because a folder with old files and a new
    // manifest would misstate what is installed. The journal and the backups must be gone too, or
    // the next start would find an install to undo.
    void expectOldReleaseByteForByte()
    {
        for (const File& file : oldRelease)
            EXPECT_EQ(installed(file.name), file.content) << file.name.toStdString();
        EXPECT_EQ(installed("filever.xml"), oldManifest());
        EXPECT_FALSE(QFile::exists(InstallJournalPath(appPath())));
        // Backup names begin with a dot, so without QDir::Hidden this list would be empty whatever
        // was left.
        EXPECT_TRUE(QDir(appPath()).entryList({ "*.update-old" }, QDir::Files | QDir::Hidden).isEmpty());
    }

    // Takes all but `pages` free pages of the program folder's file system.
    void leaveFree(qint64 pages)
    {
        QStorageInfo storage(appPath());
        storage.refresh();
        // With 100 pages free and 28 asked for, the filler takes 72. It is a real file in the
        // program folder, so it stays there for the rest of the test.
        const qint64 filler = storage.bytesAvailable() - pages * kPage;
        // Less free space than asked for would give a negative size, and the test could not set up
        // its case.
        ASSERT_GE(filler, 0);
        ASSERT_EQ(TempHome::writeFile(appPath() + "filler", QByteArray(filler, 'f')).isEmpty(), false);
        storage.refresh();
        // Not an equality: the file system may take some space for the filler beyond its bytes.
        ASSERT_LE(storage.bytesAvailable(), pages * kPage);
    }
};

TEST_F(AllOrNothingTest, FullDiskAtTheSecondOfThreeFilesPutsTheFirstBack)
{
    TinyTmpfs disk(256);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    setAppPath(disk.path());
    install(1, oldRelease);
    publish(2, { { "a.txt", "2", "new a" }, { "b.txt", "2", QByteArray(16 * kPage, 'b') }, { "c.txt", "2", "new c" } });
    writeSettings();
    // Started before the disk is filled, so that storing the server's manifest cannot be the step
    // that fails. The next test fills the disk first and does meet that failure.
    ASSERT_TRUE(newRun().start());
    // The downloads (18 pages), the journal and a.txt fit; b.txt's 16 pages do not.
    leaveFree(28);
    run->run();

    EXPECT_EQ(record->outcome, UpdateRun::Outcome::Failed);
    EXPECT_TRUE(record->status.startsWith("[b.txt] Failed to update! ")) << record->status.toStdString();
    EXPECT_TRUE(record->status.endsWith("No space left on device")) << record->status.toStdString();
    EXPECT_TRUE(record->notices.isEmpty()) << "no \"Update finished!\"";
    expectOldReleaseByteForByte();
}

TEST_F(AllOrNothingTest, FullDiskAtEveryStepLeavesTheOldReleaseAndNamesTheFailure)
{
    QSet<QString> failedAt;
    bool installedOnce = false;
    // Each round leaves one page more, which moves the failure to a later step, until the first
    // round that installs ends the loop. If 16 pages were still not enough, installedOnce would
    // stay false and fail the test below.
    for (qint64 pages = 0; pages <= 16 && !installedOnce; ++pages) {
        SCOPED_TRACE(pages);
        // A new disk for each round, so that neither the filler nor the downloads of the round
        // before count against the free pages.
        TinyTmpfs disk(128);
        if (!disk.isMounted())
            GTEST_SKIP() << disk.skipReason().toStdString();
        setAppPath(disk.path());
        install(1, oldRelease);
        publish(2,
            { { "a.txt", "2", QByteArray(kPage, 'a') }, { "b.txt", "2", QByteArray(kPage, 'b') },
                { "c.txt", "2", QByteArray(kPage, 'c') } });
        writeSettings();
        // Filled before the start, so that even the first write of the run can meet the full disk.
        leaveFree(pages);
        startAndRun();
        if (record->outcome == UpdateRun::Outcome::Installed) {
            installedOnce = true;
            EXPECT_EQ(installed("b.txt"), QByteArray(kPage, 'b'));
            EXPECT_EQ(installed("filever.xml"), TempHome::readFile(serverRoot() + "/filever.xml"));
            continue;
        }
        expectOldReleaseByteForByte();
        EXPECT_TRUE(record->status.contains("] Failed to update! ")) << record->status.toStdString();
        EXPECT_TRUE(record->status.endsWith("No space left on device")) << record->status.toStdString();
        // "[b.txt] Failed to update! ..." is cut at the first "]" to "[b.txt", and mid(1) drops
        // the bracket, leaving "b.txt".
        const QString where = record->status.section(']', 0, 0).mid(1);
        // The same file can fail once as a download and once as a replacement; the suffix keeps
        // the two apart in the set.
        failedAt.insert(where + (record->status.contains("download") ? " (download)" : ""));
    }
    EXPECT_TRUE(installedOnce);
    // Every step met the full disk once: the server's manifest, each download, the journal,
    // each replacement and the record of the release.
    for (const char* step : { "serverfilever.xml", "a.txt (download)", "b.txt (download)", "c.txt (download)",
             ".install-journal", "a.txt", "b.txt", "c.txt", "filever.xml" })
        EXPECT_TRUE(failedAt.contains(step)) << step << " in " << failedAt.values().join(", ").toStdString();
}

TEST_F(AllOrNothingTest, ACrashBetweenTwoReplacementsIsUndoneAtTheNextStart)
{
    install(1, oldRelease);
    const QString fresh = home.root() + "/fresh/";
    // The order decides where the cut falls: three replacements cover a.txt, b.txt and d/new.txt,
    // and filever.xml, the fourth, is never reached. So the folder holds new files under the old
    // manifest.
    const QList<ReleaseInstall::File> files { { "a.txt", TempHome::writeFile(fresh + "a", "new a") },
        { "b.txt", TempHome::writeFile(fresh + "b", "new b") }, { "d/new.txt", TempHome::writeFile(fresh + "d", "d") },
        { "filever.xml", TempHome::writeFile(fresh + "m", "new manifest") } };
    // ReleaseInstall is driven directly here, without an UpdateRun, so the test itself makes the
    // folder that holds the journal.
    QDir().mkpath(appPath() + "Update");
    {
        // The updater dies after the first and the third replacement: no rollback runs.
        ReleaseInstall cutOff(appPath());
        ASSERT_TRUE(cutOff.begin(files));
        ASSERT_TRUE(cutOff.replaceNext());
        ASSERT_TRUE(cutOff.replaceNext());
        ASSERT_TRUE(cutOff.replaceNext());
    }
    // Confirms that leaving the scope undid nothing; otherwise the recovery below would have
    // nothing to prove.
    ASSERT_EQ(installed("a.txt"), "new a");
    ASSERT_EQ(installed("d/new.txt"), "d");
    ASSERT_TRUE(QFile::exists(InstallJournalPath(appPath())));

    publish(1, oldRelease);
    writeSettings();
    // run() is never called, so whatever the checks below find restored was put back by start()
    // itself.
    EXPECT_FALSE(newRun().start()) << "with the old release back nothing differs from the server's";
    expectOldReleaseByteForByte();
    EXPECT_FALSE(QFile::exists(appPath() + "d/new.txt")) << "a file the release added goes again";
    EXPECT_FALSE(QFileInfo::exists(appPath() + "d")) << "and so does the folder it created for it";
}

TEST_F(AllOrNothingTest, ABackupThatIsNotTheOneTheJournalRecordedIsNeverPutBack)
{
    const QList<File> release2 { { "a.txt", "2", "new a" }, { "b.txt", "2", "new b" }, { "c.txt", "1", "old c" } };
    install(2, release2);
    // An earlier updater's install of release 2 left release 1's bytes under the backup names.
    TempHome::writeFile(appPath() + ".a.txt.update-old", "old a");
    TempHome::writeFile(appPath() + ".b.txt.update-old", "old b");
    // The install of release 3 was cut off right after its journal, before its first backup.
    using Kind = InstallJournal::Entry::Kind;
    // The digests are those of release 2, while the files under the backup names hold release 1.
    // The digest of "old a" is not that of "new a", so recovery has to leave a.txt as it is. The
    // journal also names a folder and a file that were never made, and a manifest without any
    // backup; none of these may stop the recovery.
    InstallJournal journal;
    journal.entries = { { Kind::Replaced, "a.txt", sha256("new a") }, { Kind::Replaced, "b.txt", sha256("new b") },
        { Kind::Folder, "d", {} }, { Kind::Added, "d/new.txt", sha256("d") },
        { Kind::Replaced, "filever.xml", sha256(manifest(2, release2)) } };
    TempHome::writeFile(InstallJournalPath(appPath()), journal.toBytes());
    publish(2, release2);
    writeSettings();

    EXPECT_FALSE(newRun().start()) << "release 2 is whole again, as the server has it";
    for (const File& file : release2)
        EXPECT_EQ(installed(file.name), file.content) << file.name.toStdString();
    EXPECT_EQ(installed("filever.xml"), manifest(2, release2));
    EXPECT_FALSE(QFileInfo::exists(appPath() + "Update")) << "the journal went with the cut-off run's folder";
    // The list is complete, so it also shows that both stale backups are gone and that "d" was not
    // created.
    EXPECT_EQ(QDir(appPath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { "a.txt", "b.txt", "c.txt", "filever.xml", "serverfilever.xml", "update.ini" }));
}

TEST_F(AllOrNothingTest, LeftoversOfEarlierRunsGoBeforeTheNextInstall)
{
    install(1, oldRelease);
    // An older updater's backups and temporary files, beside files this update does not touch
    // as well as beside one it does; and a file of the user's that only looks alike.
    for (const char* leftover : { ".c.txt.update-old", ".c.txt.Ab12Cd", ".b.txt.XyZ123", ".a.txt.update-old" })
        TempHome::writeFile(appPath() + leftover, "left over");
    // "bak" has three characters, while a temporary name ends in six letters or digits and a
    // backup in "update-old". Neither pattern matches, so the file has to stay.
    TempHome::writeFile(appPath() + ".c.txt.bak", "the user's");
    publish(2, { { "a.txt", "2", "new a" }, { "b.txt", "1", "old b" }, { "c.txt", "1", "old c" } });
    writeSettings();
    startAndRun();

    EXPECT_EQ(record->outcome, UpdateRun::Outcome::Installed) << record->status.toStdString();
    EXPECT_EQ(installed("a.txt"), "new a");
    EXPECT_EQ(QDir(appPath()).entryList(QDir::Files | QDir::Hidden),
        (QStringList { ".c.txt.bak", "a.txt", "b.txt", "c.txt", "filever.xml", "serverfilever.xml", "update.ini" }));
}

TEST_F(AllOrNothingTest, LinksInTheProgramFolderAreReplacedNeverWrittenThrough)
{
    const QString outside = home.root() + "/outside/";
    TempHome::writeFile(outside + "kept.txt", "kept");
    install(1, oldRelease);
    // QFile::link does not overwrite an existing file, so the installed manifest has to go before
    // the link can take its name.
    QFile::remove(appPath() + "filever.xml");
    ASSERT_TRUE(QFile::link(outside + "filever.xml", appPath() + "filever.xml"));
    // If the run used this link as its working folder, its downloads and its journal would land
    // among the outside files.
    ASSERT_TRUE(QFile::link(outside, appPath() + "Update"));
    const QList<File> release { { "a.txt", "2", "new a" }, { "b.txt", "1", "old b" }, { "c.txt", "1", "old c" } };
    // The installed manifest read through the link names the old release.
    TempHome::writeFile(outside + "filever.xml", oldManifest());
    const QByteArray serverManifest = publish(2, release);
    writeSettings();
    startAndRun();

    EXPECT_EQ(record->outcome, UpdateRun::Outcome::Installed) << record->status.toStdString();
    EXPECT_EQ(installed("a.txt"), "new a");
    EXPECT_FALSE(QFileInfo(appPath() + "filever.xml").isSymLink());
    EXPECT_EQ(installed("filever.xml"), serverManifest);
    EXPECT_EQ(TempHome::readFile(outside + "filever.xml"), oldManifest()) << "the link's target is untouched";
    // An exact list, so a single stray download, journal or temporary file in the link's target
    // fails the test.
    EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden), (QStringList { "filever.xml", "kept.txt" }));
    EXPECT_EQ(TempHome::readFile(outside + "kept.txt"), "kept");
}

} // namespace
