/*
 * Tests the command line at two levels. The first group calls the parser and the file check in
 * this process and compares the requests they give. The second runs the built program several
 * times in one temporary home and reads from each process's log what its main window received. A
 * test there usually starts an instance, waits until it answers, runs further processes, waits for
 * the last expected line, ends the instance and only then compares the complete list. The vectors
 * of processes and logs share one index, which ties a process to its log.
 */
#include "shell/ProgramArguments.h"
#include "tests/shell/MirevoProcessTest.h"
#include "tests/support/TestPictures.h"

#include <QRegularExpression>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace mirevoprocess;

// The single-dash form counts only in this exact spelling and as the first argument. Its next
// argument is the path and further ones are ignored, so "extra" is no mistake here.
TEST(ProgramArgumentsTest, AddFileIsExactAndFirst)
{
    // The parser expects the program's own path at index 0. The list is taken by value, so putting
    // that path in front changes a copy.
    const auto parse = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("/opt/mirevo/Mirevo"));
        return ProgramArguments::parse(arguments);
    };
    EXPECT_FALSE(parse({}).addFile);
    EXPECT_TRUE(parse({ "-addfile", "/a b.jpg", "extra" }).addFile);
    EXPECT_EQ(parse({ "-addfile", "/a b.jpg", "extra" }).path, QStringLiteral("/a b.jpg"));
    // addFile does not promise a path: with nothing behind it the flag is still set and the path
    // is empty.
    EXPECT_TRUE(parse({ "-addfile" }).addFile);
    EXPECT_EQ(parse({ "-addfile" }).path, QString());
    EXPECT_FALSE(parse({ "-AddFile", "/a.jpg" }).addFile);
    EXPECT_FALSE(parse({ "-ADDFILE", "/a.jpg" }).addFile);
    EXPECT_FALSE(parse({ "/a.jpg", "-addfile", "/b.jpg" }).addFile);
    EXPECT_TRUE(parse({ "-addfile", "--next" }).requests.isEmpty()) << "the old form takes the rest as it is";
}

// Each verb turns into a number with an empty path, while "--add" gives one request with 74 and
// the path for each file, so two files make two requests. After "--" a name may begin with a dash.
TEST(ProgramArgumentsTest, VerbsBecomeRequestsInTheirOrder)
{
    using Kind = ProgramArguments::Kind;
    const struct {
        QStringList arguments;
        QList<InstanceRequest> requests;
    } cases[] = {
        { {}, {} },
        { { "--next" }, { { 2001, {} } } },
        { { "--manager", "--previous" }, { { 2006, {} }, { 2002, {} } } },
        { { "--pause", "--next", "--options" }, { { 2003, {} }, { 2001, {} }, { 2007, {} } } },
        { { "--toggle-pause" }, { { 2005, {} } } },
        { { "--resume", "--manager" }, { { 2004, {} }, { 2006, {} } } },
        { { "--manager", "--options", "--status" }, { { 2006, {} }, { 2007, {} }, { 2008, {} } } },
        { { "--add", "a.jpg", "/b c.png" }, { { 74, "a.jpg" }, { 74, "/b c.png" } } },
        { { "--next", "--add", "a.jpg" }, { { 2001, {} }, { 74, "a.jpg" } } },
        { { "--add", "--", "-odd.jpg" }, { { 74, "-odd.jpg" } } },
    };
    // An empty command line is a plain start as well, with no requests. The lists are compared in
    // order, so a parser that grouped or sorted the verbs would fail.
    for (const auto& c : cases) {
        const ProgramArguments parsed = ProgramArguments::parse(QStringList { "/usr/lib/mirevo/Mirevo" } + c.arguments);
        EXPECT_EQ(parsed.kind, Kind::Start) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(parsed.requests, c.requests) << c.arguments.join(' ').toStdString();
        EXPECT_FALSE(parsed.addFile);
    }
}

