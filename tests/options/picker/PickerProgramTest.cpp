// The picker program as the tray program runs it: the real mirevo-picker against the local
// test server, and stand-ins for the endings the real one cannot be made to show on demand.
#include "options/picker/FillImagePicker.h"
#include "options/picker/PickerCall.h"
#include "options/picker/PickerProcess.h"
#include "options/picker/uFmDownloadBkgImg.h"
#include "platform/uFunctions.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "tests/options/picker/PickerFixture.h"
#include "tests/support/TestConfigLocations.h"
#include "widgets/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Milliseconds until a backstop timer closes a picker that has reported nothing, so that a test
// fails instead of hanging.
constexpr int kWaitMs = 60000;

QString builtPicker()
{
    return qEnvironmentVariable("MIREVO_BIN_DIR") + QLatin1Char('/') + pickercall::kProgramName;
}

// The real picker, started the way the tray program starts it.
class PickerProgram : public ::testing::Test, public PickerFixture {
protected:
    // The language and version are fixed, unusual values, so a test can check that exactly these
    // reach the server. The optional parts of the call keep their defaults. The site must end in a
    // slash, or resolving the page would replace its last path segment.
    pickercall::Call call(const QUrl& site) const
    {
        pickercall::Call call;
        call.targetFile = target();
        call.site = site;
        call.selectionPage = site.resolved(QUrl(QStringLiteral("sel_fill_blank_img.php?clang=2052&appver=9.8.7.6")));
        call.tilesFolder = tilesFolder();
        return call;
    }

    QUrl site() const { return QUrl(m_server.baseUrl()); }

    // The picker's peak resident memory so far, in kB, from its /proc status.
    static qint64 peakMemoryKb(qint64 processId)
    {
        // The entry exists only while the process does, so the peak has to be read before the
        // picker ends.
        QFile status(QStringLiteral("/proc/%1/status").arg(processId));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        // A line such as "VmHWM:   123456 kB" loses its six-character label, is trimmed to "123456
        // kB" and gives 123456 as its first word.
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
        return -1;
    }

    // Runs the picker on the site's page, which picks sea.jpg at once, until that pick has
    // ended; returns the picker's peak memory then (kB), and whether the pick replaced.
    std::pair<qint64, bool> peakAfterOnePick()
    {
        serveSelectionPage(QStringLiteral("location.href = '%1select_bkg_img:sea.jpg';").arg(m_server.baseUrl()));
        PickerProcess picker(builtPicker(), call(site()));
        // Without a finished pick the result stays at -1 and false, which callers must check
        // before comparing peaks.
        qint64 peak = -1;
        bool replaced = false;
        QObject::connect(&picker, &PickerProcess::pickEnded, [&](bool pickReplaced) {
            // Measured before close(), while the process is still there to be asked.
            peak = peakMemoryKb(picker.processId());
            replaced = pickReplaced;
            picker.close();
        });
        // With the picker as its context object, the timer is dropped when the picker is destroyed
        // first and cannot call a dead object.
        QTimer::singleShot(kWaitMs, &picker, &PickerProcess::close);
        picker.run();
        return { peak, replaced };
    }
};

TEST_F(PickerProgram, APickOnTheSitesPageReplacesThePictureAndThePickerEndsReplaced)
{
    serveSelectionPage(QStringLiteral("location.href = '%1select_bkg_img:sea.jpg';").arg(m_server.baseUrl()));
    PickerProcess picker(builtPicker(), call(site()));
    QList<bool> picks;
    QObject::connect(&picker, &PickerProcess::pickEnded, [&](bool replaced) {
        picks.append(replaced);
        picker.close(); // as the tray program does when it quits: the picker ends as if closed
    });
    QTimer::singleShot(kWaitMs, &picker, &PickerProcess::close);

    // The close comes after a successful pick, so the outcome is Replaced and not Cancelled.
    EXPECT_EQ(picker.run(), PickerProcess::Outcome::Replaced);
    // Comparing the whole list also catches a pick that is reported twice.
    EXPECT_EQ(picks, QList<bool> { true });
    EXPECT_EQ(targetBytes(), m_sea);
    const QStringList requests = m_server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.first(), QStringLiteral("/sel_fill_blank_img.php?clang=2052&appver=9.8.7.6"));
}

