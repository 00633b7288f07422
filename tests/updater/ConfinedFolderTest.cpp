// The program folder's file operations that never leave it, and the install journal's format.
#include "updater/ConfinedFolder.h"
#include "tests/support/TempHome.h"
#include "updater/InstallJournal.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Sets up a program folder with a neighbour folder that must stay untouched, and calls
// ConfinedFolder on names that lead there by various ways. The results are checked through plain
// Qt file access, not through the class under test.
class ConfinedFolderTest : public ::testing::Test {
protected:
    ConfinedFolderTest()
    {
        TempHome::writeFile(outside() + "victim", "victim");
        TempHome::writeFile(app() + "sub/inside.txt", "inside");
        // "link" leads out of the program folder and "innerLink" stays within it, so the tests can
        // tell a ban on leaving the folder from a ban on passing through links.
        QFile::link(home.root() + "/outside", app() + "link");
        QFile::link(app() + "sub", app() + "innerLink");
    }

    QString app() const { return home.appPath(); }
    QString outside() const { return home.root() + "/outside/"; }

    bool replaceWith(
        ConfinedFolder& folder, const QString& name, const QByteArray& bytes, std::optional<mode_t> mode = std::nullopt)
    {
        QBuffer source;
        source.setData(bytes);
        source.open(QIODevice::ReadOnly);
        return folder.replace(name, source, mode);
    }

    // Uses lstat, so a link would report its own mode and not its target's. The mask drops the
    // file type and keeps the permission bits. For a missing path the zeroed struct gives 0, which
    // none of the expected modes equals.
    static mode_t modeOf(const QString& path)
    {
        struct stat info { };
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    }

    TempHome home;
};