// Help wins over a verb before it, and a mistake discards the valid part too: "--next /a.jpg" is
// invalid and leaves no request for 2001 behind, so nothing is half carried out.
TEST(ProgramArgumentsTest, HelpVersionAndMistakes)
{
    using Kind = ProgramArguments::Kind;
    const struct {
        QStringList arguments;
        Kind kind;
    } cases[] = {
        { { "--help" }, Kind::Help },
        { { "--next", "--help" }, Kind::Help },
        { { "--version" }, Kind::Version },
        { { "--bogus" }, Kind::Invalid },
        { { "-n" }, Kind::Invalid },
        { { "-AddFile", "/a.jpg" }, Kind::Invalid },
        { { "/a.jpg" }, Kind::Invalid },
        { { "--next", "/a.jpg" }, Kind::Invalid },
        { { "--add" }, Kind::Invalid },
        { { "--next=3" }, Kind::Invalid },
    };
    for (const auto& c : cases) {
        const ProgramArguments parsed = ProgramArguments::parse(QStringList { "Mirevo" } + c.arguments);
        EXPECT_EQ(parsed.kind, c.kind) << c.arguments.join(' ').toStdString();
        // Both sides are true or false together: an error text is there exactly when the kind is
        // Invalid.
        EXPECT_EQ(parsed.error.isEmpty(), c.kind != Kind::Invalid) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(parsed.requests.isEmpty());
    }
    // This list is written by hand. A new option has to be added here too, or its absence from the
    // usage text goes unnoticed.
    const QString usage = ProgramArguments::usage();
    for (const char* verb : { "--next", "--previous", "--pause", "--resume", "--toggle-pause", "--manager", "--options",
             "--status", "--add FILE...", "--help", "--version" })
        EXPECT_TRUE(usage.contains(QLatin1String(verb))) << verb;
}

// Two options clash when one undoes the other, or when "--status" stands beside a verb that
// changes something. Opening a window beside "--status" is allowed, and so is repeating a verb, as
// "--next --next" shows.
TEST(ProgramArgumentsTest, OptionsThatAskForOppositeThingsAreAMistake)
{
    const struct {
        QStringList arguments;
        bool mistake;
    } cases[] = {
        { { "--next", "--previous" }, true },
        { { "--pause", "--resume" }, true },
        { { "--toggle-pause", "--pause" }, true },
        { { "--status", "--next" }, true },
        { { "--status", "--pause" }, true },
        { { "--status", "--add", "x.jpg" }, true },
        { { "--status", "--manager" }, false },
        { { "--next", "--pause", "--manager", "--options" }, false },
        { { "--next", "--next" }, false },
    };
    for (const auto& c : cases) {
        const ProgramArguments parsed = ProgramArguments::parse(QStringList { "Mirevo" } + c.arguments);
        EXPECT_EQ(parsed.kind == ProgramArguments::Kind::Invalid, c.mistake) << c.arguments.join(' ').toStdString();
    }
    EXPECT_EQ(ProgramArguments::parse({ "Mirevo", "-h" }).kind, ProgramArguments::Kind::Help);
    EXPECT_EQ(ProgramArguments::parse({ "Mirevo", "-v" }).kind, ProgramArguments::Kind::Version);
}

// Text for the terminal must stay on one line and be unambiguous. A line break becomes a backslash
// and an n, and a real backslash is doubled, so the two cannot be confused. Letters outside ASCII
// stay readable.
TEST(ProgramArgumentsTest, TextsForOneLineAndBytes)
{
    const struct {
        QString text;
        QString line;
    } lines[] = {
        { QStringLiteral("a\nb"), QStringLiteral("a\\nb") },
        { QStringLiteral("tab\there"), QStringLiteral("tab\\there") },
        { QStringLiteral("back\\slash"), QStringLiteral("back\\\\slash") },
        { QStringLiteral("esc\x1b[31m"), QStringLiteral("esc\\x1b[31m") },
        { QStringLiteral("\u6587\u5B57 caf\u00E9"), QStringLiteral("\u6587\u5B57 caf\u00E9") },
    };
    for (const auto& l : lines)
        EXPECT_EQ(OneLine(l.text), l.line) << l.text.toStdString();
    EXPECT_EQ(EscapedBytes("/p/bad\xff\xfe.jpg"), QStringLiteral("/p/bad\\xff\\xfe.jpg"));
    // The bytes e6 96 87 form one whole character and are shown as it. The e6 after them begins a
    // sequence that the dot breaks off, so that byte alone is escaped.
    EXPECT_EQ(EscapedBytes("/p/\xe6\x96\x87\xe6.jpg"), QStringLiteral("/p/\u6587\\xe6.jpg"));
}

