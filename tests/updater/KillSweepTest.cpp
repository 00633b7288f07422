// Two updates in a row, each killed right before one of its changes to the program folder
// (every rename, link, unlink, new file and new folder in turn, its recovery at the next
// start included): at the start after each, the program folder holds exactly one release,
// byte for byte, and nothing else.
#include "tests/updater/UpdateRunFixture.h"
#include "updater/ConfinedFolder.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QStorageInfo>

#include <iostream>

using File = ReleaseFixture::File;

namespace {

// One release adds a file in a new folder, the next one in two; each keeps the files of the
// one before, so the releases differ in every kind of change.
const QList<File> kRelease1 { { "Mirevo", "1", "program one" }, { "b.txt", "1", "b one" },
    { "keep.txt", "1", "kept" } };
const QList<File> kRelease2 { { "Mirevo", "2", "program two" }, { "b.txt", "2", "b two" }, { "keep.txt", "1", "kept" },
    { "n/new.txt", "2", "added in two" } };
const QList<File> kRelease3 { { "Mirevo", "3", "program three" }, { "b.txt", "2", "b two" },
    { "keep.txt", "1", "kept" }, { "n/new.txt", "3", "changed in three" }, { "m/k/deep.txt", "3", "added in three" } };

const QString kFolderMark = QStringLiteral("<folder>");

class KillSweepTest : public UpdateRunFixture {
protected:
    // The sweep makes thousands of changes, each synced to the disk; in memory that costs
    // nothing. The temporary home (and with it the program folder) goes there when it can.
    static void SetUpTestSuite()
    {
        s_savedTemporaryFolder = qgetenv("TMPDIR");
        if (QStorageInfo(QStringLiteral("/dev/shm")).fileSystemType() == "tmpfs")
            qputenv("TMPDIR", "/dev/shm");
    }
    static void TearDownTestSuite()
    {
        if (s_savedTemporaryFolder.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", s_savedTemporaryFolder);
    }
    static inline QByteArray s_savedTemporaryFolder;

    static QList<File> release(int version) { return version == 1 ? kRelease1 : version == 2 ? kRelease2 : kRelease3; }

    // Everything below `root`: files with their bytes, folders and links marked.
    static QMap<QString, QByteArray> tree(const QString& root)
    {
        QMap<QString, QByteArray> entries;
        QDirIterator it(
            root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            const QString name = info.filePath().mid(root.size());
            entries[name] = info.isSymLink() ? "<link>"
                : info.isDir()               ? kFolderMark.toUtf8()
                                             : TempHome::readFile(info.filePath());
        }
        return entries;
    }

    // What the program folder holds with release `version` installed, apart from the
    // settings, the server's manifest and the working folder.
    QMap<QString, QByteArray> expected(int version) const
    {
        QMap<QString, QByteArray> entries;
        for (const File& file : release(version)) {
            entries[file.name] = file.content;
            for (qsizetype slash = file.name.indexOf('/'); slash > 0; slash = file.name.indexOf('/', slash + 1))
                entries[file.name.left(slash)] = kFolderMark.toUtf8();
        }
        entries["filever.xml"] = manifest(version, release(version));
        return entries;
    }

    // The release the program folder holds exactly; 0, with what differs in `why`, when it is
    // none of them.
    int installedRelease(std::string* why) const
    {
        QMap<QString, QByteArray> actual = tree(appPath());
        why->clear();
        for (const char* name : { "update.ini", "serverfilever.xml" }) {
            if (!actual.remove(name))
                *why += std::string(name) + " is missing; ";
        }
        // The working folder may stay with the downloads, never with a journal.
        for (auto it = actual.begin(); it != actual.end();) {
            if (it.key() == "Update" || it.key().startsWith("Update/")) {
                if (it.key().startsWith("Update/.install-"))
                    *why += it.key().toStdString() + " is left; ";
                it = actual.erase(it);
            } else {
                ++it;
            }
        }
        if (!why->empty())
            return 0;
        for (int version = 1; version <= 3; ++version) {
            if (actual == expected(version))
                return version;
        }
        for (auto it = actual.cbegin(); it != actual.cend(); ++it)
            *why += it.key().toStdString() + (it.value() == kFolderMark ? "/" : "=" + it.value().left(40).toStdString())
                + "; ";
        return 0;
    }

    // One update by the updater's own code in a process of its own, killed right before its
    // `step`th change; false when it ended before reaching that step.
    bool updateKilledAt(qint64 step)
    {
        QProcess update;
        update.start(
            QCoreApplication::applicationDirPath() + "/interrupted_update", { appPath(), QString::number(step) });
        EXPECT_TRUE(update.waitForFinished(30000));
        if (update.exitStatus() == QProcess::CrashExit)
            return true;
        EXPECT_EQ(update.exitCode(), 0) << "the update without a kill installs its release";
        return false;
    }

    // The next start of the updater, which puts right what the kill left; then the release
    // that is installed.
    int releaseAtTheNextStart(std::string* why)
    {
        newRun().start();
        return installedRelease(why);
    }

    static void copyFolder(const QString& from, const QString& to)
    {
        QDir(to).removeRecursively();
        // -a keeps the backups' hard links, as the kill left them.
        ASSERT_EQ(QProcess::execute("cp", { "-a", from, to }), 0);
    }

    // The second update, from the program folder in `from` (release `first`, or what a kill
    // of the first update left of it), killed before each of its changes 1 to `last` (all of
    // them when `last` is 0). False at the first outcome that is not one release.
    bool sweepSecondUpdate(const QString& from, int first, qint64 last, const QString& firstKill)
    {
        publish(3, kRelease3);
        for (qint64 j = 1; last == 0 || j <= last; ++j) {
            copyFolder(from, appPath().chopped(1));
            const bool killed = updateKilledAt(j);
            std::string why;
            const int second = releaseAtTheNextStart(&why);
            if (second != first && second != 3) {
                ADD_FAILURE() << firstKill.toStdString() << ", then killed before change " << j << " of the second: "
                              << (second == 0 ? "no release: " + why : "release " + std::to_string(second));
                return false;
            }
            ++outcomes[QStringLiteral("%1 then %2").arg(first).arg(second)];
            if (!killed) {
                EXPECT_EQ(second, 3) << firstKill.toStdString();
                return true;
            }
        }
        return true;
    }

    QMap<QString, int> outcomes;
};

TEST_F(KillSweepTest, TwoUpdatesInARowCutOffAnywhereLeaveExactlyOneRelease)
{
    install(1, kRelease1);
    writeSettings();
    const QString app = appPath().chopped(1);
    const QString clean = home.root() + "/release1";
    const QString killed = home.root() + "/killed";
    copyFolder(app, clean);

    qint64 changes = 1;
    for (;; ++changes) {
        copyFolder(clean, app);
        publish(2, kRelease2);
        if (!updateKilledAt(changes))
            break;
        copyFolder(app, killed);
        std::string why;
        ConfinedFolder::killBeforeStep(0);
        const int first = releaseAtTheNextStart(&why);
        const qint64 recovery = ConfinedFolder::changesMade();
        ASSERT_TRUE(first == 1 || first == 2) << "killed before change " << changes << ": no release: " << why;
        // The second update starts with the same recovery: it is killed anywhere in it and
        // at its first changes after it. Past those, the program folder is exactly release 1
        // or 2 (as checked above), and the rest of the second update is the one swept below
        // from each clean release.
        const QString firstKill = QStringLiteral("Killed before change %1 of the first update").arg(changes);
        ASSERT_TRUE(sweepSecondUpdate(killed, first, recovery + 2, firstKill));
    }
    std::string why;
    ASSERT_EQ(installedRelease(&why), 2) << "the first update without a kill: " << why;
    copyFolder(app, killed);
    ASSERT_TRUE(sweepSecondUpdate(killed, 2, 0, "Release 2 installed"));
    ASSERT_TRUE(sweepSecondUpdate(clean, 1, 0, "Release 1 installed"));

    std::cout << "The first update makes " << changes - 1 << " changes. Releases after two kills:\n";
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        std::cout << "  " << it.key().toStdString() << ": " << it.value() << "\n";
    // The journal, backups, files, folders, the mark of completion and the removals.
    EXPECT_GE(changes - 1, 15);
    for (const char* outcome : { "1 then 1", "1 then 3", "2 then 2", "2 then 3" })
        EXPECT_TRUE(outcomes.contains(outcome)) << outcome;
}

} // namespace
