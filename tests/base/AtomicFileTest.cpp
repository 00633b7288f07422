/*
 * Writes files through writeFileAtomically or through AtomicFile's open, write and commit, then
 * looks at the disk to see that the target was either replaced completely or left as it was. The
 * checks compare content, permission bits and the list of names in the folder, so a forgotten
 * temporary file counts as a failure. Full and read-only disks are real small tmpfs mounts; those
 * tests skip themselves where mounting is not possible.
 */
#include "base/AtomicFile.h"
#include "tests/support/TempHome.h"
#include "tests/support/TinyTmpfs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

mode_t modeOf(const QString& path)
{
    // lstat does not follow a link, so a link would report its own bits. If the call fails, the
    // zeroed struct yields mode 0, which matches no expectation here.
    struct stat info { };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Every name in the folder: a temporary file left behind would show here.
QStringList entries(const QString& folder)
{
    // Hidden is needed for names starting with a dot, which QDir otherwise leaves out, and System
    // for special files and broken links.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

TEST(AtomicFileTest, ReplacesTheWholeFileAndKeepsItsPermissionBits)
{
    TempHome home;
    // The old text is longer, so writing over it without truncation would leave a visible tail.
    const QString target = TempHome::writeFile(home.root() + "/data/settings.ini", "old content, longer than the new");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

    QString error;
    ASSERT_TRUE(writeFileAtomically(target, "new", &error)) << error.toStdString();
    EXPECT_EQ(TempHome::readFile(target), "new");
    EXPECT_EQ(modeOf(target), mode_t(0640));
    EXPECT_EQ(entries(home.root() + "/data"), QStringList { "settings.ini" });

    // A new file gets what the file-creation mask allows.
    const mode_t mask = ::umask(027);
    // A starting mode of 0666 without the bits of 027 gives the 0640 expected below.
    ASSERT_TRUE(writeFileAtomically(home.root() + "/data/fresh", "x"));
    ::umask(mask);
    EXPECT_EQ(modeOf(home.root() + "/data/fresh"), mode_t(0640));
}

TEST(AtomicFileTest, SymbolicLinkAtTheTargetIsReplacedNotWrittenThrough)
{
    TempHome home;
    const QString outside = TempHome::writeFile(home.root() + "/outside/secret", "keep me");
    const QString target = home.root() + "/data/link.ini";
    QDir().mkpath(home.root() + "/data");
    ASSERT_TRUE(QFile::link(outside, target));

    ASSERT_TRUE(writeFileAtomically(target, "mine"));
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(TempHome::readFile(target), "mine");
    EXPECT_EQ(TempHome::readFile(outside), "keep me");
}

TEST(AtomicFileTest, DroppedOrUncommittedWritesLeaveTheTargetAndNoTemporary)
{
    TempHome home;
    const QString target = TempHome::writeFile(home.root() + "/data/a.bin", "original");
    {
        // Leaving this block destroys the file without a commit. The folder listing at the end of
        // the test covers this temporary as well as the cancelled one.
        AtomicFile file(target);
        ASSERT_TRUE(file.open());
        EXPECT_EQ(file.write("half"), 4);
        EXPECT_EQ(entries(home.root() + "/data").size(), 2) << "the temporary file sits beside the target";
    }
    AtomicFile cancelled(target);
    ASSERT_TRUE(cancelled.open());
    cancelled.write("other");
    cancelled.cancel();
    // After a cancel there is nothing to put in place, so commit has to report failure and not
    // touch the target.
    EXPECT_FALSE(cancelled.commit());
    EXPECT_EQ(TempHome::readFile(target), "original");
    EXPECT_EQ(entries(home.root() + "/data"), QStringList { "a.bin" });
}

// On a real, tiny file system: completely full, or too small for the new content.
struct FullDiskCase {
    const char* name;
    bool fillFirst;
    qsizetype newSize;
};

class AtomicFileFullDiskTest : public ::testing::TestWithParam<FullDiskCase> { };

TEST_P(AtomicFileFullDiskTest, OldFileStaysByteForByteAndTheReasonIsGiven)
{
    TinyTmpfs disk(128);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    // The numbers 0 to 4999 with a space after each make 23,890 bytes that never repeat as a
    // block, so a cut or shifted file cannot compare equal.
    QByteArray old;
    for (int i = 0; i < 5000; ++i)
        old += QByteArray::number(i) + ' ';
    // The old file has to be written before the disk is filled, while there is still room for it.
    const QString target = TempHome::writeFile(disk.path() + "/registry.ini", old);
    if (GetParam().fillFirst)
        disk.fill();

    QString error;
    EXPECT_FALSE(writeFileAtomically(target, QByteArray(GetParam().newSize, 'n'), &error));
    EXPECT_EQ(TempHome::readFile(target), old);
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
    disk.release();
    EXPECT_EQ(entries(disk.path()), QStringList { "registry.ini" });
}

INSTANTIATE_TEST_SUITE_P(Cases, AtomicFileFullDiskTest,
    ::testing::Values(FullDiskCase { "FullDisk", true, 10 }, FullDiskCase { "LargerThanTheDisk", false, 256 * 1024 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFileTest, ReadOnlyFileSystemIsReportedAtOpen)
{
    TinyTmpfs disk(128);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString target = TempHome::writeFile(disk.path() + "/Wallpaper.ini", "[System]\n");
    // The target is created first, while the mount still accepts writes. Opening fails already
    // because the temporary file has to be created beside the target.
    ASSERT_TRUE(disk.setReadOnly(true));
    AtomicFile file(target);
    EXPECT_FALSE(file.open());
    EXPECT_TRUE(file.errorString().contains("Read-only file system")) << file.errorString().toStdString();
    EXPECT_EQ(TempHome::readFile(target), "[System]\n");
}

} // namespace
