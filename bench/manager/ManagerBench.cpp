// The image manager with a 100,000-picture catalog, in-process and offscreen: selecting the
// catalog until its list is painted, scrolling it a page at a time with a paint each, and
// removing every picture at once. Prints the median of each over several rounds.
//
//   build/bench/mirevo-bench-manager [pictures=100000] [rounds=5]

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchMainWindow.h"
#include "engine/uWallPaper.h"
#include "library/CatalogStore.h"
#include "library/LibraryDatabase.h"
#include "manager/PictureListModel.h"
#include "manager/uFmImageManager.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/UFmMain.h"
#include "ui_uFmImageManager.h"
#include "widgets/MessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

using benchfigures::median;

namespace {

double elapsedMs(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// Real (empty) files, so every painted row finds its file as in a person's library.
QStringList makePictures(const QString& folder, int count)
{
    QStringList paths;
    paths.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString subfolder = folder + QStringLiteral("/Holidays %1").arg(i / 1000);
        if (i % 1000 == 0)
            QDir().mkpath(subfolder);
        paths.append(subfolder + QStringLiteral("/IMG_%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
        QFile(paths.last()).open(QIODevice::WriteOnly);
    }
    return paths;
}

void selectCatalog(QTreeWidget& list, const QString& name)
{
    list.setCurrentItem(list.findItems(name, Qt::MatchExactly).first());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    BenchMainWindow window("file");
    const QTemporaryDir& home = window.home;
    TConfig& config = window.config;
    TLanguageObject& language = window.language;
    TFmMainServices& services = window.services;
    TFmMain& main = window.main;

    const QStringList paths = makePictures(home.filePath("pictures"), pictures);
    CatalogStore store(main.connection());
    std::vector<double> select, scroll, removeAll, add;
    for (int round = 0; round < rounds; ++round) {
        const QString big = store.create(QStringLiteral("Big"));
        QElapsedTimer clock;
        clock.start();
        store.addPictures(big, paths);
        add.push_back(elapsedMs(clock));

        TFmImagesManger manager(&main, config, language, main.wallPaper()->catalogs(), services.openUrl);
        manager.resize(864, 458);
        manager.show();
        QApplication::processEvents();
        QListView& list = *manager.ui().lbPicFile;

        // From another catalog to the big one, until its first page is on the screen.
        clock.restart();
        selectCatalog(*manager.ui().lvCatalog, QStringLiteral("Big"));
        QApplication::processEvents(); // the list lays its rows out from the event loop
        list.viewport()->grab();
        select.push_back(elapsedMs(clock));
        if (manager.pictures().rowCount() != pictures)
            std::fprintf(stderr, "the list holds %d rows\n", manager.pictures().rowCount());

        // A hundred jumps of ten pages each, every one painted: the time of one jump.
        QScrollBar& bar = *list.verticalScrollBar();
        clock.restart();
        for (int page = 0; page < 100; ++page) {
            bar.setValue(bar.value() + bar.pageStep() * 10);
            list.viewport()->grab();
        }
        scroll.push_back(elapsedMs(clock) / 100);
        if (bar.value() == 0)
            std::fprintf(stderr, "the list did not scroll\n");

        list.selectAll();
        clock.restart();
        manager.actDelWallpaper->trigger();
        list.viewport()->grab();
        removeAll.push_back(elapsedMs(clock));
        if (!store.pictures(big).isEmpty() || manager.pictures().rowCount() != 0)
            std::fprintf(stderr, "not everything was removed\n");
        store.remove(big);
        selectCatalog(*manager.ui().lvCatalog, QStringLiteral("My Photos"));
    }

    std::printf("pictures in the catalog:        %d\n", pictures);
    std::printf("add all (one transaction):      %8.1f ms\n", median(add));
    std::printf("select the catalog, painted:    %8.1f ms\n", median(select));
    std::printf("jump ten pages, painted:        %8.2f ms\n", median(scroll));
    std::printf("select all and remove:          %8.1f ms\n", median(removeAll));
    return 0;
}
