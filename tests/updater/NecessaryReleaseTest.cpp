// After a necessary release that it did not install, the updater starts Mirevo again.
#include "updater/NecessaryRelease.h"
#include "tests/updater/BuildFolders.h"
#include "tests/updater/UpdateRunFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

using File = ReleaseFixture::File;

namespace {

// Stands in for Mirevo in the program folder: notes the arguments it was started with.
const QByteArray kMirevoStandIn = "#!/bin/sh\necho \"$@\" > mirevo-started.txt\n";

class NecessaryReleaseTest : public UpdateRunFixture {
protected:
    NecessaryReleaseTest()
    {
        TempHome::writeFile(appPath() + "Mirevo", kMirevoStandIn);
        QFile::setPermissions(appPath() + "Mirevo", QFile::permissions(appPath() + "Mirevo") | QFile::ExeOwner);
    }

    // The arguments Mirevo was started with, waiting for it a while; empty when it was not.
    QString mirevoStartedWith(std::chrono::milliseconds wait = 5s)
    {
        const QDeadlineTimer deadline(wait);
        while (!QFile::exists(appPath() + "mirevo-started.txt") && !deadline.hasExpired())
            QTest::qWait(50);
        return QString::fromUtf8(installed("mirevo-started.txt")).trimmed();
    }
};

TEST_F(NecessaryReleaseTest, TheUpdaterKnowsItWasStartedForANecessaryRelease)
{
    using necessary_release::startedFor;
    EXPECT_EQ(startedFor({ "update", "-necessary", "4" }), 4);
    EXPECT_EQ(startedFor({ "update" }), std::nullopt);
    EXPECT_EQ(startedFor({ "update", "-necessary" }), std::nullopt);
    EXPECT_EQ(startedFor({ "update", "-necessary", "four" }), std::nullopt);
    EXPECT_EQ(startedFor({ "update", "-Necessary", "4" }), std::nullopt);
}

TEST_F(NecessaryReleaseTest, MirevoIsStartedAgainOnlyWhenANecessaryReleaseWasNotInstalled)
{
    struct Case {
        std::optional<int> necessary;
        bool installed;
        bool restarts;
    };
    for (const Case& c : { Case { 4, false, true }, Case { 4, true, false }, Case { std::nullopt, false, false } }) {
        SCOPED_TRACE(c.necessary.value_or(-1));
        SCOPED_TRACE(c.installed);
        QFile::remove(appPath() + "mirevo-started.txt");
        EXPECT_EQ(necessary_release::restartMirevoUnlessInstalled(c.necessary, c.installed, appPath()), c.restarts);
        EXPECT_EQ(mirevoStartedWith(c.restarts ? 5s : 500ms), c.restarts ? "-updatefailed 4" : "");
    }
}

// The built updater itself, started the way Mirevo starts it for a necessary release, finds
// nothing it can install and ends at once: Mirevo is started again, and only then.
TEST_F(NecessaryReleaseTest, TheUpdaterProgramEndingWithoutTheReleaseStartsMirevo)
{
    install(3, { { "a.txt", "1", "old" } });
    publish(4, { { "a.txt", "1", "old" } }, "Y");
    writeSettings();
    const QString program = appPath() + "update";
    ASSERT_TRUE(QFile::copy(builtProgramsFolder() + "/update", program));
    for (const bool necessary : { false, true }) {
        SCOPED_TRACE(necessary);
        QFile::remove(appPath() + "mirevo-started.txt");
        QProcess process;
        process.start(program, necessary ? QStringList { "-necessary", "4" } : QStringList {});
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0);
        EXPECT_EQ(mirevoStartedWith(necessary ? 5s : 500ms), necessary ? "-updatefailed 4" : "");
    }
    EXPECT_EQ(installed("a.txt"), "old");
}

} // namespace
