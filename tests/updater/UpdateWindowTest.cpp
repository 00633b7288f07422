#include "tests/updater/BuildFolders.h"
#include "tests/updater/ReleaseFixture.h"
#include "updater/ManifestSignature.h"
#include "widgets/MessageBoxes.h"
#include "updater/uFmUpdate.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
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

// The texts of the boxes the window would have shown, in order.
QStringList shownTexts()
{
    QStringList texts;
    for (const MessageBoxes::Shown& box : MessageBoxes::history())
        texts.append(box.text);
    return texts;
}


// A program that leaves a mark in its working folder, the program folder, when it is started.
const QByteArray kAutoRunScript = "#!/bin/sh\necho started > autorun-ran.txt\n";

class UpdateWindowTest : public ::testing::Test, public ReleaseFixture {
protected:
    UpdateWindowTest()
    {
        m_savedLanguage = qgetenv("LC_ALL");
        qputenv("LC_ALL", "en_US.UTF-8");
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

    // The window as the program creates it, with short limits so failures come quickly.
    std::unique_ptr<TFmUpdate> openWindow()
    {
        auto window = std::make_unique<TFmUpdate>(appPath());
        window->setTransferLimits(5s, TransferLimits { 1 << 20, 5s });
        return window;
    }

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
    bool workingFolderExists() const { return QFileInfo::exists(appPath() + "Update"); }

    // The installed release 3 and the server's release 4: Mirevo changed, a new picture in a
    // new sub-folder, a program marked to start after the update.
    void publishReleaseFour()
    {
        install(3, { { "Mirevo", "1.0.0.3", "old program" }, { "languages/English.lng", "3", "old texts" } });
        QFile::setPermissions(appPath() + "Mirevo", QFile::permissions(appPath() + "Mirevo") | QFile::ExeOwner);
        publish(4,
            { { "Mirevo", "1.0.0.4", "new program" }, { "languages/English.lng", "3", "old texts" },
                { "images/New.JPG", "1", "picture" }, { "tools/after-update.sh", "1", kAutoRunScript, true } });
        writeSettings();
    }

    QByteArray m_savedLanguage;
};

TEST_F(UpdateWindowTest, ListsTheFilesDueWithFiveColumns)
{
    publishReleaseFour();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    EXPECT_EQ(window->windowTitle(), "Auto Update");
    EXPECT_EQ(fileColumn(*window), (QStringList { "Mirevo", "images/New.JPG", "tools/after-update.sh" }));
    auto* list = control<QTableWidget>(*window, "lvFileList");
    QStringList headers;
    for (int column = 0; column < list->columnCount(); ++column)
        headers.append(list->horizontalHeaderItem(column)->text());
    EXPECT_EQ(headers, (QStringList { "File Name", "Local Version", "New Version", "File Size", "MD5" }));
    EXPECT_EQ(list->item(0, 1)->text(), "1.0.0.3");
    EXPECT_EQ(list->item(0, 2)->text(), "1.0.0.4");
    EXPECT_EQ(list->item(0, 3)->text(), "11 B");
    EXPECT_EQ(list->item(0, 4)->text(), md5("new program"));
    EXPECT_EQ(list->item(1, 1)->text(), "1");
    EXPECT_EQ(button(*window, "btnUpdate")->text(), "Update");
    EXPECT_EQ(button(*window, "btnCanel")->text(), "Cancel");
    EXPECT_EQ(button(*window, "btnIgnoreTheVersion")->text(), "Ignore This Version");
    ASSERT_FALSE(server.requests().isEmpty());
    EXPECT_TRUE(server.requests().first().contains(QRegularExpression("^/filever\\.xml\\?rnd=\\d{1,3}$")))
        << server.requests().first().toStdString();
    EXPECT_EQ(installed("serverfilever.xml"), TempHome::readFile(serverRoot() + "/filever.xml"));
}

TEST_F(UpdateWindowTest, SuccessfulUpdateInstallsStartsAndRecordsTheRelease)
{
    publishReleaseFour();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    window->show();
    QSignalSpy ended(window.get(), &TFmUpdate::programEnded);
    QTest::mouseClick(button(*window, "btnUpdate"), Qt::LeftButton);

    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(installed("Mirevo"), "new program");
    EXPECT_TRUE(QFileInfo(appPath() + "Mirevo").isExecutable()) << "an existing program keeps its permissions";
    EXPECT_EQ(installed("images/New.JPG"), "picture");
    EXPECT_EQ(installed("languages/English.lng"), "old texts");
    EXPECT_EQ(installed("filever.xml"), TempHome::readFile(serverRoot() + "/filever.xml"));
    EXPECT_FALSE(workingFolderExists());
    EXPECT_EQ(shownTexts(), QStringList { "Update finished!" });
    EXPECT_EQ(releaseRequests(), (QStringList { "mirevo", "images/new.jpg", "tools/after-update.sh" }));
    EXPECT_TRUE(QFileInfo(appPath() + "tools/after-update.sh").isExecutable());
    EXPECT_EQ(control<QProgressBar>(*window, "pbTotal")->value(), 3);
    const QDeadlineTimer deadline(10s);
    while (!QFile::exists(appPath() + "autorun-ran.txt") && !deadline.hasExpired())
        QTest::qWait(50);
    EXPECT_TRUE(QFile::exists(appPath() + "autorun-ran.txt")) << "the AutoRun file was started";
}

TEST_F(UpdateWindowTest, AutoRunFileNotPartOfTheUpdateStartsOnlyWhenItsBytesMatch)
{
    install(1, { { "Mirevo", "1", "old" }, { "start.sh", "1", kAutoRunScript, true } });
    QFile::setPermissions(appPath() + "start.sh", QFile::permissions(appPath() + "start.sh") | QFile::ExeOwner);
    publish(2, { { "Mirevo", "2", "new" }, { "start.sh", "1", kAutoRunScript, true } });
    writeSettings();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    button(*window, "btnUpdate")->click();
    EXPECT_EQ(releaseRequests(), QStringList { "mirevo" });
    const QDeadlineTimer deadline(10s);
    while (!QFile::exists(appPath() + "autorun-ran.txt") && !deadline.hasExpired())
        QTest::qWait(50);
    EXPECT_TRUE(QFile::exists(appPath() + "autorun-ran.txt"));
}

TEST_F(UpdateWindowTest, AutoRunFileChangedByHandIsNotStarted)
{
    const QByteArray tampered = kAutoRunScript + "# changed\n";
    install(1, { { "Mirevo", "1", "old" }, { "start.sh", "1", tampered, true } });
    QFile::setPermissions(appPath() + "start.sh", QFile::permissions(appPath() + "start.sh") | QFile::ExeOwner);
    publish(2, { { "Mirevo", "2", "new" }, { "start.sh", "1", kAutoRunScript, true } });
    writeSettings();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    button(*window, "btnUpdate")->click();
    EXPECT_EQ(installed("Mirevo"), "new");
    QTest::qWait(500);
    EXPECT_FALSE(QFile::exists(appPath() + "autorun-ran.txt"));
}

TEST_F(UpdateWindowTest, DigestMismatchShowsTheMessageAndInstallsNothing)
{
    install(1, { { "Mirevo", "1", "old program" }, { "update", "1", "old updater" } });
    publish(2, { { "Mirevo", "2", "new program" }, { "update", "2", "new updater", false, md5("something else") } });
    writeSettings();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    QSignalSpy ended(window.get(), &TFmUpdate::programEnded);
    button(*window, "btnUpdate")->click();

    EXPECT_EQ(shownTexts(),
        QStringList { "Failed to download update, the MD5 value is not right. Please try again!" });
    EXPECT_EQ(status(*window), "[update] Failed to update!");
    EXPECT_EQ(installed("Mirevo"), "old program");
    EXPECT_EQ(installed("update"), "old updater");
    EXPECT_EQ(
        installed("filever.xml"), manifest(1, { { "Mirevo", "1", "old program" }, { "update", "1", "old updater" } }));
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(button(*window, "btnUpdate")->text(), "Update");
    EXPECT_EQ(control<QProgressBar>(*window, "pbTotal")->value(), 0);
    EXPECT_TRUE(workingFolderExists());
}

TEST_F(UpdateWindowTest, UpperCaseDigestNeverMatches)
{
    install(1, { { "Mirevo", "1", "old" } });
    publish(2, { { "Mirevo", "2", "new", false, md5("new").toUpper() } });
    writeSettings();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    button(*window, "btnUpdate")->click();
    EXPECT_EQ(shownTexts(),
        QStringList { "Failed to download Mirevo, the MD5 value is not right. Please try again!" });
    EXPECT_EQ(installed("Mirevo"), "old");
}

TEST_F(UpdateWindowTest, NotFoundOnTheSecondFileStopsBeforeInstalling)
{
    install(1, { { "a.txt", "1", "old a" }, { "b.txt", "1", "old b" } });
    publish(2, { { "a.txt", "2", "new a" }, { "b.txt", "2", "new b" } });
    QFile::remove(serverRoot() + "/release/b.txt");
    writeSettings();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    button(*window, "btnUpdate")->click();
    EXPECT_EQ(status(*window), "[b.txt] Failed to update!");
    EXPECT_EQ(installed("a.txt"), "old a");
    EXPECT_EQ(installed("b.txt"), "old b");
    EXPECT_EQ(TempHome::readFile(appPath() + "Update/a.txt"), "new a");
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(UpdateWindowTest, StopDuringASlowTransferCancelsAndInstallsNothing)
{
    install(1, { { "Mirevo", "1", "old" } });
    publish(2, { { "Mirevo", "2", QByteArray(400, 'n') } });
    server.setBehaviour("/release/mirevo", HttpTestServer::Behaviour::Drip);
    writeSettings();
    auto window = openWindow();
    window->setTransferLimits(5s, TransferLimits { 1 << 20, 60s });
    ASSERT_TRUE(window->start());
    window->show();
    QPushButton* update = button(*window, "btnUpdate");
    QString captionWhileRunning;
    // The person clicks Stop once the transfer is visibly under way.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!server.dripStarted())
            return;
        poll.stop();
        captionWhileRunning = update->text();
        QTest::mouseClick(update, Qt::LeftButton);
    });
    poll.start(20);
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(update, Qt::LeftButton);

