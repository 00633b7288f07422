// The main thread's longest stall while the wallpaper changes to a big photo, fitted and
// centred over a background on a 1920 x 1080 screen with the "file" desktop:
//  - on the main thread: the composer and the hand-over called there, as a change ran before
//    it had a worker;
//  - through the engine: the same change made on its worker.
// A 10 ms timer on the main thread measures the longest time its event loop did not answer.
//
//   build/bench/mirevo-bench-change-stall [photo.jpg] [rounds=5]
//
// Without a photo, a 50 MP one (8660 x 5773) is made first.

#include "bench/common/BenchFigures.h"
#include "engine/uWallPaper.h"
#include "library/LibraryDatabase.h"
#include "platform/desktop/HeadlessBackend.h"
#include "settings/uConfig.h"
#include "tests/support/TickWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

using benchfigures::median;

namespace {

QString makePhoto(const QString& path)
{
    QImage photo(8660, 5773, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, photo.width(), photo.height());
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(photo.rect(), gradient);
    for (int i = 0; i < 400; ++i)
        painter.fillRect(
            (i * 7919) % photo.width(), (i * 104729) % photo.height(), 300, 200, QColor::fromHsv(i % 360, 200, 200));
    painter.end();
    photo.save(path, "JPEG", 90);
    return path;
}

// Runs the event loop with a 10 ms watch while `start` begins a change and until `finished`
// is called; the longest time between two ticks.
qint64 stallDuring(const std::function<void(std::function<void()> finished)>& start)
{
    QEventLoop loop;
    const TickWatch watch(10);
    QTimer::singleShot(30, [&] { start([&] { QTimer::singleShot(30, &loop, &QEventLoop::quit); }); });
    loop.exec();
    return watch.largestGapMs();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir root;
    const QString appPath = root.filePath(QStringLiteral("app/"));
    QDir().mkpath(appPath + QStringLiteral("images"));
    const QString photo
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : makePhoto(root.filePath(QStringLiteral("photo.jpg")));
    QImage(64, 64, QImage::Format_RGB32).save(appPath + QStringLiteral("images/fill_in_blank_space.jpg"), "JPEG");

    TConfigLocations locations;
    locations.appPath = appPath;
    locations.appDataRoot = root.filePath(QStringLiteral("data"));
    locations.configHome = root.filePath(QStringLiteral("config"));
    locations.executablePath = appPath + QStringLiteral("Mirevo");
    TConfig config(locations);
    QDir().mkpath(config.AppDataPath());
    QSqlDatabase db = openLibraryDatabase(config.AppDataPath() + QStringLiteral("tessaly.sdb"));
    QSqlQuery query(db);
    runStatement(query,
        "INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt) "
        "VALUES ('BIG', 'Big', 0, 1, 1, 1)");
    query.prepare("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES ('BIG', ?, -1, -1)");
    query.addBindValue(photo);
    query.exec();
    config.setDftCatalogID(QStringLiteral("BIG"));
    config.setCurrentIndex(0);

    TWallPaperEnvironment environment;
    environment.screens = [] {
        return QList<DesktopScreen> { { QStringLiteral("screen"), QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080),
            true } };
    };
    TWallPaper engine(QStringLiteral("Default Catalog"), QStringLiteral("My Photos"), db, config,
        std::make_unique<HeadlessBackend>(), environment);

    // As a change ran before: composed and handed over on the main thread.
    WallpaperComposer composer;
    HeadlessBackend desktop;
    CompositionRequest request;
    request.picture = photo;
    request.sizeCode = 1;
    request.background = appPath + QStringLiteral("images/fill_in_blank_space.jpg");
    request.screen = QSize(1920, 1080);
    request.output = engine.composedWallpaperPath();
    std::vector<double> onMain;
    std::vector<double> onWorker;
    std::function<void()> changed;
    engine.setOnChangeWallpaper([&](TWallPaper*) { changed(); });
    for (int round = 0; round < rounds; ++round) {
        onMain.push_back(double(stallDuring([&](std::function<void()> finished) {
            const CompositionResult result = composer.compose(request);
            if (desktop.apply(result.appliedPath, request.position))
                config.recordAppliedWallpaper(result.appliedPath, request.position);
            finished();
        })));
        onWorker.push_back(double(stallDuring([&](std::function<void()> finished) {
            changed = finished;
            engine.ChangeWallpaper();
        })));
    }
    const QSize size = QImageReader(photo).size();
    std::printf("photo: %s (%d x %d), rounds: %d\n", qPrintable(photo), size.width(), size.height(), rounds);
    std::printf("longest main-thread stall, change on the main thread: median %.0f ms, max %.0f ms\n", median(onMain),
        *std::max_element(onMain.begin(), onMain.end()));
    std::printf("longest main-thread stall, change on the worker:      median %.0f ms, max %.0f ms\n", median(onWorker),
        *std::max_element(onWorker.begin(), onWorker.end()));
    return 0;
}
