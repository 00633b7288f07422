/*
 * Drives the update window through its buttons against a test server and checks the table,
 * captions, progress bars, message boxes and the files on disk. Each test first lays out an
 * installed and a published release, then opens a window over a fresh run and calls start(), which
 * fills the list or tells that nothing is due. A click on the update button returns only when the
 * update is over, so results can be read right after it. Further tests plant install journals
 * before the start, and the last one launches the built program as a process of its own.
 */
#include "tests/updater/BuildFolders.h"
#include "tests/updater/ReleaseFixture.h"
#include "updater/ManifestSignature.h"
#include "updater/uFmUpdate.h"
#include "widgets/MessageBoxes.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using File = ReleaseFixture::File;

namespace {

class UpdateWindowTest : public ::testing::Test, public ReleaseFixture {
protected:
    UpdateWindowTest()
    {
        m_savedLanguage = qgetenv("LC_ALL");
        qputenv("LC_ALL", "en_US.UTF-8");
        // Boxes are recorded instead of shown; a modal box would wait for a click that never
        // comes. The history is shared by the whole process, so it is emptied before and after
        // each test.
        MessageBoxes::setShowing(false);
        MessageBoxes::clearHistory();
    }
    ~UpdateWindowTest() override
    {
        MessageBoxes::clearHistory();
        if (m_savedLanguage.isNull())
            qunsetenv("LC_ALL");
        else
            qputenv("LC_ALL", m_savedLanguage);
    }

    // The window as the program creates it, over a run with short limits.
    std::unique_ptr<TFmUpdate> openWindow()
    {
        // The run belongs to the fixture and the window works over it, so an earlier window must
        // be gone before this replaces the run. Tests keep their window in a local variable, which
        // ends before the fixture does.
        m_run = std::make_unique<UpdateRun>(appPath());
        m_run->setTransferLimits(5s, TransferLimits { 1 << 20, 5s });
        return std::make_unique<TFmUpdate>(*m_run);
    }
    UpdateRun& run() { return *m_run; }