    EXPECT_LT(clock.elapsed(), 20000) << "the stop ended the transfer at once";
    EXPECT_EQ(captionWhileRunning, "Stop");
    EXPECT_EQ(status(*window), "User cancelled.");
    EXPECT_EQ(update->text(), "Update");
    EXPECT_EQ(control<QProgressBar>(*window, "pbFile")->value(), 0);
    EXPECT_EQ(installed("Mirevo"), "old");
    EXPECT_FALSE(window->isUpdating());
}

TEST_F(UpdateWindowTest, IgnoreThisReleaseRecordsItsPackageVersionAndCloses)
{
    publishReleaseFour();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    window->show();
    button(*window, "btnIgnoreTheVersion")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFile::exists(appPath() + "serverfilever.xml"));
    EXPECT_EQ(installed("update.ini"),
        ("[Update]\nUpdateRoot=" + server.baseUrl() + "release/\nVersionFile=" + server.baseUrl()
            + "filever.xml\nIgnoreVersion=4\n")
            .toUtf8());
    EXPECT_EQ(installed("Mirevo"), "old program");
    // The updater itself does not consult IgnoreVersion: started again, it lists the same files.
    auto again = openWindow();
    ASSERT_TRUE(again->start());
    EXPECT_EQ(fileColumn(*again), (QStringList{"Mirevo", "images/New.JPG", "tools/after-update.sh"}));
}