// The file name begins with U+FEFF, which decoders may drop as a byte order mark. Without it the
// path would name a file that does not exist, and the check would refuse it.
TEST(ProgramArgumentsTest, EveryCharacterOfAnArgumentIsKept)
{
    TempHome home;
    const QString name = QChar(0xFEFF) + QStringLiteral("p.jpg");
    const QString picture
        = testpictures::write(home.root() + "/" + name, testpictures::solid({ 4, 3 }, Qt::red), "jpeg");
    // fromCommandLine takes the raw bytes, as the system hands them over, where parse takes text
    // that is already decoded. Names that are not valid UTF-8 can only be tested through the
    // former.
    ProgramArguments arguments = ProgramArguments::fromCommandLine({ "Mirevo", "--add", QFile::encodeName(picture) });
    EXPECT_TRUE(CheckAddedFiles(arguments, 10).isEmpty());
    ASSERT_EQ(arguments.requests.size(), 1);
    EXPECT_EQ(arguments.requests[0].path, picture);
}

TEST(ProgramArgumentsTest, NamesThatCannotBeKeptAndTheLimitAreTold)
{
    TempHome home;
    const QString picture = testpictures::write(home.root() + "/p.jpg", testpictures::solid({ 4, 3 }, Qt::red), "jpeg");
    const QByteArray bad = QFile::encodeName(home.root()) + "/bad\xff.jpg";
    // A hard link made with the system call, because a QString cannot carry the byte ff. It leads
    // to a real picture, so the name is the only ground for refusing it.
    ASSERT_EQ(::link(QFile::encodeName(picture).constData(), bad.constData()), 0);
    // 4100 letters are over the limit of 4095 bytes before the folder and the ending are added. No
    // such file is made, since the length alone must be enough to refuse it.
    const QByteArray tooLong = QFile::encodeName(home.root()) + "/" + QByteArray(4100, 'x') + ".jpg";
    ProgramArguments arguments = ProgramArguments::fromCommandLine(
        { "Mirevo", "--add", bad, tooLong, QFile::encodeName(picture), QFile::encodeName(home.root()) + "/q.jpg" });
    // The second picture is one too many: one is offered at once.
    ASSERT_TRUE(QFile::copy(picture, home.root() + "/q.jpg"));
    // With a limit of 1, the two bad names get a message each and do not use up the place. p.jpg
    // takes it, and q.jpg is left over and only counted, which makes three messages for four
    // files.
    const QStringList refused = CheckAddedFiles(arguments, 1);
    ::unlink(bad.constData());
    ASSERT_EQ(refused.size(), 3) << refused.join('\n').toStdString();
    EXPECT_EQ(refused[0],
        home.root()
            + "/bad\\xff.jpg: its name is not valid UTF-8, and the picture library keeps only names that are; nothing "
              "added for it.");
    EXPECT_TRUE(refused[1].contains("longer than the 4095 bytes")) << refused[1].toStdString();
    EXPECT_EQ(refused[2], "1 more files were not sent: at most 1 are offered at once.");
    EXPECT_TRUE(arguments.refusedFiles);
    EXPECT_EQ(arguments.requests, (QList<InstanceRequest> { { 74, picture } }));
}