// The site's page when the site answers, our own when it cannot be reached; either way, a
// picker closed without a pick ends cancelled.
TEST_F(PickerProgram, ShowsTheSitesPageOrOfflineTheBuiltInOneAndClosedWithoutAPickEndsCancelled)
{
    serveSelectionPage(QString());
    // The first round uses the test server; the second uses an address that refuses connections,
    // which makes the picker fall back to its built-in page.
    for (const auto& [where, builtIn] :
        { std::pair { site(), false }, std::pair { QUrl(HttpTestServer::refusingBaseUrl()), true } }) {
        PickerProcess picker(builtPicker(), call(where));
        QList<bool> pages;
        QObject::connect(&picker, &PickerProcess::pageShown, [&](bool pageBuiltIn) {
            pages.append(pageBuiltIn);
            // Closing as soon as a page is reported means that no pick takes place, so the target
            // must keep its original bytes.
            picker.close();
        });
        QTimer::singleShot(kWaitMs, &picker, &PickerProcess::close);

        EXPECT_EQ(picker.run(), PickerProcess::Outcome::Cancelled) << where.toString().toStdString();
        EXPECT_EQ(pages, QList<bool> { builtIn }) << where.toString().toStdString();
        EXPECT_EQ(targetBytes(), m_original);
    }
}

TEST_F(PickerProgram, WithoutItsSiteItEndsFailedAndSaysWhy)
{
    pickercall::Call wrong = call(site());
    // An empty address makes the picker program itself refuse its arguments; the reason checked
    // below has come back from that process.
    wrong.site = QUrl();
    PickerProcess picker(builtPicker(), wrong);

    EXPECT_EQ(picker.run(), PickerProcess::Outcome::Failed);
    EXPECT_EQ(picker.reason(),
        TLanguageObject().FmSelFillBlankImgAlertWrongArguments().arg(QStringLiteral("--site is missing.")));
    EXPECT_EQ(targetBytes(), m_original);
}