TEST_F(UpdateWindowTest, CancelClosesSavingTheSettingsAndRemovingTheServerManifest)
{
    publishReleaseFour();
    TempHome::writeFile(
        appPath() + "update.ini", ("[Update]\nVersionFile=" + server.baseUrl() + "filever.xml\n").toUtf8());
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    window->show();
    EXPECT_TRUE(QFile::exists(appPath() + "serverfilever.xml"));
    button(*window, "btnCanel")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(QFile::exists(appPath() + "serverfilever.xml"));
    EXPECT_EQ(installed("update.ini"),
        ("[Update]\nVersionFile=" + server.baseUrl() + "filever.xml\nUpdateRoot=\nIgnoreVersion=\n").toUtf8());
}

TEST_F(UpdateWindowTest, NothingDueOrAnOlderReleaseEndsWithoutAWindow)
{
    install(5, { { "Mirevo", "1", "x" } });
    publish(5, { { "Mirevo", "1", "x" } });
    writeSettings();
    const QByteArray settings = installed("update.ini");
    EXPECT_FALSE(openWindow()->start());
    publish(4, { { "Mirevo", "2", "y" }, { "new", "1", "z" } });
    EXPECT_FALSE(openWindow()->start());
    EXPECT_EQ(installed("serverfilever.xml"), TempHome::readFile(serverRoot() + "/filever.xml"));
    EXPECT_EQ(installed("update.ini"), settings);
    EXPECT_EQ(installed("Mirevo"), "x");
    EXPECT_TRUE(releaseRequests().isEmpty());
}