    // Finds a control by its object name and type, so renaming one in the window breaks the tests
    // here. A wrong name gives null and a failure that tells which control was looked for.
    template <typename T> static T* control(TFmUpdate& window, const char* name)
    {
        T* widget = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QString status(TFmUpdate& window) { return control<QLabel>(window, "lblStatus")->text(); }
    static QPushButton* button(TFmUpdate& window, const char* name) { return control<QPushButton>(window, name); }
    static QStringList fileColumn(TFmUpdate& window)
    {
        QStringList names;
        auto* list = control<QTableWidget>(window, "lvFileList");
        for (int row = 0; row < list->rowCount(); ++row)
            names.append(list->item(row, 0)->text());
        return names;
    }

    QByteArray installed(const QString& name) const { return TempHome::readFile(appPath() + name); }

    // The installed release 3 and the server's release 4: Mirevo changed, a new picture in a
    // new sub-folder.
    void publishReleaseFour()
    {
        install(3, { { "Mirevo", "1.0.0.3", "old program" }, { "languages/English.lng", "3", "old texts" } });
        publish(4,
            { { "Mirevo", "1.0.0.4", "new program" }, { "languages/English.lng", "3", "old texts" },
                { "images/New.JPG", "1", "picture" } });
        writeSettings();
    }

    std::unique_ptr<UpdateRun> m_run;
    QByteArray m_savedLanguage;
};

TEST_F(UpdateWindowTest, ListsTheFilesDueWithFiveColumns)
{
    publishReleaseFour();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    EXPECT_EQ(window->windowTitle(), "Auto Update");
    EXPECT_EQ(fileColumn(*window), (QStringList { "Mirevo", "images/New.JPG" }));
    auto* list = control<QTableWidget>(*window, "lvFileList");
    QStringList headers;
    for (int column = 0; column < list->columnCount(); ++column)
        headers.append(list->horizontalHeaderItem(column)->text());
    EXPECT_EQ(headers, (QStringList { "File Name", "Local Version", "New Version", "File Size", "MD5" }));
    const QStringList firstRow { "Mirevo", "1.0.0.3", "1.0.0.4", "11 B", md5("new program") };
    // The first row is checked in full: column 3 holds "11 B" for the 11 bytes of "new program",
    // and column 4 the digest from the server's manifest.
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(list->item(0, column)->text(), firstRow[column]);
    EXPECT_EQ(button(*window, "btnUpdate")->text(), "Update");
    EXPECT_TRUE(button(*window, "btnUpdate")->isEnabled());
    EXPECT_EQ(button(*window, "btnCanel")->text(), "Cancel");
    EXPECT_EQ(button(*window, "btnIgnoreTheVersion")->text(), "Ignore This Version");
}

TEST_F(UpdateWindowTest, UpdateButtonRunsTheUpdateAndTheEndEndsTheProgram)
{
    publishReleaseFour();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    window->show();
    // Has to exist before the click, because the signal is sent while the click is still being
    // handled.
    QSignalSpy ended(window.get(), &TFmUpdate::programEnded);
    QTest::mouseClick(button(*window, "btnUpdate"), Qt::LeftButton);

    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(installed("Mirevo"), "new program");
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().text, "Update finished!");
    EXPECT_EQ(MessageBoxes::history().first().icon, QMessageBox::Information);
    // Two files were due, so the bar ends at 2 of 2; the unchanged English.lng is not counted.
    EXPECT_EQ(control<QProgressBar>(*window, "pbTotal")->value(), 2);
    EXPECT_EQ(control<QProgressBar>(*window, "pbTotal")->maximum(), 2);
}

TEST_F(UpdateWindowTest, AFailureShowsItsBoxAndStatusAndResetsTheControls)
{
    install(1, { { "Mirevo", "1", "old program" }, { "update", "1", "old updater" } });
    publish(2, { { "Mirevo", "2", "new program" }, { "update", "2", "new updater", false, md5("something else") } });
    writeSettings();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    QSignalSpy ended(window.get(), &TFmUpdate::programEnded);
    // click() also works on a window that is not shown, which a simulated mouse click should not
    // rely on.
    button(*window, "btnUpdate")->click();

    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().text,
        "Failed to download update, the MD5 value is not right. Please try again!");
    // A wrong digest brings a plain box without an icon, unlike the refused manifest further down,
    // which gets the critical one.
    EXPECT_EQ(MessageBoxes::history().first().icon, QMessageBox::NoIcon);
    EXPECT_TRUE(status(*window).startsWith("[update] Failed to update!")) << status(*window).toStdString();
    // The program stays open after a failure, so the person can try again with the same window.
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(button(*window, "btnUpdate")->text(), "Update");
    EXPECT_TRUE(button(*window, "btnIgnoreTheVersion")->isEnabled());
    EXPECT_EQ(control<QProgressBar>(*window, "pbTotal")->value(), 0);
    EXPECT_EQ(installed("Mirevo"), "old program");
}

TEST_F(UpdateWindowTest, StopClickDuringASlowTransferCancels)
{
    install(1, { { "Mirevo", "1", "old" } });
    publish(2, { { "Mirevo", "2", QByteArray(400, 'n') } });
    server.setBehaviour("/release/mirevo", HttpTestServer::Behaviour::Drip);
    writeSettings();
    auto window = openWindow();
    // With the 5 seconds from openWindow() a time limit could end the transfer before the Stop
    // click; 60 seconds leaves that to the click.
    run().setTransferLimits(5s, TransferLimits { 1 << 20, 60s });
    ASSERT_TRUE(window->start());
    window->show();
    QPushButton* update = button(*window, "btnUpdate");
    QString captionWhileRunning;
    // Starts as true so that the check below fails if the timer never got to look at the button.
    bool ignoreEnabledWhileRunning = true;
    // The person clicks Stop once the transfer is visibly under way.
    QTimer poll;
    // This runs inside the first click, while the update handles events, so the second click
    // reaches the same button in its Stop state. Caption and state are copied here because both
    // are back to normal once the first click returns.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!server.dripStarted())
            return;
        poll.stop();
        captionWhileRunning = update->text();
        ignoreEnabledWhileRunning = button(*window, "btnIgnoreTheVersion")->isEnabled();
        QTest::mouseClick(update, Qt::LeftButton);
    });
    poll.start(20);
    QTest::mouseClick(update, Qt::LeftButton);

    EXPECT_EQ(captionWhileRunning, "Stop");
    EXPECT_FALSE(ignoreEnabledWhileRunning);
    EXPECT_EQ(status(*window), "User cancelled.");
    EXPECT_EQ(update->text(), "Update");
    EXPECT_EQ(control<QProgressBar>(*window, "pbFile")->value(), 0);
    EXPECT_EQ(installed("Mirevo"), "old");
}