// Whatever the server sends, the picker holds one read buffer of it: a body without end, or
// one announced as 100 GiB, costs no more memory than a good pick.
TEST_F(PickerProgram, ABodyWithoutEndOrAnnouncedAs100GiBCostsNoMoreMemoryThanAGoodPick)
{
    // The good pick is the yardstick for the two bad ones, since absolute memory use differs
    // between machines. It also leaves sea.jpg's bytes in the target, which the later failed picks
    // must not disturb.
    const auto [goodPeak, goodReplaced] = peakAfterOnePick();
    ASSERT_TRUE(goodReplaced);
    ASSERT_GT(goodPeak, 0);

    // A chunked body states no length in advance, so the picker can find out that it is too long
    // only by counting what arrives.
    m_server.setBehaviour(QStringLiteral("/images/fill_blank_bkg/sea.jpg"), HttpTestServer::Behaviour::EndlessChunked);
    const auto [endlessPeak, endlessReplaced] = peakAfterOnePick();
    EXPECT_FALSE(endlessReplaced);
    // The limit was reached: the server streamed at least that much before the picker stopped.
    EXPECT_GE(m_server.paddingSent(), TFmDownloadBkgImg::kMaxBody - TFmDownloadBkgImg::kReadBufferBytes);

    // Here the length is known from the start; memory reserved according to it would show up in
    // the peak.
    m_server.setBehaviour(QStringLiteral("/images/fill_blank_bkg/sea.jpg"), HttpTestServer::Behaviour::HugeAnnounced);
    const auto [hugePeak, hugeReplaced] = peakAfterOnePick();
    EXPECT_FALSE(hugeReplaced);

    std::printf("peak memory of the picker: good pick %lld kB, endless body %lld kB, 100 GiB announced %lld kB\n",
        static_cast<long long>(goodPeak), static_cast<long long>(endlessPeak), static_cast<long long>(hugePeak));
    // Recorded properties go into GoogleTest's report file, so the figures are kept even when the
    // test passes.
    RecordProperty("good_pick_kb", std::to_string(goodPeak));
    RecordProperty("endless_body_kb", std::to_string(endlessPeak));
    RecordProperty("announced_100gib_kb", std::to_string(hugePeak));
    // 20 * 1024 kB is 20 MiB, room for ordinary differences between runs: a good peak of 200000 kB
    // allows up to 220480 kB.
    constexpr qint64 kAllowanceKb = 20 * 1024;
    // A failed measurement is -1 and would pass the upper limit, so it is ruled out first.
    EXPECT_GT(endlessPeak, 0);
    EXPECT_LE(endlessPeak, goodPeak + kAllowanceKb);
    EXPECT_GT(hugePeak, 0);
    EXPECT_LE(hugePeak, goodPeak + kAllowanceKb);
    EXPECT_EQ(targetBytes(), m_sea);
    // Hidden files are listed too, so a partial download under a dotted name would be noticed; the
    // tiles folder is left out because only files are asked for.
    const QStringList leftovers = QDir(imagesFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    EXPECT_EQ(leftovers, QStringList { QStringLiteral("fill_in_blank_space.jpg") });
}

// How the tray program takes each ending: stand-ins for the picker print what the real one
// prints and end as told.
struct Ending {
    const char* what;
    const char* script; // the stand-in's body, after the line that records its arguments
    // How often the callback must run: once for each "pick: replaced" line, and once more when the
    // picker fails, crashes or ends with an unknown code, since the picture may have changed
    // unreported.
    int reapplied;
    // A function and not a text, because the language object belongs to the fixture and does not
    // exist yet when the cases are listed.
    std::function<QString(const TLanguageObject&)> message; // the error shown; empty: none
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.what;
}

// Installs a shell script in place of the picker and opens it through the tray program's own call.
// Plain TEST_F tests use this class as well; they have no parameter, so SetUp() and the helpers
// must not call GetParam().
class PickerEnding : public ::testing::TestWithParam<Ending> {
protected:
    void SetUp() override
    {
        MessageBoxes::setShowing(false);
        MessageBoxes::clearHistory();
        // A site address a shell would act on: the picker must get it as it is.
        config.iniFile().writeString(TConfig::kSection, QStringLiteral("WebSite"), kSite);
    }
    void TearDown() override { MessageBoxes::setShowing(true); }

    QString program() const { return config.AppPath() + pickercall::kProgramName; }
    QString argumentsFile() const { return home.root() + QStringLiteral("/arguments"); }

    void installStandIn(const QByteArray& body, QFile::Permissions permissions)
    {
        // The script first writes its arguments to a file, one on each line, and only then runs
        // the body, so they are recorded even if the body crashes. The quoted "$@" keeps an
        // argument with spaces in one piece.
        TempHome::writeFile(program(),
            "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + argumentsFile().toUtf8() + "'\n" + body
                + "\n");
        QFile::setPermissions(program(), permissions);
    }

    // The count is complete on return because the call comes back only after the picker has ended;
    // the callback refers to a local variable and must not run later.
    int open()
    {
        int reapplied = 0;
        openFillImagePicker(nullptr, config, language, QStringLiteral("fill_in_blank_space.jpg"), [&] { ++reapplied; });
        return reapplied;
    }

    static inline const QString kSite = QStringLiteral("http://127.0.0.1:9/a;$(touch x)&b='c'/");
    TempHome home;
    // Built from home, which therefore has to be declared before it.
    TConfig config { testConfigLocations(home) };
    TLanguageObject language;
};

constexpr QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

TEST_P(PickerEnding, IsToldToTheUserAndTheWallpaperIsAppliedWhenThePictureMayHaveChanged)
{
    installStandIn(GetParam().script, kExecutable);

    EXPECT_EQ(open(), GetParam().reapplied);

    const auto shown = MessageBoxes::history();
    // An empty std::function tests as false and marks an ending that the user is not told about.
    if (!GetParam().message) {
        EXPECT_TRUE(shown.isEmpty());
    } else {
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0).icon, QMessageBox::Critical);
        EXPECT_EQ(shown.at(0).text, GetParam().message(language));
    }
    // Started directly with its arguments as a list: each arrives as it was, with nothing a
    // shell would have acted on.
    const QStringList arguments = QString::fromUtf8(TempHome::readFile(argumentsFile())).split(QLatin1Char('\n'));
    const qsizetype site = arguments.indexOf(QStringLiteral("--site"));
    // Each value stands on the line after its option. If the option were missing, indexOf() would
    // give -1 and the next lookup would silently read the first argument.
    ASSERT_GE(site, 0);
    // Compared as addresses and not as text, because the same address can be written with
    // different percent-encoding.
    EXPECT_EQ(QUrl(arguments.value(site + 1)), QUrl(kSite));
    EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("--target")) + 1),
        config.AppPath() + QStringLiteral("images/fill_in_blank_space.jpg"));
    const qsizetype page = arguments.indexOf(QStringLiteral("--page"));
    // Only the end is compared; what comes before it is the site address.
    EXPECT_TRUE(arguments.value(page + 1).endsWith(
        QStringLiteral("sel_fill_blank_img.php?clang=%1&appver=%2").arg(GetSystemLanguageId(), GetAppVersion())))
        << arguments.value(page + 1).toStdString();
}