// The check edits the arguments it is given: refused files leave the request list, refusedFiles is
// set, and the messages come back in the order of the files.
TEST(ProgramArgumentsTest, AddedFilesMustBeExistingPictures)
{
    TempHome home;
    const QString picture = testpictures::write(home.root() + "/p.jpg", testpictures::solid({ 4, 3 }, Qt::red), "jpeg");
    const QString png = testpictures::write(home.root() + "/q.png", testpictures::solid({ 4, 3 }, Qt::red), "png");
    // x.jpg has a picture's ending but no picture inside, and p.txt is the reverse. Both are
    // refused, so neither the ending nor the content is enough alone.
    const QString text = TempHome::writeFile(home.root() + "/x.jpg", "no picture");
    const QString pictureAsText = TempHome::writeFile(home.root() + "/p.txt", TempHome::readFile(picture));
    ProgramArguments arguments = ProgramArguments::parse({ "Mirevo", "--next", "--add", picture,
        home.root() + "/missing.jpg", home.root(), text, pictureAsText, png, "--manager" });
    const QStringList refused = CheckAddedFiles(arguments, 10000);
    ASSERT_EQ(refused.size(), 4);
    EXPECT_TRUE(refused[0].startsWith(home.root() + "/missing.jpg: no such file")) << refused[0].toStdString();
    EXPECT_TRUE(refused[1].startsWith(home.root() + ": is a folder")) << refused[1].toStdString();
    EXPECT_TRUE(refused[2].startsWith(text + ": is not a picture (JPEG, PNG, BMP")) << refused[2].toStdString();
    EXPECT_TRUE(refused[3].startsWith(pictureAsText + ": is not a picture")) << refused[3].toStdString();
    EXPECT_TRUE(arguments.refusedFiles);
    // The verbs keep their places around the files that remain: 2001 stays before the two pictures
    // and 2006 after them, though four requests between them were removed.
    EXPECT_EQ(
        arguments.requests, (QList<InstanceRequest> { { 2001, {} }, { 74, picture }, { 74, png }, { 2006, {} } }));

    // A relative path is made absolute: the instance runs in a folder of its own.
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole test process. It has to be set while the check runs,
    // because "p.jpg" is resolved against it, and put back afterwards for the tests that follow.
    ASSERT_TRUE(QDir::setCurrent(home.root()));
    ProgramArguments relative = ProgramArguments::parse({ "Mirevo", "--add", "p.jpg" });
    EXPECT_TRUE(CheckAddedFiles(relative, 10000).isEmpty());
    QDir::setCurrent(before);
    EXPECT_FALSE(relative.refusedFiles);
    EXPECT_EQ(relative.requests, (QList<InstanceRequest> { { 74, picture } }));
}

// The updater starts Mirevo again with "-updatefailed <version>" after a necessary release
// it could not install.
TEST(ProgramArgumentsTest, UpdateFailedNamesTheReleaseAndIsANormalStart)
{
    const auto parse = [](QStringList arguments) {
        arguments.prepend(QStringLiteral("/opt/mirevo/Mirevo"));
        return ProgramArguments::parse(arguments);
    };
    EXPECT_EQ(parse({ "-updatefailed", "4" }).failedUpdateVersion, 4);
    EXPECT_FALSE(parse({ "-updatefailed", "4" }).addFile);
    // A missing or unreadable version is no mistake; it only leaves the value unset.
    EXPECT_EQ(parse({ "-updatefailed" }).failedUpdateVersion, std::nullopt);
    EXPECT_EQ(parse({ "-updatefailed", "four" }).failedUpdateVersion, std::nullopt);
    EXPECT_EQ(parse({ "-UpdateFailed", "4" }).failedUpdateVersion, std::nullopt);
    // Behind "-addfile" the word is no longer read as an option, so no version is taken from it.
    EXPECT_EQ(parse({ "-addfile", "-updatefailed", "4" }).failedUpdateVersion, std::nullopt);
    EXPECT_EQ(parse({}).failedUpdateVersion, std::nullopt);
}

