// The command-line verbs against the built Mirevo, as a script or a key binding uses them.
#include "tests/shell/MirevoProcessTest.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QRegularExpression>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {

using namespace mirevoprocess;

class CommandLineVerbs : public MirevoProcessTest {
protected:
    // Splits the "windows" line of the status, where the names are joined by a comma and a space.
    QStringList openWindows() { return status().value(QStringLiteral("windows")).split(QStringLiteral(", ")); }
    // Counts from 1, as the files in the wallpaper folder do.
    QString picture(int n) const { return home.appPath() + QStringLiteral("wallpaper/%1.jpg").arg(n); }
};

TEST_F(CommandLineVerbs, NextThenPreviousComeBackToTheSamePicture)
{
    ASSERT_TRUE(startInstance());
    // The first picture is set some time after the instance is up, so the test waits for it before
    // it remembers the path.
    ASSERT_TRUE(waitFor([&] { return !appliedWallpaper().isEmpty(); }, 10000));
    const QString first = appliedWallpaper();
    EXPECT_EQ(status().value(QStringLiteral("path")), first);

    EXPECT_EQ(run({ QStringLiteral("--next") }).exitCode, 0);
    // Waits on the desktop's setting in addition to the exit code, so the path read next is the
    // new one.
    ASSERT_TRUE(waitFor([&] { return appliedWallpaper() != first; }, 10000));
    const QString second = appliedWallpaper();
    EXPECT_EQ(status().value(QStringLiteral("path")), second);

    EXPECT_EQ(run({ QStringLiteral("--previous") }).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return appliedWallpaper() == first; }, 10000)) << appliedWallpaper().toStdString();
    EXPECT_EQ(status().value(QStringLiteral("path")), first);
    // Going back adds an entry instead of removing one, so the first picture appears twice. The
    // paths are separated by tabs.
    EXPECT_EQ(status().value(QStringLiteral("history")), QStringList({ first, second, first }).join(QLatin1Char('\t')))
        << "newest first";
    EXPECT_EQ(instance.state(), QProcess::Running);
}

TEST_F(CommandLineVerbs, PauseStopsTheTimerAndStatusSaysSo)
{
    ASSERT_TRUE(startInstance());
    // The instance changes every minute. One second either way allows for whole seconds in the
    // text and for the time between the status and this check. isValid() is needed because secsTo
    // gives 0 for an invalid date, which lies in the range and would let "none" pass.
    const auto nextChangeIsWithinAMinute = [](const QString& text) {
        const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
        const qint64 inSeconds = QDateTime::currentDateTime().secsTo(at);
        return at.isValid() && inSeconds >= -1 && inSeconds <= 61;
    };
    QMap<QString, QString> running = status();
    EXPECT_EQ(running.value(QStringLiteral("paused")), QStringLiteral("no"));
    EXPECT_TRUE(nextChangeIsWithinAMinute(running.value(QStringLiteral("next change"))))
        << running.value(QStringLiteral("next change")).toStdString();
    EXPECT_FALSE(running.value(QStringLiteral("catalog")).isEmpty());

    // Each verb, then what the status says: the switch is one setting, whichever verb moves it.
    const struct {
        const char* verb;
        bool paused;
    } steps[] = { { "--pause", true }, { "--pause", true }, { "--toggle-pause", false }, { "--resume", false },
        { "--toggle-pause", true }, { "--resume", false } };
    // The steps build on each other. The second --pause and the first --resume find the switch
    // already where they want it and must leave it there, while --toggle-pause is met once paused
    // and once running.
    for (const auto& step : steps) {
        EXPECT_EQ(run({ QString::fromLatin1(step.verb) }).exitCode, 0) << step.verb;
        const QMap<QString, QString> now = status();
        EXPECT_EQ(now.value(QStringLiteral("paused")), step.paused ? "yes" : "no") << step.verb;
        // While paused there is no next change to name; after resuming there must be one within
        // the minute again.
        if (step.paused)
            EXPECT_EQ(now.value(QStringLiteral("next change")), QStringLiteral("none")) << step.verb;
        else
            EXPECT_TRUE(nextChangeIsWithinAMinute(now.value(QStringLiteral("next change")))) << step.verb;
    }
}

