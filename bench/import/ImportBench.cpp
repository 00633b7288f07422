// The tray menu while the image manager imports a folder of 100,000 pictures: how long the
// menu takes to open, from the click to the menu painted, idle and during the import. The
// program's own main window and image manager run in-process and offscreen; the folder is
// dropped on the picture list as a person would drop it.
//
//   build/bench/mirevo-bench-import [pictures=100000]

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchMainWindow.h"
#include "manager/PictureListModel.h"
#include "manager/uFmImageManager.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/TrayMenu.h"
#include "shell/UFmMain.h"
#include "ui_uFmImageManager.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <unistd.h>

using benchfigures::median;

namespace {

// A thousand pictures to a folder, the tree a camera leaves behind: hard links of one small
// JPEG a folder (a file system allows only so many links to one file).
void makePictures(const QString& folder, int count)
{
    QString original;
    for (int i = 0; i < count; ++i) {
        const QString subfolder = folder + QStringLiteral("/Holidays %1").arg(i / 1000);
        if (i % 1000 == 0) {
            QDir().mkpath(subfolder);
            original = subfolder + QStringLiteral("/IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
            QImage(16, 12, QImage::Format_RGB32).save(original, "JPEG");
            continue;
        }
        const QString path = subfolder + QStringLiteral("/IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(path).constData()) != 0)
            std::fprintf(stderr, "%s could not be made\n", qPrintable(path));
    }
}

// One opening of the tray menu as a click asks for it: from the moment it is asked until the
// menu with its catalogs is painted, the wait for the main thread included.
double openMenuMs(QMenu& menu)
{
    QElapsedTimer clock;
    clock.start();
    double took = 0;
    QTimer::singleShot(0, &menu, [&] {
        menu.popup(QPoint(20, 20));
        menu.grab();
        menu.hide();
        took = clock.nsecsElapsed() / 1e6;
    });
    while (took == 0)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return took;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 100000;

    BenchMainWindow window("headless");
    const QTemporaryDir& home = window.home;
    TFmMain& main = window.main;
    makePictures(home.filePath("pictures"), pictures);

    QMenu& menu = *main.trayMenu().PopupMenu1;
    std::vector<double> idle;
    for (int i = 0; i < 20; ++i)
        idle.push_back(openMenuMs(menu));

    main.trayMenu().actImgManager->trigger();
    TFmImagesManger& manager = *main.imageManager();
    QApplication::processEvents();
    QMimeData folder;
    folder.setUrls({ QUrl::fromLocalFile(home.filePath("pictures")) });
    QWidget* list = manager.ui().lbPicFile->viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &folder, Qt::LeftButton, Qt::NoModifier);
    QElapsedTimer importing;
    importing.start();
    QApplication::sendEvent(list, &drop);
    if (!manager.scanning())
        std::fprintf(stderr, "the dropped folder was not imported\n");

    // The menu is opened every 100 ms until the import has ended.
    std::vector<double> busy;
    while (manager.scanning()) {
        busy.push_back(openMenuMs(menu));
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 100 && manager.scanning())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    const double importMs = importing.nsecsElapsed() / 1e6;
    std::printf("status line: %s\n", qPrintable(manager.ui().lblStatus->text()));

    std::printf("pictures imported:              %d (%lld in the list)\n", pictures,
        static_cast<long long>(manager.pictures().rowCount()));
    std::printf("import, whole:                  %8.0f ms\n", importMs);
    std::printf("menu opened, idle: median       %8.1f ms, longest %6.1f ms\n", median(idle),
        *std::max_element(idle.begin(), idle.end()));
    if (!busy.empty())
        std::printf("menu opened, importing: median  %8.1f ms, longest %6.1f ms (%zu openings)\n", median(busy),
            *std::max_element(busy.begin(), busy.end()), busy.size());
    return 0;
}