// The built Mirevo side by side with itself, in a temporary home: the lock, the forwarding
// and the order of what reaches the main window. The main window tells in its debug log what
// reached it ("Forwarded path: ...", "Message: ..."); each process writes its own log.
class ProgramEntryTest : public MirevoProcessTest {
protected:
    void SetUp() override
    {
        // This has to come first: the base class replaces the whole environment, and variables
        // inserted before it would be lost.
        MirevoProcessTest::SetUp();
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("mirevo.shell.debug=true"));
        // Without this, Qt may send its messages to the system log when stderr is not a terminal.
        // The log files would then be empty and received() would find nothing.
        environment.insert(QStringLiteral("QT_FORCE_STDERR_LOGGING"), QStringLiteral("1"));
    }

    // Ends what a test left running when it stopped early. The base class finds further processes
    // by the path of the program file, so a copy under another name has to be ended here.
    void TearDown() override
    {
        for (const auto& process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        MirevoProcessTest::TearDown();
    }

    // Returns at once after the launch, without waiting for the end. The pointer stays owned by
    // `processes` and remains valid as that vector grows, because only the owning pointers move.
    // An empty `executable` means the test's own program.
    QProcess* start(const QStringList& arguments, const QString& executable = QString())
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        // The log is numbered before the process joins the vector, so the first process writes
        // process-0.log and is found at index 0. Both lists must grow together, or received()
        // reads the wrong log.
        logs.append(home.root() + QStringLiteral("/process-%1.log").arg(processes.size()));
        process->setStandardErrorFile(logs.last());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(executable.isEmpty() ? program() : executable, arguments);
        EXPECT_TRUE(process->waitForStarted(5000));
        processes.push_back(std::move(process));
        return processes.back().get();
    }

    // What reached the main window of the `index`th process started, in order: "path <path>"
    // and "message <number>".
    QStringList received(qsizetype index) const
    {
        // The file is read anew on each call, so this can be polled while the process is still
        // writing and also used after its end.
        QStringList lines;
        const QString log = QString::fromUtf8(TempHome::readFile(logs.at(index)));
        // The multiline option lets the anchors match at each line rather than only at the ends of
        // the log. "mirevo.shell: Message: 2001" becomes "message 2001"; other log lines are
        // passed over.
        static const QRegularExpression line(
            QStringLiteral("^mirevo\\.shell: (Forwarded path|Message): (.*)$"), QRegularExpression::MultilineOption);
        for (auto match = line.globalMatch(log); match.hasNext();) {
            const QRegularExpressionMatch each = match.next();
            lines.append(
                (each.captured(1) == QLatin1String("Message") ? QStringLiteral("message ") : QStringLiteral("path "))
                + each.captured(2));
        }
        return lines;
    }
    // Finds the log by the process's address. An unknown pointer gives an empty list, which looks
    // just like a process that received nothing, so pass only what start() returned.
    QStringList received(const QProcess* process) const
    {
        for (std::size_t i = 0; i < processes.size(); ++i) {
            if (processes[i].get() == process)
                return received(qsizetype(i));
        }
        return {};
    }

    // A forwarding process can end before the instance has logged its path, so tests wait here
    // before they end the instance. The whole line must match.
    bool waitForReceived(const QProcess* process, const QString& line, int milliseconds = 20000)
    {
        return waitFor([&] { return received(process).contains(line); }, milliseconds);
    }

    // Waits until `process` is the instance and its main window answers.
    bool waitUntilAnswering(const QProcess* process, const InstancePaths& at)
    {
        // An answer alone proves only that some instance listens at this socket. The state check
        // rules out that `process` itself has already handed over and ended.
        const InstanceClient client(at.socketFile, QStringLiteral("Mirevo"));
        return waitFor([&] { return process->state() == QProcess::Running && client.requestStatus(); }, 30000);
    }
    bool waitUntilAnswering(const QProcess* process) { return waitUntilAnswering(process, paths); }

    // Ends the instance the way the session does at log-out: a normal end.
    void endInstance(QProcess* process)
    {
        // On Unix this sends SIGTERM. A process that the signal itself killed would count as
        // crashed, so the checks below show that the program caught it and left in order.
        process->terminate();
        EXPECT_TRUE(process->waitForFinished(10000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }

    // Set up when the fixture is built, before SetUp runs. It can use `home` because the base
    // class's members exist by then.
    InstancePaths paths = InstancePaths::forUser(kProduct, home.appDataPath() + QStringLiteral("instance"));
    std::vector<std::unique_ptr<QProcess>> processes;
    QStringList logs;
};

// The processes start without any wait between them, so they compete to be the instance. The
// twenty expected lines are nineteen forwarded paths and the winner's own.
TEST_F(ProgramEntryTest, TwentyAtOnceGiveOneInstanceAndEveryPathOnce)
{
    constexpr int kCount = 20;
    QStringList expected;
    for (int i = 0; i < kCount; ++i) {
        expected << QStringLiteral("path /pictures/%1 picture.jpg").arg(i);
        start({ "-addfile", QStringLiteral("/pictures/%1 picture.jpg").arg(i) });
    }
    // Every other process forwards its path and ends; one stays, the instance.
    const auto running = [&] {
        QList<QProcess*> left;
        for (const auto& process : processes) {
            if (process->state() != QProcess::NotRunning)
                left.append(process.get());
        }
        return left;
    };
    // At most one, not exactly one: if all of them ended, the wait stops at once and the next line
    // fails, instead of a minute passing first.
    ASSERT_TRUE(waitFor([&] { return running().size() <= 1; }, 60000)) << running().size() << " still running";
    ASSERT_EQ(running().size(), 1);
    // This local name hides the base class's `instance`, which the tests of this fixture do not
    // start.
    QProcess* instance = running().first();
    for (const auto& process : processes) {
        if (process.get() == instance)
            continue;
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }
    // At least twenty, so that a path delivered twice ends the wait and then shows up in the
    // comparison.
    ASSERT_TRUE(waitFor([&] { return received(instance).size() >= kCount; }, 30000))
        << received(instance).join('\n').toStdString();
    // The order of arrival is open when processes race, so both lists are sorted. Equal lists
    // still rule out a lost, doubled or altered path.
    QStringList arrived = received(instance);
    arrived.sort();
    expected.sort();
    EXPECT_EQ(arrived, expected);
    // A process that lost the race must not have handled its path itself as well.
    for (const auto& process : processes) {
        if (process.get() != instance) {
            EXPECT_TRUE(received(process.get()).isEmpty());
        }
    }
    endInstance(instance);
}

TEST_F(ProgramEntryTest, SecondStartWithoutArgumentsEndsAtOnceAndChangesNothing)
{
    QProcess* instance = start({});
    ASSERT_TRUE(waitUntilAnswering(instance));
    // The clock starts before the launch, so the second allows for loading the program too. The
    // longer wait below lets a slow process finish and fail on its time.
    QElapsedTimer clock;
    clock.start();
    QProcess* second = start({});
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(instance->state(), QProcess::Running);
    endInstance(instance);
    EXPECT_TRUE(received(instance).isEmpty()) << received(instance).join('\n').toStdString();
}

TEST_F(ProgramEntryTest, SecondStartForwardsItsPathAndEndsWithinASecond)
{
    QProcess* instance = start({ "-addfile", "/own.jpg" });
    ASSERT_TRUE(waitUntilAnswering(instance));
    QElapsedTimer clock;
    clock.start();
    QProcess* second = start({ "-addfile", "/second.jpg" });
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(second->exitCode(), 0);
    ASSERT_TRUE(waitForReceived(instance, "path /second.jpg"));
    endInstance(instance);
    // The instance's own path is first, since it had been answering before the second process
    // began.
    EXPECT_EQ(received(instance), (QStringList { "path /own.jpg", "path /second.jpg" }));
}

// "-addfile" in another letter case is an unknown option now: told, and nothing starts.
TEST_F(ProgramEntryTest, MistakesAreToldAndStartNothing)
{
    QProcess* instance = start({});
    ASSERT_TRUE(waitUntilAnswering(instance));
    for (const QStringList& arguments : { QStringList { "-AddFile", "/second.jpg" }, QStringList { "--bogus" } }) {
        // A mistake ends with code 2 and the usage on stderr. Standard output stays empty, so a
        // script that reads it gets no stray text. The running instance is there to reveal
        // anything forwarded by accident.
        const Finished second = run(arguments);
        EXPECT_EQ(second.exitCode, 2);
        EXPECT_TRUE(second.error.contains("Usage: mirevo")) << second.error.toStdString();
        EXPECT_TRUE(second.output.isEmpty());
    }
    endInstance(instance);
    EXPECT_TRUE(received(instance).isEmpty()) << received(instance).join('\n').toStdString();
}

TEST_F(ProgramEntryTest, VerbsGoToTheRunningInstanceInTheirOrderAndStatusPrintsItsAnswer)
{
    QProcess* instance = start({});
    ASSERT_TRUE(waitUntilAnswering(instance));
    const Finished verbs = run({ "--next", "--pause" });
    EXPECT_EQ(verbs.exitCode, 0) << verbs.error.toStdString();
    const Finished status = run({ "--status" });
    EXPECT_EQ(status.exitCode, 0) << status.error.toStdString();
    EXPECT_TRUE(status.output.startsWith("path: ")) << status.output.toStdString();
    // The status comes from a later process, so "yes" shows that the pause sent before it had
    // already taken effect.
    EXPECT_TRUE(status.output.contains("\npaused: yes\n")) << status.output.toStdString();
    endInstance(instance);
    // "--status" leaves no line in the log, although the parser makes a request of it as well.
    EXPECT_EQ(received(instance), (QStringList { "message 2001", "message 2003" }));
}

TEST_F(ProgramEntryTest, AddTellsWhatItRefusesAndForwardsTheRest)
{
    const QString picture = testpictures::write(home.root() + "/p.jpg", testpictures::solid({ 4, 3 }, Qt::red), "jpeg");
    QProcess* instance = start({});
    ASSERT_TRUE(waitUntilAnswering(instance));
    const Finished added = run({ "--add", picture, home.root() + "/missing.jpg", home.root() });
    // Code 1 means that at least one file was refused, even though the picture beside it was sent.
    // The second run, where nothing remains to send, ends with the same code.
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_TRUE(added.error.contains("missing.jpg: no such file")) << added.error.toStdString();
    EXPECT_TRUE(added.error.contains("is a folder")) << added.error.toStdString();
    const Finished nothing = run({ "--add", home.root() + "/missing.jpg" });
    EXPECT_EQ(nothing.exitCode, 1);
    ASSERT_TRUE(waitForReceived(instance, "path " + picture));
    endInstance(instance);
    EXPECT_EQ(received(instance), QStringList { "path " + picture });
}

TEST_F(ProgramEntryTest, CopyUnderAnotherNameIsNotRecognised)
{
    // The copy has the same content as the program; only its file name differs.
    const QString copy = home.appPath() + "mirevo-copy";
    ASSERT_TRUE(QFile::copy(program(), copy));
    ASSERT_TRUE(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcess* instance = start({});
    ASSERT_TRUE(waitUntilAnswering(instance));
    QProcess* stranger = start({ "-addfile", "/dropped.jpg" }, copy);
    ASSERT_TRUE(stranger->waitForFinished(5000));
    // The exit code does not tell that the path was dropped. The instance's log does, once the
    // path sent after it has arrived.
    EXPECT_EQ(stranger->exitCode(), 0);
    QProcess* same = start({ "-addfile", "/kept.jpg" });
    ASSERT_TRUE(same->waitForFinished(5000));
    ASSERT_TRUE(waitForReceived(instance, "path /kept.jpg"));
    endInstance(instance);
    EXPECT_EQ(received(instance), QStringList { "path /kept.jpg" });
}

TEST_F(ProgramEntryTest, KilledInstancesSocketIsTakenOver)
{
    QProcess* killed = start({});
    ASSERT_TRUE(waitUntilAnswering(killed));
    // SIGKILL gives the program no chance to clean up, so the socket file stays. The check below
    // makes sure of that, since otherwise there would be nothing to take over.
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(5000));
    ASSERT_TRUE(QFile::exists(paths.socketFile)); // left behind, nobody listening

    QProcess* next = start({ "-addfile", "/after.jpg" });
    ASSERT_TRUE(waitUntilAnswering(next));
    QProcess* forwarder = start({ "-addfile", "/forwarded.jpg" });
    ASSERT_TRUE(forwarder->waitForFinished(5000));
    ASSERT_TRUE(waitForReceived(next, "path /forwarded.jpg"));
    endInstance(next);
    EXPECT_EQ(received(next), (QStringList { "path /after.jpg", "path /forwarded.jpg" }));
    // A clean end takes the socket away with it.
    EXPECT_FALSE(QFile::exists(paths.socketFile));
}

TEST_F(ProgramEntryTest, SocketAndFolderAreTheUsersAlone)
{
    QProcess* instance = start({});
    ASSERT_TRUE(waitUntilAnswering(instance));
    struct stat folder { };
    struct stat socket { };
    // lstat does not follow links, so a link in place of the folder or the socket would show its
    // own type and fail. The modes are compared whole: type, owner's rights and no further bits.
    ASSERT_EQ(::lstat(QFile::encodeName(paths.folder).constData(), &folder), 0);
    ASSERT_EQ(::lstat(QFile::encodeName(paths.socketFile).constData(), &socket), 0);
    EXPECT_EQ(folder.st_mode, mode_t(S_IFDIR | 0700));
    EXPECT_EQ(socket.st_mode, mode_t(S_IFSOCK | 0600));
    EXPECT_EQ(socket.st_uid, ::geteuid());
    endInstance(instance);
}

// The session's SIGTERM ends the program like "Exit": the socket goes with it, and the next
// start is the instance at once.
TEST_F(ProgramEntryTest, SocketIsRemovedAtANormalExit)
{
    QProcess* first = start({});
    ASSERT_TRUE(waitUntilAnswering(first));
    // Shows that the socket was there, so that its absence after the end means something.
    ASSERT_TRUE(QFile::exists(paths.socketFile));
    endInstance(first);
    EXPECT_FALSE(QFile::exists(paths.socketFile));
    QProcess* second = start({ "-addfile", "/next.jpg" });
    ASSERT_TRUE(waitUntilAnswering(second));
    ASSERT_TRUE(waitForReceived(second, "path /next.jpg"));
    endInstance(second);
    EXPECT_FALSE(QFile::exists(paths.socketFile));
}

// A runtime folder that is refused (a link, another user's) sends the lock and the socket to
// the data folder, as without a runtime folder: still one instance, still forwarding.
TEST_F(ProgramEntryTest, ARefusedRuntimeFolderStillGivesOneInstance)
{
    const QString runtimeFolder = home.runtimeDir() + "/mirevo";
    // The tests must ask at the fallback place explicitly, because the fixture's `paths` may point
    // into the runtime folder.
    const InstancePaths fallback = InstancePaths::inFolder(kProduct, home.appDataPath() + "instance");
    for (const bool link : { true, false }) {
        // In the second round a link from the first is still there. Removing a folder does not
        // take the link itself away, so the file removal after it does.
        QDir(runtimeFolder).removeRecursively();
        QFile::remove(runtimeFolder);
        if (link) {
            QDir().mkpath(home.root() + "/elsewhere");
            // The link leads to a folder that exists, so it is refused for being a link and not
            // for leading nowhere. The folder also shows later whether anything was written
            // through it.
            ASSERT_TRUE(QFile::link(home.root() + "/elsewhere", runtimeFolder));
        } else {
            if (::geteuid() != 0)
                continue; // only root can give a folder to another user
            ASSERT_TRUE(QDir().mkpath(runtimeFolder));
            ASSERT_EQ(::chown(QFile::encodeName(runtimeFolder).constData(), 65534, 65534), 0);
        }
        QProcess* first = start({});
        ASSERT_TRUE(waitUntilAnswering(first, fallback)) << (link ? "link" : "other owner");
        QProcess* second = start({ "-addfile", "/second.jpg" });
        EXPECT_TRUE(second->waitForFinished(5000));
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_TRUE(waitForReceived(first, "path /second.jpg")) << (link ? "link" : "other owner");
        EXPECT_TRUE(QFile::exists(fallback.lockFile));
        EXPECT_TRUE(QDir(home.root() + "/elsewhere").isEmpty()) << "nothing written through the link";
        endInstance(first);
    }
}

TEST_F(ProgramEntryTest, MessagesArriveFromAnotherProcessOfTheUser)
{
    QProcess* instance = start({});
    ASSERT_TRUE(waitUntilAnswering(instance));
    // The client gives a name that is not the program's, and its numbers are still taken, unlike
    // the path from the copy under another name.
    const InstanceClient client(paths.socketFile, QStringLiteral("another-program"));
    for (const int number : { 1025, 1026, 1028 })
        EXPECT_TRUE(client.sendMessage(number));
    // The numbers are sent one after another, so waiting for the last is enough before the
    // instance is ended.
    ASSERT_TRUE(waitForReceived(instance, "message 1028"));
    endInstance(instance);
    EXPECT_EQ(received(instance), (QStringList { "message 1025", "message 1026", "message 1028" }));
}

// A path forwarded as soon as the instance listens, while its main window may still be built,
// waits for the window and comes after the instance's own.
TEST_F(ProgramEntryTest, PathsForwardedWhileTheWindowIsBuiltComeAfterTheOwnOne)
{
    QProcess* instance = start({ "-addfile", "/own.jpg" });
    // Waits for the socket file only, not for an answer from the main window. Waiting for that
    // answer would miss the moment this test is about.
    ASSERT_TRUE(waitFor([&] { return QFile::exists(paths.socketFile); }, 30000));
    const InstanceClient client(paths.socketFile, QStringLiteral("Mirevo"));
    // The file can appear a little before the instance accepts connections, so a failed attempt is
    // repeated. The wait stops at the first success, and the final list shows that the path
    // arrived once.
    ASSERT_TRUE(waitFor([&] { return client.forwardPath(QStringLiteral("/early.jpg")); }, 10000));
    ASSERT_TRUE(waitForReceived(instance, "path /early.jpg"));
    endInstance(instance);
    EXPECT_EQ(received(instance), (QStringList { "path /own.jpg", "path /early.jpg" }));
}

} // namespace
