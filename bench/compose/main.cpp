// mirevo-bench-compose: composes one picture the way a change of the wallpaper does (centred,
// fitted to a 1920 x 1080 screen, over a background tiled from the top-left, written as a
// 32-bit BMP), so that it can be timed beside the reference tools.
//
//   mirevo-bench-compose [-n N] picture background out.bmp
//
// With -n N the composition runs N times in this one process (as in the running tray
// program, which keeps its canvas between changes) and the median is printed to stderr as
// "in-process: runs=N median_ms=X min_ms=Y".
#include "bench/common/BenchFigures.h"
#include "engine/WallpaperComposer.h"

#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    // No application object: the composition needs none, and a fresh process should not pay
    // for one.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    int repeats = 1;
    if (args.size() >= 2 && args.first() == QLatin1String("-n")) {
        repeats = std::max(1, args.at(1).toInt());
        args.remove(0, 2);
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: mirevo-bench-compose [-n N] picture background out.bmp\n");
        return 2;
    }
    CompositionRequest request;
    request.picture = args.at(0);
    request.background = args.at(1);
    request.output = args.at(2);
    request.position = WallpaperPosition::Centre;
    request.sizeCode = 1; // fit
    request.screen = QSize(1920, 1080);

    WallpaperComposer composer;
    std::vector<double> milliseconds;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        const CompositionResult result = composer.compose(request);
        milliseconds.push_back(timer.nsecsElapsed() / 1e6);
        if (result.appliedPath != request.output || !result.pictureReadable) {
            std::fprintf(stderr, "composition failed\n");
            return 1;
        }
    }
    if (repeats > 1) {
        benchfigures::printInProcess(milliseconds);
    }
    return 0;
}