TEST_F(UpdateWindowTest, FailedManifestRequestOpensAnEmptyListWhoseUpdateButtonRecordsNothing)
{
    install(1, { { "Mirevo", "1", "x" } });
    writeSettings();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    EXPECT_TRUE(fileColumn(*window).isEmpty());
    EXPECT_EQ(installed("serverfilever.xml"), "");
    QPushButton* update = button(*window, "btnUpdate");
    EXPECT_FALSE(update->isEnabled());
    QTest::mouseClick(update, Qt::LeftButton);
    EXPECT_EQ(installed("filever.xml"), manifest(1, { { "Mirevo", "1", "x" } }));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_F(UpdateWindowTest, UnreadableInstalledManifestIsReportedAndTheListStaysEmpty)
{
    publish(2, { { "Mirevo", "2", "new" } });
    writeSettings();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().contains("filever.xml"));
    EXPECT_TRUE(fileColumn(*window).isEmpty());
}

TEST_F(UpdateWindowTest, OversizedManifestIsRefused)
{
    install(1, { { "Mirevo", "1", "x" } });
    publish(2, { { "Mirevo", "2", "y" } });
    server.setBehaviour("/filever.xml", HttpTestServer::Behaviour::OversizedBody);
    server.setPadding(2 << 20);
    writeSettings();
    auto window = std::make_unique<TFmUpdate>(appPath());
    ASSERT_TRUE(window->start());
    EXPECT_TRUE(fileColumn(*window).isEmpty());
}

// A manifest naming a way out of the program folder is refused before anything is fetched.
class TraversalTest : public UpdateWindowTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(TraversalTest, IsRefusedBeforeAnythingIsFetchedOrWritten)
{
    QDir().mkpath(home.root() + "/outside");
    QFile::link(home.root() + "/outside", appPath() + "escape");
    install(1, { { "Mirevo", "1", "old" } });
    const QString name = QString::fromUtf8(GetParam());
    publish(2, { { "Mirevo", "2", "new" } });
    TempHome::writeFile(
        serverRoot() + "/filever.xml", manifest(2, { { "Mirevo", "2", "new" }, { name, "1", "evil" } }));
    writeSettings();
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    ASSERT_EQ(fileColumn(*window).size(), 2);
    button(*window, "btnUpdate")->click();

