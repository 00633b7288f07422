// The tray program's resident memory over many changes of a large photo: it should grow by
// no more than a little after the first change, whatever the number of changes. The instance
// runs in a temporary home (see BenchInstallation) on a catalog holding the photo over and
// over; each change is asked for with "Mirevo --next" and waited for until the composed
// bitmap has been replaced.
//
//   build/bench/mirevo-bench-resident [photo=/tmp/bench-data/photo24.jpg] [changes=100]

#include "bench/common/BenchFigures.h"
#include "bench/common/BenchInstallation.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <sys/stat.h>

#include <cstdio>
#include <vector>

using benchfigures::median;

namespace {

// Resident memory of a process in KiB, from /proc.
long residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The composed bitmap is replaced by a rename at every change: a new inode says it is done.
ino_t inodeOf(const QString& path)
{
    struct stat info { };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString photo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("/tmp/bench-data/photo24.jpg");
    const int changes = argc > 2 ? std::atoi(argv[2]) : 100;
    if (!QFileInfo(photo).isFile()) {
        std::fprintf(stderr, "no photo at %s (make one with ../shared/bench/gen_data.sh)\n", qPrintable(photo));
        return 1;
    }

    // Centred and fitted, no automatic changes: every change decodes, shrinks and composes.
    const BenchInstallation installation(
        "DefaultCatalogID=BIG\nCurrentIndex=0\nPicChangeInterval=60\nAppWpPosition=0\nImageSize=1\n");
    installation.seedCatalog({ QFileInfo(photo).absoluteFilePath() }, changes + 1);
    const QString composed = installation.appPath() + QStringLiteral("Wallpaper.bmp");

    QProcess instance;
    instance.setProcessEnvironment(installation.environment());
    instance.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    instance.start(installation.program(), {});
    const QDeadlineTimer started(30000);
    while (!installation.runVerb(QStringLiteral("--status")).ok && !started.hasExpired())
        QThread::msleep(20);
    if (started.hasExpired()) {
        std::fprintf(stderr, "the instance did not start\n");
        return 1;
    }
    const long afterStart = residentKiB(instance.processId());

    std::vector<double> changeMs;
    long afterFirst = -1;
    long highest = 0;
    for (int change = 0; change < changes; ++change) {
        const ino_t before = inodeOf(composed);
        QElapsedTimer clock;
        clock.start();
        if (!installation.runVerb(QStringLiteral("--next")).ok) {
            std::fprintf(stderr, "--next failed\n");
            return 1;
        }
        const QDeadlineTimer deadline(20000);
        while (inodeOf(composed) == before && !deadline.hasExpired())
            QThread::usleep(500);
        if (deadline.hasExpired()) {
            std::fprintf(stderr, "change %d was not made; the program folder holds: %s\n", change + 1,
                qPrintable(QDir(installation.appPath()).entryList(QDir::Files).join(QLatin1Char(' '))));
            return 1;
        }
        changeMs.push_back(clock.nsecsElapsed() / 1e6);
        const long now = residentKiB(instance.processId());
        highest = std::max(highest, now);
        if (change == 0)
            afterFirst = now;
    }
    const long afterLast = residentKiB(instance.processId());
    instance.terminate();
    instance.waitForFinished(10000);

    std::printf("photo: %s, changes: %d\n", qPrintable(photo), changes);
    std::printf("change asked to bitmap replaced: %.1f ms (median)\n", median(changeMs));
    std::printf("resident after start: %ld KiB, after the first change: %ld KiB, after the last: %ld KiB, highest: "
                "%ld KiB\n",
        afterStart, afterFirst, afterLast, highest);
    std::printf("growth from the first change to the last: %.1f MB\n", (afterLast - afterFirst) / 1024.0);
    return 0;
}
