// A wallpaper change with several screens, each its own photo fitted and centred over a
// background (the heaviest way: one composition per screen), on the change's worker with the
// headless desktop: the time of a change and the peak memory it adds to the process.
//
//   build/bench/mirevo-bench-screens [rounds=5]
//
// Each layout runs in a process of its own (the program starts itself again), so that the
// peak of one layout does not hide the next one's. Photos of 6000 x 4000 are made first.

#include "bench/common/BenchFigures.h"
#include "engine/WallpaperChanger.h"
#include "platform/desktop/HeadlessBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using benchfigures::median;

namespace {

struct Layout {
    const char* name;
    int screens;
    QSize size;
};

const Layout kLayouts[] = {
    { "1 x 1920x1080", 1, QSize(1920, 1080) },
    { "2 x 1920x1080", 2, QSize(1920, 1080) },
    { "3 x 1920x1080", 3, QSize(1920, 1080) },
    { "2 x 3840x2160", 2, QSize(3840, 2160) },
    { "3 x 3840x2160", 3, QSize(3840, 2160) },
};

QString makePhoto(const QString& path, int seed)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, photo.width(), photo.height());
    gradient.setColorAt(0, QColor::fromHsv(seed * 90 % 360, 200, 120));
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(photo.rect(), gradient);
    for (int i = 0; i < 300; ++i)
        painter.fillRect((i * 7919 + seed) % photo.width(), (i * 104729) % photo.height(), 300, 200,
            QColor::fromHsv((i + seed * 40) % 360, 200, 200));
    painter.end();
    photo.save(path, "JPEG", 90);
    return path;
}

// The kernel's record of the process's largest resident size, in kB ("VmHWM"), or its
// present one ("VmRSS").
long statusKb(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Starts the peak anew from the present resident size.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

int runLayout(const Layout& layout, const QString& folder, int rounds)
{
    WallpaperChanger changer(std::make_unique<HeadlessBackend>(), [](const ChangeOutcome&) {});
    ChangeRequest request;
    request.screensMode = ScreensMode::DifferentPictures;
    request.composition.position = WallpaperPosition::Centre;
    request.composition.sizeCode = 1;
    request.composition.background = folder + QStringLiteral("/fill.jpg");
    request.composition.output = folder + QStringLiteral("/out/Wallpaper.bmp");
    QDir().mkpath(folder + QStringLiteral("/out"));
    for (int i = 0; i < layout.screens; ++i) {
        const QRect place(QPoint(i * layout.size.width(), 0), layout.size);
        request.screens << ScreenJob { DesktopScreen { QStringLiteral("DP-%1").arg(i + 1), place, place, i == 0 },
            folder + QStringLiteral("/photo-%1.jpg").arg(i) };
    }
    request.composition.picture = request.screens.constFirst().picture;
    request.composition.screen = layout.size;

    std::vector<double> times;
    long peakKb = 0;
    for (int round = 0; round < rounds; ++round) {
        const long before = statusKb("VmRSS");
        resetPeak();
        QElapsedTimer clock;
        clock.start();
        changer.request(request);
        changer.waitForIdle();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        peakKb = std::max(peakKb, statusKb("VmHWM") - before);
    }
    std::printf("%s: median %.0f ms (%.0f ms a screen), min %.0f ms, peak added %.1f MB\n", layout.name, median(times),
        median(times) / layout.screens, *std::min_element(times.begin(), times.end()), double(peakKb) / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() > 3 && arguments.at(1) == QStringLiteral("--layout"))
        return runLayout(kLayouts[arguments.at(2).toInt()], arguments.at(3), arguments.value(4).toInt());

    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    QTemporaryDir root;
    for (int i = 0; i < 3; ++i)
        makePhoto(root.filePath(QStringLiteral("photo-%1.jpg").arg(i)), i);
    QImage fill(64, 64, QImage::Format_RGB32);
    fill.fill(Qt::darkGray);
    fill.save(root.filePath(QStringLiteral("fill.jpg")), "JPEG");
    std::printf("photos: 6000 x 4000 JPEG, fitted and centred over a tiled background; rounds: %d\n", rounds);
    std::fflush(stdout);
    for (size_t i = 0; i < std::size(kLayouts); ++i) {
        QProcess layout;
        layout.setProcessChannelMode(QProcess::ForwardedChannels);
        layout.start(app.applicationFilePath(),
            { QStringLiteral("--layout"), QString::number(i), root.path(), QString::number(rounds) });
        layout.waitForFinished(-1);
    }
    return 0;
}