// The windows are named as the person knows them; without a tray the controller is always shown.
TEST_F(CommandLineVerbs, ManagerAndOptionsOpenTheirWindowsOnce)
{
    ASSERT_TRUE(startInstance());
    // The starting point: with one window open, whatever is added below comes from the verbs.
    EXPECT_EQ(openWindows(), QStringList { QStringLiteral("controller") });
    EXPECT_EQ(run({ QStringLiteral("--manager") }).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return openWindows().contains(QStringLiteral("image manager")); }, 10000));
    // Asked again, the open one comes forward instead of a second.
    EXPECT_EQ(run({ QStringLiteral("--manager") }).exitCode, 0);
    EXPECT_EQ(run({ QStringLiteral("--options") }).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return openWindows().contains(QStringLiteral("options")); }, 10000));
    // The exact list also shows that the second --manager opened no second window, which
    // contains() would not notice.
    EXPECT_EQ(openWindows(), (QStringList { "controller", "image manager", "options" }));
    // The program still takes verbs with both dialogs open.
    ASSERT_TRUE(waitFor([&] { return !appliedWallpaper().isEmpty(); }, 10000));
    // Remembered while both dialogs are open, so the change that follows can be laid to --next.
    const QString before = appliedWallpaper();
    EXPECT_EQ(run({ QStringLiteral("--next") }).exitCode, 0);
    EXPECT_TRUE(waitFor([&] { return appliedWallpaper() != before; }, 10000));
}

TEST_F(CommandLineVerbs, WithoutAnInstanceStatusSaysSoAndNextStartsOneAndChanges)
{
    const Finished alone = run({ QStringLiteral("--status") });
    // 3 is the exit code for "not running", apart from 1 for a failure and 2 for a wrong command
    // line.
    EXPECT_EQ(alone.exitCode, 3);
    EXPECT_EQ(alone.output, QStringLiteral("Mirevo is not running.\n"));
    EXPECT_EQ(runTimes(), std::nullopt) << "--status started nothing";

    // The verb starts the instance away from this terminal and returns once it is done: the
    // start shows the second picture, "--next" the third.
    QElapsedTimer clock;
    clock.start();
    const Finished next = run({ QStringLiteral("--next") });
    EXPECT_EQ(next.exitCode, 0) << next.error.toStdString();
    // The instance goes on running, so the verb must not wait for its end; the limit of three
    // seconds would catch that.
    EXPECT_LT(clock.elapsed(), 3000);
    // Read without waiting: the verb may return only after the third picture is on the desktop.
    EXPECT_EQ(appliedWallpaper(), picture(3));
    EXPECT_EQ(status().value(QStringLiteral("path")), picture(3));
    // One copy and one counted run: --next started a single instance, and the status asked
    // afterwards started no other.
    EXPECT_EQ(runningCopies().size(), 1);
    EXPECT_EQ(runTimes(), 1);
}

