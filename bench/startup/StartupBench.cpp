// Start-up of the built Mirevo up to its idle message loop, with a 100,000-picture library:
// against the same build stopping as soon as its application object exists, and the same start
// in random order against in order, from the first picture and from the middle. Given another
// Mirevo (an earlier build), it measures that one too, in the same rounds, turn about, so that
// both see the same machine. Each run is a fresh process in a temporary home with the "file"
// desktop and no network (the ad server is a closed local port).
//
//   build/bench/mirevo-bench-startup [pictures=100000] [rounds=11] [other Mirevo]

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <memory>
#include <vector>

using benchfigures::median;

namespace {

double timeRun(const QString& program, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    process.waitForFinished(60000);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        std::fprintf(stderr, "run failed\n");
    return ms;
}

// One kind of start, measured round by round in an installation of its own.
struct Measured {
    QString name;
    std::shared_ptr<BenchInstallation> installation;
    const char* stop; // where the program ends: "app" or "idle"
    std::vector<double> times;

    double run() const
    {
        QProcessEnvironment environment = installation->environment();
        environment.insert(QStringLiteral("MIREVO_BENCH_STARTUP"), QString::fromLatin1(stop));
        return timeRun(installation->program(), environment);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 11;

    // In order from the first picture, the cheapest place for a step in order to start from;
    // in order from the middle, where a rotation in order is on average; and at random.
    const QByteArray first = "DefaultCatalogID=BIG\nCurrentIndex=0\n";
    const auto firstInstallation = std::make_shared<BenchInstallation>(first);
    const auto middleInstallation = std::make_shared<BenchInstallation>(
        "DefaultCatalogID=BIG\nCurrentIndex=" + QByteArray::number(pictures / 2) + "\n");
    const auto randomInstallation = std::make_shared<BenchInstallation>(first + "ChangePicRandom=1\n");
    std::vector<Measured> measured = {
        { QStringLiteral("application object only"), firstInstallation, "app", {} },
        { QStringLiteral("up to the idle loop, in order"), firstInstallation, "idle", {} },
        { QStringLiteral("in order, from the middle"), middleInstallation, "idle", {} },
        { QStringLiteral("up to the idle loop, random"), randomInstallation, "idle", {} },
    };
    std::vector<std::shared_ptr<BenchInstallation>> installations
        = { firstInstallation, middleInstallation, randomInstallation };
    if (argc > 3) {
        const auto other = std::make_shared<BenchInstallation>(first);
        installations.push_back(other);
        QFile::remove(other->program());
        if (!QFile::copy(QString::fromLocal8Bit(argv[3]), other->program())) {
            std::fprintf(stderr, "cannot copy %s\n", argv[3]);
            return 1;
        }
        const QString name = QString::fromLocal8Bit(argv[3]);
        measured.push_back({ name + QStringLiteral(": application object only"), other, "app", {} });
        measured.push_back({ name + QStringLiteral(": up to the idle loop, in order"), other, "idle", {} });
    }
    // Real pictures, so the change at start does its whole work.
    QStringList samples;
    for (int i = 1; i <= 5; ++i)
        samples << firstInstallation->appPath() + QStringLiteral("wallpaper/%1.jpg").arg(i);
    for (const auto& installation : installations)
        installation->seedCatalog(samples, pictures);

    for (const Measured& each : measured) // warms the file cache
        each.run();
    for (int round = 0; round < rounds; ++round) {
        for (Measured& each : measured)
            each.times.push_back(each.run());
    }
    std::printf("pictures: %d, rounds: %d, platform: %s\n", pictures, rounds,
        qPrintable(firstInstallation->environment().value(QStringLiteral("QT_QPA_PLATFORM"))));
    for (const Measured& each : measured)
        std::printf("%-50s %8.1f ms (median)\n", qPrintable(each.name), median(each.times));
    const double a = median(measured[0].times);
    const double b = median(measured[1].times);
    const double m = median(measured[2].times);
    const double r = median(measured[3].times);
    std::printf("start-up beyond the application object: %.1f ms, ratio %.2f\n", b - a, b / a);
    std::printf("random against in order: %+.1f ms, ratio %.2f (from the first picture)\n", r - b, r / b);
    std::printf("random against in order: %+.1f ms, ratio %.2f (from the middle)\n", r - m, r / m);
    if (measured.size() > 4) {
        const double otherA = median(measured[4].times);
        const double otherB = median(measured[5].times);
        std::printf(
            "the other build beyond its application object: %.1f ms, ratio %.2f\n", otherB - otherA, otherB / otherA);
    }
    return 0;
}