// "Replaced" has two picks and a normal end, so the callback runs 2 times; "Crashed" has one pick
// plus one for the ending, also 2. "Failed" shows that only the error line starting with
// "mirevo-picker: " becomes the reason, without that prefix, whatever is printed around it. "kill
// -SEGV $$" ends the script by a signal, which is a crash and not an exit code.
INSTANTIATE_TEST_SUITE_P(Endings, PickerEnding,
    ::testing::Values(
        Ending { "Replaced", "echo 'page: site'; echo 'pick: replaced'; echo 'pick: replaced'; exit 0", 2, {} },
        Ending { "FailedPickThenCancelled", "echo 'pick: not replaced'; exit 1", 0, {} },
        Ending { "Failed",
            "echo 'Chromium says something' >&2; echo 'mirevo-picker: The disk is on fire.' >&2; "
            "echo 'and more' >&2; exit 2",
            1,
            [](const TLanguageObject& l) {
                return l.FmSelFillBlankImgAlertStopped().arg(QStringLiteral("The disk is on fire."));
            } },
        Ending { "Crashed", "echo 'pick: replaced'; kill -SEGV $$", 2,
            [](const TLanguageObject& l) { return l.FmSelFillBlankImgAlertEndedUnexpectedly(); } },
        Ending { "UnknownExitCode", "exit 7", 1,
            [](const TLanguageObject& l) { return l.FmSelFillBlankImgAlertEndedUnexpectedly(); } }),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(PickerEnding, WithoutThePickerProgramTheUserIsToldHowToGetIt)
{
    EXPECT_EQ(open(), 0);

    const auto shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).icon, QMessageBox::Information);
    EXPECT_EQ(shown.at(0).text, language.FmSelFillBlankImgNotInstalled());
    EXPECT_TRUE(shown.at(0).text.contains(QLatin1String("mirevo-picker")));
}

TEST_F(PickerEnding, APickerThatCannotBeStartedIsReported)
{
    // The file exists but lacks the execute permission, so starting it fails, which is a different
    // case from a missing program.
    installStandIn("exit 0", QFile::ReadOwner | QFile::WriteOwner);

    EXPECT_EQ(open(), 0);

    const auto shown = MessageBoxes::history();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.at(0).icon, QMessageBox::Critical);
    // The reason after the fixed wording comes from the failed start and may vary, so only the
    // beginning is compared; this works as long as the placeholder is at the end of the message.
    EXPECT_TRUE(shown.at(0).text.startsWith(language.FmSelFillBlankImgAlertCannotStart().arg(QString())))
        << shown.at(0).text.toStdString();
}

TEST(PickerCall, ArgumentsReadBackAsTheCallTheyWereMadeFrom)
{
    pickercall::Call call;
    // The spaces in the path and in the site address must survive the round trip.
    call.targetFile = QStringLiteral("/home/u/My Pictures/-x.jpg");
    call.site = QUrl(QStringLiteral("https://www.example.com/a b/"));
    call.selectionPage = call.site.resolved(QUrl(QStringLiteral("sel_fill_blank_img.php?clang=1033&appver=1.0.0.1")));
    call.tilesFolder = QStringLiteral("/usr/share/mirevo/images/fill_blank_bkg/");
    call.languageFile = QStringLiteral("/usr/share/mirevo/languages/Chinese.lng");
    call.parentWindow = 0x2a00007;
    QString error;
    EXPECT_EQ(pickercall::fromArguments(pickercall::toArguments(call), &error), call) << error.toStdString();

    // An empty language file and a parent window of 0 stand for "none" and must read back as such.
    call.languageFile.clear();
    call.parentWindow = 0;
    EXPECT_EQ(pickercall::fromArguments(pickercall::toArguments(call), &error), call) << error.toStdString();
}

TEST(PickerCall, WrongArgumentsAreRefusedWithTheReason)
{
    QString error;
    // With only the target given, the error names the site as the missing part.
    EXPECT_FALSE(pickercall::fromArguments({ QStringLiteral("--target"), QStringLiteral("/t.jpg") }, &error));
    EXPECT_EQ(error, QStringLiteral("--site is missing."));
    const QStringList complete = { QStringLiteral("--target"), QStringLiteral("/t.jpg"), QStringLiteral("--site"),
        QStringLiteral("file:///etc/"), QStringLiteral("--page"), QStringLiteral("http://a/p"),
        QStringLiteral("--tiles"), QStringLiteral("/tiles/") };
    // Nothing is missing here, but a file: address is not accepted as a site even though the page
    // is a web address.
    EXPECT_FALSE(pickercall::fromArguments(complete, &error));
    EXPECT_EQ(error, QStringLiteral("--site and --page must be web addresses."));
    EXPECT_FALSE(pickercall::fromArguments(complete + QStringList { QStringLiteral("extra") }, &error));
    EXPECT_FALSE(pickercall::fromArguments(complete + QStringList { QStringLiteral("--bogus") }, &error));
}

} // namespace