TEST_F(UpdateWindowTest, IgnoreAndCancelCloseTheWindowSavingTheSettings)
{
    for (const char* closer : { "btnIgnoreTheVersion", "btnCanel" }) {
        SCOPED_TRACE(closer);
        // Writes the settings afresh, so the IgnoreVersion=4 saved in the first round does not
        // carry over into the second.
        publishReleaseFour();
        auto window = openWindow();
        ASSERT_TRUE(window->start());
        window->show();
        button(*window, closer)->click();
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(QFile::exists(appPath() + "serverfilever.xml"));
        // Both buttons save the settings and differ in one value: ignoring writes 4, cancelling
        // leaves it empty. The std::string makes the comparison one of text and not of pointers.
        EXPECT_EQ(installed("update.ini"),
            ("[Update]\nUpdateRoot=" + server.baseUrl() + "release/\nVersionFile=" + server.baseUrl()
                + "filever.xml\nIgnoreVersion=" + (closer == std::string("btnCanel") ? "" : "4") + "\n")
                .toUtf8());
        EXPECT_EQ(installed("Mirevo"), "old program");
    }
}

TEST_F(UpdateWindowTest, AnEmptyListAfterARefusedManifestLeavesUpdateDisabled)
{
    install(1, { { "Mirevo", "1", "old" } });
    publish(2, { { "Mirevo", "2", "new" } });
    // The settings ask for a signature by this key while the server publishes none, so the
    // manifest is refused. start() still returns true, and the window opens with an empty list.
    writeSettings("PublicKey=" + ManifestSignature::generateKeyPair()->publicKey + "\n");
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    EXPECT_TRUE(fileColumn(*window).isEmpty());
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().icon, QMessageBox::Critical);
    EXPECT_TRUE(MessageBoxes::history().first().text.contains("valid signature"));
    EXPECT_FALSE(button(*window, "btnUpdate")->isEnabled());
}

TEST_F(UpdateWindowTest, ADamagedRecordOfTheInstalledReleaseSaysSoAndListsEveryFile)
{
    publishReleaseFour();
    // As older versions left it on a full disk: cut off in the middle.
    TempHome::writeFile(appPath() + "filever.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<filelist FileCou");
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    EXPECT_EQ(status(*window), "filever.xml is damaged, so every file of this release is installed again.");
    // English.lng is listed although its version is the same on both sides, because the damaged
    // record no longer tells which version is installed.
    EXPECT_EQ(fileColumn(*window), (QStringList { "Mirevo", "languages/English.lng", "images/New.JPG" }));
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
    EXPECT_TRUE(button(*window, "btnUpdate")->isEnabled());
}

// A Qt message handler is a plain function and cannot capture anything, so the lines it collects
// are kept outside the test.
QStringList loggedLines;

void logLine(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    // The category is put in front of the message, so a failed check prints where each line came
    // from.
    loggedLines.append(QString::fromLatin1(context.category) + ": " + message);
}

// A journal planted in the working folder, as someone who can write the program folder could
// leave it for the next start of the updater: entries inside the folder that would put a
// file of theirs in place and remove the program, then one that reaches a folder outside.
class PlantedJournalTest : public UpdateWindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    static QByteArray sha256(const QByteArray& bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    }
    QString outside() const { return home.root() + "/outside/"; }
    // Maps each name in a folder to its bytes, hidden ones included. Comparing two such maps shows
    // a changed, added or removed file alike.
    static QMap<QString, QByteArray> files(const QString& folder)
    {
        QMap<QString, QByteArray> result;
        for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            result[name] = TempHome::readFile(folder + name);
        return result;
    }
};