TEST_F(CommandLineVerbs, WithoutADisplayAVerbSaysSoAndStartsNothing)
{
    // A copy, so the environment of the other calls keeps its display.
    QProcessEnvironment bare = environment;
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        bare.remove(QString::fromLatin1(name));
    // The empty list is a plain start without a verb, which has to fail in the same way.
    for (const QStringList& arguments : { QStringList { QStringLiteral("--next") }, QStringList() }) {
        const Finished answer = run(arguments, bare);
        EXPECT_EQ(answer.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(answer.error.contains(QStringLiteral("no display"))) << answer.error.toStdString();
    }
    EXPECT_TRUE(runningCopies().isEmpty());
    // No run was counted, so the program gave up before it recorded a start.
    EXPECT_EQ(runTimes(), std::nullopt);
}

TEST_F(CommandLineVerbs, MistakesExitWithTwoAndStartNothing)
{
    // In turn: an unknown option, an argument that belongs to no verb, --add without a file, two
    // verbs at once, and --status together with a verb.
    for (const QStringList& arguments : { QStringList { QStringLiteral("--bogus") },
             QStringList { QStringLiteral("--next"), QStringLiteral("stray") }, QStringList { QStringLiteral("--add") },
             QStringList { QStringLiteral("--next"), QStringLiteral("--previous") },
             QStringList { QStringLiteral("--status"), QStringLiteral("--next") } }) {
        const Finished answer = run(arguments);
        EXPECT_EQ(answer.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(answer.error.contains(QStringLiteral("Usage: mirevo"))) << answer.error.toStdString();
    }
    // 3 means that no instance is running, so none of the wrong calls started one, not even those
    // that contain a valid --next.
    EXPECT_EQ(run({ QStringLiteral("--status") }).exitCode, 3);
}

// A file "--add" names must be a picture by its name and its first bytes; what is not is told
// on the terminal, and with nothing left to add no instance is started.
TEST_F(CommandLineVerbs, AddRefusesWhatIsNoPicture)
{
    // The name passes for a picture but the content is plain text, so this file is refused by its
    // first bytes; /etc/passwd has no picture's name to begin with.
    const QString letter = TempHome::writeFile(home.root() + QStringLiteral("/letter.jpg"), "Dear Sir,\n");
    const Finished answer = run({ QStringLiteral("--add"), QStringLiteral("/etc/passwd"), letter });
    // Nothing was left to add, which counts as a failure (1), not as a wrong command line (2).
    EXPECT_EQ(answer.exitCode, 1);
    EXPECT_TRUE(answer.error.contains(QStringLiteral("mirevo: /etc/passwd: is not a picture (JPEG, PNG, BMP")))
        << answer.error.toStdString();
    EXPECT_TRUE(answer.error.contains(letter + QStringLiteral(": is not a picture"))) << answer.error.toStdString();
    EXPECT_EQ(runTimes(), std::nullopt) << "an instance was started for nothing";
}

// Help and version come before any display is opened.
TEST_F(CommandLineVerbs, HelpAndVersionNeedNoDisplay)
{
    // Without these three variables Qt would find no display to open, so an answer shows that none
    // was needed.
    QProcessEnvironment bare = environment;
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
        bare.remove(QString::fromLatin1(name));
    const Finished help = run({ QStringLiteral("--help") }, bare);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.startsWith(QStringLiteral("Usage: mirevo"))) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QStringLiteral("--toggle-pause")));
    for (const QString& option : { QStringLiteral("--version"), QStringLiteral("-v") }) {
        const Finished version = run({ option }, bare);
        EXPECT_EQ(version.exitCode, 0);
        // The program's name, four numbers joined by dots, and a line break.
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^Mirevo \\d+\\.\\d+\\.\\d+\\.\\d+\n$")).match(version.output).hasMatch())
            << version.output.toStdString();
    }
    // The short form must give the same text, also without a display.
    EXPECT_EQ(run({ QStringLiteral("-h") }, bare).output, help.output);
}