    EXPECT_EQ(status(*window), "[" + name + "] Failed to update!");
    EXPECT_TRUE(releaseRequests().isEmpty());
    EXPECT_FALSE(workingFolderExists());
    EXPECT_EQ(installed("Mirevo"), "old");
    EXPECT_TRUE(QDir(home.root() + "/outside").isEmpty());
    EXPECT_FALSE(QFile::exists(home.root() + "/evil"));
    EXPECT_FALSE(QFile::exists(home.root() + "/app/../evil"));
}

INSTANTIATE_TEST_SUITE_P(Names, TraversalTest,
    ::testing::Values("../evil", "../../evil", "/tmp/evil-absolute", "images\\..\\..\\evil", "escape/evil",
        "Update/../../evil", "a/../../evil"));

class SignedReleaseTest : public UpdateWindowTest {
protected:
    SignedReleaseTest()
        : publisher(*ManifestSignature::generateKeyPair())
    {
        install(1, { { "Mirevo", "1", "old" } });
        signedManifest = publish(2, { { "Mirevo", "2", "new" } });
        writeSettings("PublicKey=" + publisher.publicKey + "\n");
    }

    void sign(const ManifestSignature::KeyPair& key, const QByteArray& content)
    {
        TempHome::writeFile(serverRoot() + "/filever.xml.sig", *ManifestSignature::sign(key.privateKeyPem, content));
    }

    void expectRefused()
    {
        auto window = openWindow();
        ASSERT_TRUE(window->start());
        EXPECT_TRUE(fileColumn(*window).isEmpty());
        ASSERT_EQ(shownTexts().size(), 1);
        EXPECT_TRUE(shownTexts().first().contains("valid signature"));
        EXPECT_TRUE(releaseRequests().isEmpty());
        EXPECT_EQ(installed("serverfilever.xml"), "");
        button(*window, "btnUpdate")->click();
        EXPECT_EQ(installed("Mirevo"), "old");
        EXPECT_EQ(installed("filever.xml"), manifest(1, { { "Mirevo", "1", "old" } }));
    }

    ManifestSignature::KeyPair publisher;
    QByteArray signedManifest;
};

TEST_F(SignedReleaseTest, GoodSignatureInstalls)
{
    sign(publisher, signedManifest);
    auto window = openWindow();
    ASSERT_TRUE(window->start());
    button(*window, "btnUpdate")->click();
    EXPECT_EQ(installed("Mirevo"), "new");
    EXPECT_TRUE(server.requestedPaths().contains("/filever.xml.sig"));
}

TEST_F(SignedReleaseTest, ManifestChangedAfterSigningIsRefused)
{
    sign(publisher, signedManifest);
    TempHome::writeFile(serverRoot() + "/filever.xml", QByteArray(signedManifest).replace("Mirevo", "Mirevx"));
    expectRefused();
}

TEST_F(SignedReleaseTest, MissingSignatureIsRefused)
{
    expectRefused();
}

TEST_F(SignedReleaseTest, SignatureByAnotherKeyIsRefused)
{
    sign(*ManifestSignature::generateKeyPair(), signedManifest);
    expectRefused();
}

// The built program itself, started as Mirevo starts it: from the program folder, no arguments.
TEST_F(UpdateWindowTest, TheProgramEndsAtOnceWhenNothingIsDue)
{
    install(3, { { "Mirevo", "1", "x" } });
    publish(3, { { "Mirevo", "1", "x" } });
    writeSettings();
    const QString program = appPath() + "update";
    ASSERT_TRUE(QFile::copy(builtProgramsFolder() + "/update", program));
    QProcess process;
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(installed("serverfilever.xml"), TempHome::readFile(serverRoot() + "/filever.xml"));
}

} // namespace