TEST_P(PlantedJournalTest, IsSetAsideReportedAndNothingOfItDone)
{
    TempHome::writeFile(outside() + "victimA", "victim A");
    TempHome::writeFile(outside() + "victimR", "victim R");
    // A backup in the updater's own naming, so that an R entry for victimR would find something to
    // put in place.
    TempHome::writeFile(outside() + ".victimR.update-old", "attacker's R");
    const QMap<QString, QByteArray> outsideBefore = files(outside());
    install(1, { { "Mirevo", "1", "old program" }, { "a.txt", "1", "old a" } });
    ASSERT_TRUE(QFile::link(home.root() + "/outside", appPath() + "link"));
    // With this backup in place the journal's entry for a.txt could really be carried out, so
    // a.txt staying "old a" means something.
    TempHome::writeFile(appPath() + ".a.txt.update-old", "attacker's a");
    QString refused = QString::fromUtf8(GetParam());
    // The absolute path depends on the temporary home and is not known when the parameters are
    // written, so "/absolute" only stands for it.
    if (refused.startsWith("/"))
        refused = outside() + "victimA";
    // An R line carries the digest of the backup and an A line that of the file in place. For
    // names that lead to victimA or victimR the digest is correct, so only the path can be the
    // reason for refusing the entry. "link/victimR", for example, becomes an R line with the
    // digest of the planted backup.
    const QByteArray reaching = refused.endsWith("victimR") ? "R " + sha256("attacker's R") + " " + refused.toUtf8()
                                                            : "A " + sha256("victim A") + " " + refused.toUtf8();
    // The two entries inside the program folder come first. If entries were carried out one by one
    // as they are read, both would be done before the bad one was met.
    const QByteArray journal = "mirevo-install-journal 1\nR " + sha256("attacker's a") + " a.txt\nA "
        + sha256("old program") + " Mirevo\n" + reaching + "\nR " + sha256("attacker's R") + " link/victimR\n";
    TempHome::writeFile(appPath() + "Update/.install-journal", journal);
    publish(2, { { "Mirevo", "2", "new program" }, { "a.txt", "1", "old a" } });
    writeSettings();

    loggedLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(logLine);
    auto window = openWindow();
    const bool shown = window->start();
    // The handler is put back before the first check, so an early end of the test cannot leave it
    // installed for the next.
    qInstallMessageHandler(previous);

    ASSERT_TRUE(shown);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().icon, QMessageBox::Critical);
    EXPECT_EQ(MessageBoxes::history().first().text,
        "An interrupted update left a record of its changes that names " + refused
            + ", which lies outside the program folder or behind a link. Nothing in that record was done; it was set "
              "aside.");
    // Exactly one line is expected, even for "link/victimR", which then stands in the journal
    // twice.
    EXPECT_EQ(loggedLines.filter("set aside and not obeyed: " + refused + " passes through a symbolic link").size(), 1)
        << loggedLines.join("\n").toStdString();
    EXPECT_EQ(files(outside()), outsideBefore);
    EXPECT_EQ(installed("a.txt"), "old a");
    EXPECT_EQ(installed("Mirevo"), "old program");
    EXPECT_FALSE(QFileInfo::exists(appPath() + "Update/.install-journal"));
    // The journal is kept byte for byte under another name, so it can still be looked at but is no
    // longer found at the next start.
    EXPECT_EQ(installed("Update/.install-journal.set-aside"), journal);

    // The update itself goes on as usual, and leaves the outside alone as well.
    button(*window, "btnUpdate")->click();
    // a.txt has version 1 in both releases, so only Mirevo is replaced here.
    EXPECT_EQ(installed("Mirevo"), "new program");
    EXPECT_FALSE(QFileInfo::exists(appPath() + ".a.txt.update-old")) << "a leftover beside a release file";
    EXPECT_EQ(files(outside()), outsideBefore);
}

