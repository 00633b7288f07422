/*
 * Checks where the lock and socket files live, how their folder is made private, and how the lock
 * tells a second instance that one is running. The cases use real files in a temporary home and
 * compare full mode bits, because access for the owner alone is part of what is promised.
 */
#include "platform/instance/InstanceLock.h"
#include "platform/instance/InstancePaths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Keeps the file type in the result and does not follow links. A failed lookup gives 0, which
// equals none of the expected modes.
mode_t modeOf(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}

TEST(InstancePathsTest, LiveInTheRuntimeFolderElseInTheDataFolder)
{
    TempHome home;
    const InstancePaths runtime
        = InstancePaths::forUser(QStringLiteral("Quorly Wallpaper Tessaly"), home.appDataPath());
    EXPECT_EQ(runtime.folder, home.runtimeDir() + "/mirevo");
    EXPECT_EQ(runtime.lockFile, home.runtimeDir() + "/mirevo/Quorly Wallpaper Tessaly.lock");
    EXPECT_EQ(runtime.socketFile, home.runtimeDir() + "/mirevo/Quorly Wallpaper Tessaly.socket");

    // Set but empty must count like missing, or the paths would start at the root folder.
    qputenv("XDG_RUNTIME_DIR", "");
    const InstancePaths data = InstancePaths::forUser(QStringLiteral("P"), home.appDataPath());
    EXPECT_EQ(data.folder, home.appDataPath() + "instance");
    EXPECT_EQ(data.lockFile, home.appDataPath() + "instance/P.lock");
}

TEST(InstancePathsTest, FolderIsMadePrivateAndOnlyOurs)
{
    TempHome home;
    // Neither a nor b exists, so the parent folders have to be made too.
    const InstancePaths fresh = InstancePaths::inFolder(QStringLiteral("P"), home.root() + "/a/b/mirevo");
    ASSERT_TRUE(fresh.prepareFolder());
    EXPECT_EQ(modeOf(fresh.folder), mode_t(S_IFDIR | 0700));

    const QString open = home.root() + "/open";
    QDir().mkpath(open);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    // A folder that already exists is accepted but tightened from 0777 to 0700.
    ASSERT_TRUE(InstancePaths::inFolder(QStringLiteral("P"), open).prepareFolder());
    EXPECT_EQ(modeOf(open), mode_t(S_IFDIR | 0700));

    // A link could point the socket anywhere; it is refused, not followed.
    const QString link = home.root() + "/link";
    // The target is a folder accepted above, so only the link can be the reason for the refusal.
    ASSERT_TRUE(QFile::link(fresh.folder, link));
    EXPECT_FALSE(InstancePaths::inFolder(QStringLiteral("P"), link).prepareFolder());
    const QString file = TempHome::writeFile(home.root() + "/plain", "x");
    EXPECT_FALSE(InstancePaths::inFolder(QStringLiteral("P"), file).prepareFolder());
}

TEST(InstanceLockTest, SecondHolderLearnsTheInstanceRunsUntilTheFirstGoes)
{
    TempHome home;
    const QString lockFile = home.runtimeDir() + "/p.lock";
    auto first = std::make_unique<InstanceLock>(lockFile);
    ASSERT_EQ(first->tryAcquire(), InstanceLock::Result::Acquired);
    EXPECT_TRUE(first->isHeld());
    EXPECT_EQ(first->tryAcquire(), InstanceLock::Result::Acquired);

    // Both locks are in one process and still exclude each other; POSIX fcntl() record locks,
    // which belong to the process, would not.
    InstanceLock second(lockFile);
    EXPECT_EQ(second.tryAcquire(), InstanceLock::Result::AlreadyRunning);
    EXPECT_FALSE(second.isHeld());
    EXPECT_EQ(modeOf(lockFile), mode_t(S_IFREG | 0600));

    first.reset();
    // A failed attempt leaves the object usable, so the same one can try again.
    EXPECT_EQ(second.tryAcquire(), InstanceLock::Result::Acquired);
}

TEST(InstanceLockTest, UnopenableLockFileIsReported)
{
    TempHome home;
    // The lock does not create missing folders, and the result differs from AlreadyRunning so that
    // a caller can tell the two apart.
    InstanceLock lock(home.root() + "/missing/folder/p.lock");
    EXPECT_EQ(lock.tryAcquire(), InstanceLock::Result::Unavailable);
}

} // namespace