TEST_F(ConfinedFolderTest, NamesThroughALinkOrOutOfTheFolderAreRefusedByEveryOperation)
{
    ConfinedFolder folder(app());
    ASSERT_TRUE(folder.isOpen());
    // Links inside the folder are refused as well: a name is taken as it stands or not at all.
    for (const char* name : { "link/victim", "link/new", "innerLink/inside.txt", "../outside/victim", "/etc/passwd",
             "sub/../link/victim", "sub/./inside.txt", "sub//inside.txt", "" }) {
        // The names cover a link out of the folder, a link within it, "..", an absolute path, a
        // "." part, a doubled slash and the empty name. "sub/./inside.txt" would reach an existing
        // file if it were normalised, yet it has to be refused.
        SCOPED_TRACE(name);
        EXPECT_EQ(folder.reach(name), ConfinedFolder::Reach::Refused);
        EXPECT_EQ(folder.kind(name), ConfinedFolder::Kind::Unreachable);
        EXPECT_FALSE(folder.fingerprint(name));
        EXPECT_FALSE(folder.read(name, 100));
        EXPECT_FALSE(folder.remove(name));
        EXPECT_FALSE(folder.makeFolder(name));
        EXPECT_FALSE(replaceWith(folder, name, "evil"));
        // link() and rename() take two names, so the refused one is tried in both places: as the
        // target it could plant a file outside, as the source it could bring an outside file in.
        EXPECT_FALSE(folder.link("sub/inside.txt", name));
        EXPECT_FALSE(folder.link(name, "stolen"));
        EXPECT_FALSE(folder.rename(name, "stolen"));
        EXPECT_FALSE(folder.rename("sub/inside.txt", name));
        EXPECT_FALSE(folder.removeFolderIfEmpty(name));
        EXPECT_FALSE(folder.errorString().isEmpty());
    }
    // A full listing, because a refused call could still have created something, such as "new" or
    // a temporary file, before it failed.
    EXPECT_EQ(
        QDir(outside()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList { "victim" });
    EXPECT_EQ(TempHome::readFile(outside() + "victim"), "victim");
    EXPECT_EQ(TempHome::readFile(app() + "sub/inside.txt"), "inside");
    EXPECT_FALSE(QFileInfo::exists(app() + "stolen"));
    // The last name tried was the empty one, so this is its message: an empty name, too, is
    // reported as leading outside.
    EXPECT_TRUE(folder.errorString().contains("leads outside")) << folder.errorString().toStdString();
    folder.reach("link/victim");
    // A link on the way gets a message of its own, with the full path of the link that stopped the
    // name.
    EXPECT_EQ(folder.errorString(), "link/victim passes through the symbolic link " + app() + "link");
}

TEST_F(ConfinedFolderTest, ALinkAsTheLastPartIsHandledAsTheLinkItself)
{
    ConfinedFolder folder(app());
    EXPECT_EQ(folder.kind("link"), ConfinedFolder::Kind::Link);
    // The digest covers a marker and the link's target, so a link differs from a file that merely
    // contains the same path. The length 14 is needed because the marker ends in a zero byte, at
    // which a plain C string would stop after 13.
    EXPECT_EQ(
        folder.fingerprint("link"), sha256(QByteArray("symbolic link\0", 14) + home.root().toUtf8() + "/outside"));
    EXPECT_FALSE(folder.read("link", 100)) << "a link is not read through";
    // The new name is a second link, not the folder it points to, so a backup of a link is a link
    // again.
    ASSERT_TRUE(folder.link("link", "sub/second"));
    EXPECT_TRUE(QFileInfo(app() + "sub/second").isSymLink());
    ASSERT_TRUE(replaceWith(folder, "link", "a file now"));
    EXPECT_FALSE(QFileInfo(app() + "link").isSymLink());
    EXPECT_EQ(TempHome::readFile(app() + "link"), "a file now");
    EXPECT_EQ(TempHome::readFile(outside() + "victim"), "victim");
    // Removes the link only; the folder it points to must survive.
    ASSERT_TRUE(folder.remove("sub/second"));
    EXPECT_TRUE(QDir(outside()).exists());
}

TEST_F(ConfinedFolderTest, ReplaceKeepsTheOldPermissionsAndLeavesNoTemporaryFile)
{
    ConfinedFolder folder(app());
    // 0600 differs from the 0755 passed next, so the check can tell kept permissions from newly
    // set ones.
    QFile::setPermissions(app() + "sub/inside.txt", QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(replaceWith(folder, "sub/inside.txt", "new bytes", 0755));
    EXPECT_EQ(TempHome::readFile(app() + "sub/inside.txt"), "new bytes");
    EXPECT_EQ(modeOf(app() + "sub/inside.txt"), mode_t(0600)) << "an existing file keeps its bits";
    ASSERT_TRUE(replaceWith(folder, "sub/program", "#!/bin/sh\n", 0755));
    // For a new file the mode that was passed is expected in full, unlike the default below, which
    // the umask reduces.
    EXPECT_EQ(modeOf(app() + "sub/program"), mode_t(0755));
    ASSERT_TRUE(replaceWith(folder, "sub/plain.txt", "plain"));
    // The umask can only be read by setting it, so it is set to 0 for a moment and put back at
    // once. With a umask of 022 the file below is expected to have 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(app() + "sub/plain.txt"), mode_t(0666 & ~mask));
    EXPECT_EQ(folder.fingerprint("sub/plain.txt"), sha256("plain"));
    EXPECT_EQ(folder.read("sub/plain.txt", 3), QByteArray("plai")) << "one byte more than allowed tells it is larger";
    // Temporary names begin with a dot, so QDir::Hidden is what makes a forgotten one visible
    // here.
    EXPECT_EQ(QDir(app() + "sub").entryList(QDir::Files | QDir::Hidden),
        (QStringList { "inside.txt", "plain.txt", "program" }));

    // A folder that does not exist is not created on the way.
    EXPECT_FALSE(replaceWith(folder, "missing/file", "x"));
    EXPECT_EQ(folder.reach("missing/file"), ConfinedFolder::Reach::Missing);
    // Missing, not Unreachable: the name passes through no link and does not leave the folder,
    // there is just nothing there.
    EXPECT_EQ(folder.kind("sub/inside.txt/file"), ConfinedFolder::Kind::Missing) << "nothing lies below a file";
    ASSERT_TRUE(folder.makeFolder("missing"));
    ASSERT_TRUE(folder.makeFolder("missing")) << "an existing folder counts as made";
    ASSERT_TRUE(replaceWith(folder, "missing/file", "x"));
    // True does not mean that the folder is gone, only that nothing went wrong; a caller who needs
    // to know has to look.
    ASSERT_TRUE(folder.removeFolderIfEmpty("missing")) << "a folder with a file stays";
    EXPECT_TRUE(QFileInfo::exists(app() + "missing/file"));
    ASSERT_TRUE(folder.remove("missing/file"));
    ASSERT_TRUE(folder.remove("missing/file")) << "a missing name counts as removed";
    ASSERT_TRUE(folder.removeFolderIfEmpty("missing"));
    EXPECT_FALSE(QFileInfo::exists(app() + "missing"));
    EXPECT_EQ(folder.entries("sub").size(), 3);
}

TEST(InstallJournal, ReadsBackWhatItWrites)
{
    InstallJournal journal;
    journal.entries = { { InstallJournal::Entry::Kind::Folder, "n", {} },
        { InstallJournal::Entry::Kind::Added, QString::fromUtf8("n/新 file.txt"), sha256("new") },
        { InstallJournal::Entry::Kind::Replaced, "Mirevo", sha256("old") } };
    const QByteArray bytes = journal.toBytes();
    // After the header comes one line per entry: the kind, the digest unless it is a folder, and
    // the path. The path runs to the end of the line, so the space in it needs no quoting, and it
    // is written as UTF-8.
    EXPECT_EQ(bytes,
        "mirevo-install-journal 1\nD n\nA " + sha256("new") + " n/\xE6\x96\xB0 file.txt\nR " + sha256("old")
            + " Mirevo\n");
    const auto read = InstallJournal::parse(bytes);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->entries.size(), 3);
    for (qsizetype i = 0; i < 3; ++i) {
        EXPECT_EQ(read->entries[i].kind, journal.entries[i].kind);
        EXPECT_EQ(read->entries[i].path, journal.entries[i].path);
        EXPECT_EQ(read->entries[i].digest, journal.entries[i].digest);
    }
    EXPECT_TRUE(InstallJournal::parse("mirevo-install-journal 1\n")) << "an install of nothing";
}

TEST(InstallJournal, AnythingElseIsNotAJournal)
{
    const QByteArray digest = sha256("x");
    // Besides foreign text and another format number, these are near misses: a last line without
    // its newline, as a cut-off write would leave it, a digest that is absent, in capitals or 63
    // digits long, an empty path, an unknown kind, a blank line and a path that is not UTF-8. One
    // bad line rejects the whole journal.
    const QList<QByteArray> foreign { "", "\n", "R a.txt\nA b.txt\n", "mirevo-install-journal 2\nD n\n",
        "mirevo-install-journal 1", "mirevo-install-journal 1\nD n", "mirevo-install-journal 1\nR a.txt\n",
        "mirevo-install-journal 1\nR " + digest.toUpper() + " a.txt\n",
        "mirevo-install-journal 1\nR " + digest.left(63) + " a.txt\n", "mirevo-install-journal 1\nR " + digest + "\n",
        "mirevo-install-journal 1\nR " + digest + " \n", "mirevo-install-journal 1\nX " + digest + " a.txt\n",
        "mirevo-install-journal 1\nD \n", "mirevo-install-journal 1\n\nD n\n", "mirevo-install-journal 1\nD \xFF\xFE\n",
        "<?xml version=\"1.0\"?>\n" };
    for (const QByteArray& bytes : foreign)
        EXPECT_FALSE(InstallJournal::parse(bytes)) << bytes.toStdString();
}

TEST(InstallJournal, BackupAndTemporaryNamesSitBesideTheirFile)
{
    EXPECT_EQ(BackupName("Mirevo"), ".Mirevo.update-old");
    // The dot goes before the file's own name, not before the path, so the backup lies in the same
    // folder as its file.
    EXPECT_EQ(BackupName("images/a.jpg"), "images/.a.jpg.update-old");
    EXPECT_TRUE(IsBackupOf(".a.jpg.update-old", "a.jpg"));
    EXPECT_FALSE(IsBackupOf(".a.jpg.update-old", "b.jpg"));
    EXPECT_TRUE(ConfinedFolder::isTemporaryOf(".a.jpg.Xy12Zq", "a.jpg"));
    // Near misses of the pattern ".<name>.<six letters or digits>": five or seven characters, no
    // leading dot, a dash for the second dot, another file's name, a dash among the six, and a
    // backup name.
    for (const char* name : { ".a.jpg.Xy12Z", ".a.jpg.Xy12Zq7", "a.jpg.Xy12Zq", ".a.jpg-Xy12Zq", ".b.jpg.Xy12Zq",
             ".a.jpg.Xy1-Zq", ".a.jpg.update-old" })
        EXPECT_FALSE(ConfinedFolder::isTemporaryOf(name, "a.jpg")) << name;
}

} // namespace
