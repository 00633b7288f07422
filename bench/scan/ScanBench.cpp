// mirevo-bench-scan: the folder import's scan as the image manager runs it (the walk and the
// header reads on the scan thread, the batches taken on the main thread), so that it can be
// timed beside the reference header reader.
//
//   mirevo-bench-scan [-n N] [--library FILE] DIR minWidth minHeight
//
// Prints "images=F" (the pictures found) like the reference. With --library every batch is
// also inserted into a catalog of that library file in one transaction, as the image manager
// does. With -n N the scan runs N times in this one process and the median goes to stderr as
// "in-process: runs=N median_ms=X min_ms=Y".
#include "bench/common/BenchFigures.h"
#include "library/CatalogStore.h"
#include "library/LibraryDatabase.h"
#include "library/uGetLocalImagesThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// One scan to its end; the number of pictures found.
qsizetype scanOnce(const TSearchImageCriteria& criteria, CatalogStore* store)
{
    qsizetype found = 0;
    TGetLocalImagesThread thread(criteria);
    const auto take = [&] {
        for (const TScanBatch& batch : thread.takeBatches()) {
            found += batch.found.size();
            if (store)
                store->addPictures(QStringLiteral("BENCH"), batch.found);
        }
    };
    QObject::connect(&thread, &TGetLocalImagesThread::batchesReady, take);
    QObject::connect(&thread, &QThread::finished, QCoreApplication::instance(), &QCoreApplication::quit);
    thread.start();
    QCoreApplication::exec();
    thread.wait();
    take();
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int repeats = 1;
    QString library;
    while (args.size() >= 2 && args.first().startsWith(u'-')) {
        if (args.first() == QLatin1String("-n"))
            repeats = std::max(1, args.at(1).toInt());
        else if (args.first() == QLatin1String("--library"))
            library = args.at(1);
        else
            break;
        args.remove(0, 2);
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mirevo-bench-scan [-n N] [--library FILE] DIR minWidth minHeight\n");
        return 2;
    }
    TSearchImageCriteria criteria;
    criteria.StartFolder = args.at(0).endsWith(u'/') ? args.at(0) : args.at(0) + u'/';
    criteria.WidthValue = args.at(1).toInt();
    criteria.HeightValue = args.at(2).toInt();
    criteria.IncludeSubFolder = true;

    std::optional<CatalogStore> store;
    if (!library.isEmpty()) {
        QFile::remove(library);
        store.emplace(openLibraryDatabase(library));
        store->addPictures(QStringLiteral("BENCH"), {}); // the library is ready before the clock starts
    }

    std::vector<double> milliseconds;
    qsizetype found = 0;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        found = scanOnce(criteria, store ? &*store : nullptr);
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("images=%lld\n", static_cast<long long>(found));
    if (repeats > 1) {
        benchfigures::printInProcess(milliseconds);
    }
    return 0;
}