// Covers a link to each of the two files, a parent step, an absolute path, a link followed by a
// step back, and a climb out of the working folder. "link/../a.txt" looks as if it stayed inside,
// but it passes through the link and is refused as well.
INSTANTIATE_TEST_SUITE_P(Entries, PlantedJournalTest,
    ::testing::Values("link/victimA", "link/victimR", "../outside/victimA", "/absolute", "link/../a.txt",
        "Update/../../outside/victimA"));

TEST_F(UpdateWindowTest, AJournalNotInTheUpdatersOwnFormatIsSetAsideUnread)
{
    struct Case {
        const char* name;
        std::function<void()> plant;
    };
    const Case cases[] = {
        { "an older updater's",
            [this] { TempHome::writeFile(appPath() + "Update/.install-journal", "R a.txt\nA Mirevo\n"); } },
        { "garbage",
            [this] {
                // The string is split because E is a hexadecimal digit: written in one piece, it
                // would be read as part of the \x7F escape.
                TempHome::writeFile(appPath() + "Update/.install-journal",
                    "\x7F"
                    "ELF\x01\x01");
            } },
        { "a link",
            [this] {
                // Creating a link does not create the folder it goes into, and the setup below has
                // just removed it.
                QDir().mkpath(appPath() + "Update");
                // The file behind the link opens with the heading used by the journal in the test
                // above, so a right heading does not get a linked journal accepted.
                TempHome::writeFile(home.root() + "/elsewhere", "mirevo-install-journal 1\nA 0 Mirevo\n");
                QFile::link(home.root() + "/elsewhere", appPath() + "Update/.install-journal");
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round expects exactly one box, so those of the round before must go.
        MessageBoxes::clearHistory();
        // Removes the journal set aside in the round before, which would otherwise satisfy the
        // last check on its own.
        QDir(appPath() + "Update").removeRecursively();
        install(1, { { "Mirevo", "1", "old program" }, { "a.txt", "1", "old a" } });
        // The backup that "R a.txt" in the first case would put in place if it were obeyed.
        TempHome::writeFile(appPath() + ".a.txt.update-old", "attacker's a");
        c.plant();
        // The same release is published, so start() returns false and no window is asked for; the
        // box about the journal must come all the same.
        publish(1, { { "Mirevo", "1", "old program" }, { "a.txt", "1", "old a" } });
        writeSettings();
        auto window = openWindow();
        EXPECT_FALSE(window->start()) << "nothing due";
        ASSERT_EQ(MessageBoxes::history().size(), 1);
        EXPECT_EQ(MessageBoxes::history().first().text,
            "An interrupted update left a record of its changes that is not the updater's own. Nothing in it was "
            "done; it was set aside.");
        EXPECT_EQ(installed("a.txt"), "old a");
        EXPECT_EQ(installed("Mirevo"), "old program");
        EXPECT_FALSE(QFileInfo::exists(appPath() + "Update/.install-journal"));
        // Either the file or the link itself may have been moved; isSymLink also accepts a link
        // whose target is gone.
        EXPECT_TRUE(QFileInfo(appPath() + "Update/.install-journal.set-aside").isFile()
            || QFileInfo(appPath() + "Update/.install-journal.set-aside").isSymLink());
    }
}

// The built program itself, started as Mirevo starts it: from the program folder, no arguments.
TEST_F(UpdateWindowTest, TheProgramEndsAtOnceWhenNothingIsDue)
{
    install(3, { { "Mirevo", "1", "x" } });
    publish(3, { { "Mirevo", "1", "x" } });
    writeSettings();
    const QString program = appPath() + "update";
    // The program is copied into the program folder of the test, so it finds the manifest and
    // settings written there and not those of the build.
    ASSERT_TRUE(QFile::copy(builtProgramsFolder() + "/update", program));
    QProcess process;
    process.start(program, {});
    // A window left open would keep the process alive past the 30 seconds and fail the test here.
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    // The stored manifest shows that the program did ask the server before it ended, and did not
    // merely give up early with exit code 0.
    EXPECT_EQ(installed("serverfilever.xml"), TempHome::readFile(serverRoot() + "/filever.xml"));
}

} // namespace
