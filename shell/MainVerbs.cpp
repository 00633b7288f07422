#include "shell/MainVerbs.h"

#include "engine/uWallPaper.h"
#include "manager/uFmImageManager.h"
#include "options/uFmOptions.h"
#include "platform/instance/InstanceProtocol.h"
#include "shell/LongIntervalTimer.h"
#include "shell/ProgramArguments.h"
#include "shell/TrayMenu.h"
#include "shell/UFmMain.h"
#include "widgets/MessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QTimer>

#include <stdexcept>

namespace {

using namespace instanceprotocol;

void setChangingAutomatically(QAction* changeAuto, bool on)
{
    if (changeAuto->isChecked() != on)
        changeAuto->trigger(); // toggles the check and runs the menu's handler
}

QString catalogInUse(TFmMain& main)
{
    if (!main.wallPaper())
        return {};
    try {
        return main.wallPaper()->catalogs().rotatingCatalogName();
    } catch (const std::exception&) {
        // A library that cannot be read names no catalog; the rest of the status still helps.
    }
    return {};
}

QString nextChange(TFmMain& main)
{
    const qint64 deadline = main.TimerCwp().deadline();
    if (deadline < 0)
        return QStringLiteral("none");
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(deadline);
    return at.toOffsetFromUtc(at.offsetFromUtc()).toString(Qt::ISODate);
}

// The last pictures shown in the catalog in use, newest first, separated by tabs.
QString history(TFmMain& main)
{
    constexpr int kShown = 5;
    if (!main.wallPaper())
        return {};
    try {
        QStringList recent = main.wallPaper()->catalogs().recentPictures(kShown);
        for (QString& path : recent)
            path = OneLine(path);
        return recent.join(QLatin1Char('\t'));
    } catch (const std::exception&) {
        // As for the catalog's name: the rest of the status still helps.
    }
    return {};
}

// A window as the person knows it, by its class; the picker's windows live in a library of
// their own, so classes are matched by name. The tray icon's own widget is no window of the
// program's (empty words).
QString windowInUsersWords(const QWidget* window)
{
    static const struct {
        const char* className;
        const char* words;
    } kWindows[] = {
        { "TFmPlayer", "controller" },
        { "TFmImagesManger", "image manager" },
        { "TFmAddFolder", "add folder" },
        { "TFmCatalogOption", "catalog options" },
        { "TFmAddWPFromExplorer", "add pictures" },
        { "TFmFindDuplicates", "find duplicates" },
        { "TFmOptions", "options" },
        { "TFmSelFillBlankImg", "fill picture picker" },
        { "TFmDownloadBkgImg", "picture download" },
        { "TFmAlert", "alert" },
        { "TFmAbout", "about" },
        { "QFileDialog", "file chooser" },
        { "QInputDialog", "input box" },
        { "QMessageBox", "message" },
        { "QMenu", "menu" },
        { "QSystemTrayIconSys", "" },
    };
    for (const auto& known : kWindows) {
        if (window->inherits(known.className))
            return QString::fromLatin1(known.words);
    }
    return QStringLiteral("window");
}

QString visibleWindows()
{
    QStringList names;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const QString name = windowInUsersWords(window);
        if (!name.isEmpty())
            names.append(name);
    }
    names.sort();
    return names.join(QStringLiteral(", "));
}

// How the screens are used and what each shows, and whether the desktop is asked back.
QString screensStatus(TFmMain& main)
{
    const TWallPaper* wallpaper = main.wallPaper();
    if (!wallpaper)
        return {};
    QString mode;
    switch (wallpaper->screensMode()) {
    case ScreensMode::SamePicture:
        mode = QStringLiteral("the same picture on each screen");
        break;
    case ScreensMode::DifferentPictures:
        mode = QStringLiteral("a different picture on each screen");
        break;
    case ScreensMode::OnePictureAcross:
        mode = QStringLiteral("one picture across all screens");
        break;
    }
    QString text = QStringLiteral("screens: ") + mode + QLatin1Char('\n');
    try {
        for (const auto& [screen, picture] : wallpaper->screenPictures())
            text += QStringLiteral("screen %1: %2\n").arg(OneLine(screen), OneLine(picture));
    } catch (const std::exception&) {
        // A library that cannot be read names no pictures; the rest of the status still helps.
    }
    text += QStringLiteral("read-back: ")
        + (wallpaper->desktopReadsBack()
                ? QStringLiteral("yes")
                : QStringLiteral("not available on this desktop (") + wallpaper->desktopName() + QLatin1Char(')'))
        + QLatin1Char('\n');
    return text;
}

} // namespace

bool RunCommandVerb(TFmMain& main, int number)
{
    TTrayMenu& menu = main.trayMenu();
    switch (std::uint32_t(number)) {
    case kNextPicture:
        menu.mnuNextPic->trigger();
        return true;
    case kPreviousPicture:
        menu.mnuPrevPic->trigger();
        return true;
    case kPause:
        setChangingAutomatically(menu.mnuChangeAuto, false);
        return true;
    case kResume:
        setChangingAutomatically(menu.mnuChangeAuto, true);
        return true;
    case kTogglePause:
        menu.mnuChangeAuto->trigger();
        return true;
    case kOpenManager:
        // Opened as the menu item does it, or brought forward when it is open already.
        menu.actImgManager->trigger();
        return true;
    case kOpenOptions:
        menu.actOptions->trigger();
        return true;
    default:
        return false;
    }
}

void RunNextOnScreen(TFmMain& main, const QString& screen)
{
    if (!main.wallPaper() || !main.trayMenu().mnuNextPic->isEnabled())
        return;
    MessageBoxes::guard(&main, [&main, &screen] { main.wallPaper()->nextOnScreen(screen); });
}

QString CommandLineStatus(TFmMain& main)
{
    // What the desktop shows: a change under way is made first.
    if (main.wallPaper())
        main.wallPaper()->waitForIdle();
    const QString path = main.wallPaper() ? main.wallPaper()->CurrentPicFileName() : QString();
    const bool paused = !main.trayMenu().mnuChangeAuto->isChecked();
    // One value a line, whatever a name holds.
    return QStringLiteral("path: %1\ncatalog: %2\npaused: %3\nnext change: %4\nhistory: %5\nwindows: %6\n")
               .arg(OneLine(path), OneLine(catalogInUse(main)), paused ? QStringLiteral("yes") : QStringLiteral("no"),
                   nextChange(main), history(main), visibleWindows())
        + screensStatus(main);
}
