// The picker opened as a person opens it, on a desktop with a window manager: Options, then
// Wallpaper Options, then "Select a picture...", from the tray program's own main window, with
// no network. The picker comes up as a window of its own program, shows the built-in page and
// stays above the options; the tray program goes on working all the while.
#include "engine/uWallPaper.h"
#include "options/picker/FillImagePicker.h"
#include "options/picker/PickerCall.h"
#include "options/uFmOptions.h"
#include "shell/TrayMenu.h"
#include "tests/options/ModalDialog.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/DesktopTest.h"
#include "tests/support/HttpTestServer.h"
#include "ui_uFmOptions.h"
#include "widgets/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

QStringList messagesSeen;

void recordMessage(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    if (QLatin1String(context.category) == QLatin1String("mirevo.picker"))
        messagesSeen.append(message);
}

// A tool's answer on the test's display, one line per entry.
QStringList onDisplay(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), desktoptest::display());
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool webEngineMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

TEST(PickerOnTheDesktop, FromTheOptionsOfflineItShowsTheBuiltInPageAboveThemAndTheTrayProgramLivesOn)
{
    if (desktoptest::display().isEmpty())
        GTEST_SKIP() << "Xvfb and xfwm4 are needed for a desktop";
    QLoggingCategory::setFilterRules(QStringLiteral("mirevo.picker.debug=true"));
    messagesSeen.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);

    MainWindowFixture fixture;
    // As installed: the picker program and the shipped tiles in the program folder.
    const QString bin = qEnvironmentVariable("MIREVO_BIN_DIR") + QLatin1Char('/');
    ASSERT_TRUE(QFile::link(bin + pickercall::kProgramName, fixture.home.appPath() + pickercall::kProgramName));
    const QString tiles = fixture.home.appPath() + QStringLiteral("images/fill_blank_bkg/");
    QDir().mkpath(tiles);
    const QDir shipped(qEnvironmentVariable("MIREVO_SOURCE_DIR") + QStringLiteral("/assets/images/fill_blank_bkg"));
    for (const QString& tile : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(tile), tiles + tile);
    TConfig& config = fixture.config();
    config.iniFile().writeString(TConfig::kSection, QStringLiteral("WebSite"), HttpTestServer::refusingBaseUrl());
    config.setAutoFillBlankSpace(true);
    config.setAppWpPosition(0);
    fixture.services.openFillPicker
        = [&fixture](QWidget* owner, const QString& localFile, std::function<void()> reapplyWallpaper) {
              openFillImagePicker(owner, fixture.config(), fixture.language, localFile, std::move(reapplyWallpaper));
          };
    TFmMain& main = fixture.start();
    main.wallPaper()->waitForIdle();
    const QString firstWallpaper = fixture.appliedWallpaper();

    bool builtInPageShown = false;
    QString pickerWindow;
    pid_t pickerProcess = 0;
    QString pickerProgram;
    QString transientFor;
    QString optionsWindow;
    bool pickerAliveAfter10s = false;
    bool optionsUsableMeanwhile = false;
    QString wallpaperMeanwhile;
    int ticks = 0;
    qint64 pickerOpenMs = -1;

    // The options are a window of their own: the picker opens from them while they are shown.
    main.trayMenu().actOptions->trigger();
    ASSERT_NE(main.optionsWindow(), nullptr);
    [&](TFmOptions& options) {
        Ui::FmOptions& ui = options.ui();
        ui.PageControl1->setCurrentWidget(ui.tsWallpaperOpts);
        optionsWindow = QStringLiteral("0x%1").arg(options.winId(), 0, 16);
        ASSERT_TRUE(ui.btnSelFIBSPic->isEnabled());

        // What the test does while the picker runs; the click returns once it has closed.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start(100);
        QElapsedTimer clock;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (pickerOpenMs < 0) {
                if (!messagesSeen.contains(QStringLiteral("Picker: page: built-in")))
                    return;
                builtInPageShown = true;
                pickerOpenMs = clock.elapsed();
                ticks = 0;
                pickerWindow = onDisplay(QStringLiteral("xdotool"),
                    { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        QStringLiteral("^%1$").arg(fixture.language.FmSelFillBlankImgCaption()) })
                                   .value(0);
                pickerProcess
                    = pid_t(onDisplay(QStringLiteral("xdotool"), { QStringLiteral("getwindowpid"), pickerWindow })
                                .value(0)
                                .toLong());
                pickerProgram = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pickerProcess)).symLinkTarget();
                transientFor = onDisplay(QStringLiteral("xprop"),
                    { QStringLiteral("-id"), pickerWindow, QStringLiteral("WM_TRANSIENT_FOR") })
                                   .value(0);
                // The tray program's own commands go on meanwhile.
                main.trayMenu().mnuNextPic->trigger();
                return;
            }
            if (clock.elapsed() - pickerOpenMs < 10000)
                return;
            watch.stop();
            pickerAliveAfter10s = pickerProcess > 0 && ::kill(pickerProcess, 0) == 0;
            optionsUsableMeanwhile = options.isVisible() && options.isEnabled();
            ui.chkAutoFillBlankSpace->click(); // the options take input while the picker is open
            optionsUsableMeanwhile = optionsUsableMeanwhile && !ui.btnSelFIBSPic->isEnabled();
            ui.chkAutoFillBlankSpace->click();
            wallpaperMeanwhile = fixture.appliedWallpaper();
            // Closed as a person closes it: Esc in its window.
            onDisplay(QStringLiteral("xdotool"),
                { QStringLiteral("windowactivate"), QStringLiteral("--sync"), pickerWindow });
            onDisplay(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("Escape") });
        });
        clock.start();
        watch.start(100);
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [&] {
            if (pickerProcess > 0)
                ::kill(pickerProcess, SIGKILL); // never left behind, even when the test fails
        });
        safety.start(90000);
        QTest::mouseClick(ui.btnSelFIBSPic, Qt::LeftButton);
        options.reject();
    }(*main.optionsWindow());
    qInstallMessageHandler(previous);

    EXPECT_TRUE(builtInPageShown) << messagesSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(pickerWindow.isEmpty()) << "no picker window on the desktop";
    EXPECT_NE(pickerProcess, ::getpid());
    EXPECT_EQ(QFileInfo(pickerProgram).fileName(), pickercall::kProgramName);
    EXPECT_TRUE(transientFor.endsWith(optionsWindow))
        << transientFor.toStdString() << " " << optionsWindow.toStdString();
    EXPECT_TRUE(pickerAliveAfter10s);
    EXPECT_TRUE(optionsUsableMeanwhile);
    // The event loop ran all along (a tick every 100 ms), and the tray command took effect.
    EXPECT_GE(ticks, 80);
    EXPECT_NE(wallpaperMeanwhile, firstWallpaper);
    EXPECT_TRUE(messagesSeen.contains(QStringLiteral("The picker ended: QProcess::NormalExit 1")))
        << messagesSeen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(MessageBoxes::history().isEmpty()) << "a picker closed without a pick is no failure";
    // The web engine lives in the picker program only.
    EXPECT_FALSE(webEngineMapped());
}

} // namespace