// A path holding line breaks cannot pass for another line of the status.
TEST_F(CommandLineVerbs, StatusKeepsEachValueOnItsLine)
{
    ASSERT_TRUE(startInstance());
    // The file name itself contains two line breaks, with text between them that looks like a
    // status line.
    const QString odd = home.root() + QStringLiteral("/nl\npaused: FAKE\n.jpg");
    // A copy of a real picture, so the program can show it like the others.
    ASSERT_TRUE(QFile::copy(picture(1), odd));
    {
        // A connection of its own name, in a block of its own: the database and query objects must
        // be gone before removeDatabase, or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-write"));
        db.setDatabaseName(home.appDataPath() + QStringLiteral("tessaly.sdb"));
        ASSERT_TRUE(db.open());
        QSqlQuery insert(db);
        // Takes the catalog of the first stored picture, so the new row joins that catalog, behind
        // the pictures already there.
        insert.prepare(QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) "
                                      "SELECT catalogid, ?, -1, -1 FROM wallpapers ORDER BY rowid LIMIT 1"));
        insert.addBindValue(odd);
        ASSERT_TRUE(insert.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-write"));
    // Read again, as after another program's change; from the second picture, two steps back.
    ASSERT_TRUE(client().sendMessage(1025));
    // The first step goes from the second picture to the first; the next one wraps around to the
    // last, which is the row just inserted.
    EXPECT_EQ(run({ QStringLiteral("--previous") }).exitCode, 0);
    EXPECT_EQ(run({ QStringLiteral("--previous") }).exitCode, 0);
    const Finished answer = run({ QStringLiteral("--status") });
    const QStringList lines = answer.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Makes sure that the lines read by index below exist.
    ASSERT_GE(lines.size(), 6) << answer.output.toStdString();
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^paused: "))).size(), 1) << answer.output.toStdString();
    // Each line break in the path is written as a backslash and an n, so the path stays on one
    // line and the positions of the lines after it hold.
    EXPECT_EQ(lines[0], QStringLiteral("path: ") + home.root() + QStringLiteral("/nl\\npaused: FAKE\\n.jpg"));
    EXPECT_EQ(lines[2], QStringLiteral("paused: no"));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("history: "))) << lines[4].toStdString();
}

// More files than the add dialog takes at once: the rest is counted, and that is no success.
TEST_F(CommandLineVerbs, AddPastTheLimitTellsHowManyWereNotSent)
{
    ASSERT_TRUE(startInstance());
    QStringList arguments { QStringLiteral("--add") };
    QDir().mkpath(home.root() + QStringLiteral("/many"));
    // Three more than the 10000 that are offered at once, which gives the "3 more files" expected
    // below.
    for (int i = 0; i < 10003; ++i) {
        arguments.append(home.root() + QStringLiteral("/many/%1.jpg").arg(i));
        // Hard links give ten thousand real pictures without the disk space of copies. link()
        // returns 0 on success and needs both names on one file system.
        ASSERT_EQ(
            ::link(QFile::encodeName(picture(1)).constData(), QFile::encodeName(arguments.last()).constData()), 0);
    }
    QProcess add;
    add.setProcessEnvironment(environment);
    add.start(program(), arguments);
    // Up to two minutes, because of the number of files.
    ASSERT_TRUE(add.waitForFinished(120000));
    EXPECT_EQ(add.exitCode(), 1);
    EXPECT_TRUE(add.readAllStandardError().contains("3 more files were not sent: at most 10000 are offered at once."));
}

// An answer that cannot be written is no success.
TEST_F(CommandLineVerbs, AnAnswerThatCannotBeWrittenExitsWithOne)
{
    // No instance is running, so --status would normally end with 3; the 1 expected here shows
    // that the failed write decides.
    for (const QString& option :
        { QStringLiteral("--help"), QStringLiteral("--version"), QStringLiteral("--status") }) {
        QProcess process;
        process.setProcessEnvironment(environment);
        // Every write to /dev/full fails as on a full disk. The error output is left alone, so the
        // message can still be read from it.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(program(), { option });
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 1) << option.toStdString();
        EXPECT_TRUE(process.readAllStandardError().contains("could not be written")) << option.toStdString();
    }
}

// A burst of verbs: every one answered, the program still whole, and the picture the desktop
// shows is the one the program calls current.
TEST_F(CommandLineVerbs, FiftyNextCallsInABurst)
{
    ASSERT_TRUE(startInstance());
    ASSERT_TRUE(waitFor([&] { return !appliedWallpaper().isEmpty(); }, 10000));
    // Held by pointer because a QProcess can be neither copied nor moved into the vector.
    std::vector<std::unique_ptr<QProcess>> burst;
    // All fifty are started before the first is waited for, so that they run at the same time.
    for (int i = 0; i < 50; ++i) {
        burst.push_back(std::make_unique<QProcess>());
        burst.back()->setProcessEnvironment(environment);
        burst.back()->start(program(), { QStringLiteral("--next") });
    }
    int answered = 0;
    for (const auto& process : burst) {
        EXPECT_TRUE(process->waitForFinished(20000));
        // The exit code means something only after a normal exit; a crashed process must not count
        // as answered.
        const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        EXPECT_TRUE(ok) << process->exitCode() << " " << process->readAllStandardError().toStdString();
        answered += ok;
    }
    EXPECT_EQ(answered, 50);
    EXPECT_EQ(instance.state(), QProcess::Running);
    // Settled: the program's current picture is on the desktop.
    EXPECT_TRUE(waitFor([&] { return status().value(QStringLiteral("path")) == appliedWallpaper(); }, 10000))
        << appliedWallpaper().toStdString();
    // Still one run: none of the fifty took itself for the first and started an instance.
    EXPECT_EQ(runTimes(), 1);
}

// "--add" with two pictures and a missing file: the missing one is told on the terminal, the
// two reach the add dialog ("add pictures" in the status), and Enter adds them to the catalog
// in use.
TEST_F(CommandLineVerbs, AddTwoFilesAndAMissingOne)
{
    // The dialog is confirmed with a real key press, which needs an X server of its own and a tool
    // to type into it.
    if (!canTypeIntoWindows())
        GTEST_SKIP() << "Xvfb and xdotool are needed to confirm the add dialog";
    XvfbServer server(QSize(1024, 768));
    const QStringList before = startInstanceOn(server);
    // The five pictures already in the library are the base for the count and the order checked at
    // the end.
    ASSERT_EQ(before.size(), 5) << "the instance did not start on Xvfb";

    QStringList fresh;
    for (const QString& name : { QStringLiteral("sea.jpg"), QStringLiteral("hill.jpg") })
        fresh.append(ownPictureFrom(picture(1), name));
    const QString missing = home.root() + QStringLiteral("/missing.jpg");
    // The missing file stands between the two good ones, so the test also shows that the one after
    // it is still sent. The exit code is 1 although two files went through.
    const Finished added = run({ QStringLiteral("--add"), fresh[0], missing, fresh[1] });
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_TRUE(added.error.contains(missing + QStringLiteral(": no such file"))) << added.error.toStdString();
    // A folder is refused with a message of its own and must not disturb the files already
    // offered.
    const Finished folder = run({ QStringLiteral("--add"), home.root() });
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.error.contains(QStringLiteral("is a folder"))) << folder.error.toStdString();

    const QStringList findDialog = { QStringLiteral("search"), QStringLiteral("--onlyvisible"),
        QStringLiteral("--name"), QStringLiteral("^Add File") };
    QStringList dialogs;
    // The search is repeated until the dialog's window is visible; the last result is kept in
    // dialogs for the focus call below.
    ASSERT_TRUE(waitFor([&] { return !(dialogs = xdotool(server.display(), findDialog)).isEmpty(); }, 10000));
    EXPECT_TRUE(openWindows().contains(QStringLiteral("add pictures"))) << openWindows().join(", ").toStdString();
    QTest::qWait(300);
    // Keys go to the window that has the focus, so the dialog gets it first, and --sync waits
    // until it has. Sent earlier, Return could reach another window.
    xdotool(server.display(), { QStringLiteral("windowfocus"), QStringLiteral("--sync"), dialogs.first() });
    xdotool(server.display(), { QStringLiteral("key"), QStringLiteral("Return") });
    // 5 pictures before and 2 new ones make 7; the missing file and the folder add nothing.
    ASSERT_TRUE(waitFor([&] { return libraryPictures().size() == 7; }, 10000))
        << libraryPictures().join('\n').toStdString();
    // The new pictures come after the old ones and in the order of the command line, sea.jpg
    // before hill.jpg.
    EXPECT_EQ(libraryPictures(), before + fresh);
}

} // namespace
