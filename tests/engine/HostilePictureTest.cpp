// Hostile picture files, each decoded every way the program decodes a picture, in a probe
// process of its own (hostile-decode-probe) so that its time and peak memory are its own.
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

namespace {

// What any one decode of a hostile file may cost: processor time and the whole probe's peak.
constexpr double kMaxMilliseconds = 500;
constexpr long kMaxPeakMegabytes = 100;

const char* const kWays[] = { "compose", "preview", "screen", "edit" };

// A damaged progressive JPEG of 613 bytes whose frame header claims 49157 x 27397: libjpeg
// would set up the coefficients of the whole picture, 3.5 GB, before reading its first scan.
QByteArray hugeDamagedProgressiveJpeg()
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(testpictures::pattern({ 256, 256 })));
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    EXPECT_GT(frame, 0);
    qToBigEndian<quint16>(27397, jpeg.data() + frame + 5);
    qToBigEndian<quint16>(49157, jpeg.data() + frame + 7);
    EXPECT_LT(jpeg.indexOf(QByteArray("\xFF\xDA", 2)), 613) << "the first scan starts inside the file";
    return jpeg.left(613);
}

struct Report {
    QMap<QString, QString> outcome; // way -> "drawn", "unreadable" or, for "info", "WxH"
    QMap<QString, double> milliseconds;
    long peakMegabytes = -1;
};

// Runs the probe on a copy of the picture (the edit rewrites it).
Report probe(const TempHome& home, const QString& name, const QByteArray& bytes)
{
    const QString copy = TempHome::writeFile(home.root() + QStringLiteral("/pictures/") + name, bytes);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/hostile-decode-probe"), { copy });
    EXPECT_TRUE(process.waitForFinished(120000)) << "the probe is still decoding after two minutes";
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    Report report;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const QStringList fields = line.split(' ');
        if (fields.size() == 2 && fields[0] == QLatin1String("peak_mb"))
            report.peakMegabytes = fields[1].toLong();
        else if (fields.size() == 3) {
            report.outcome[fields[0]] = fields[1];
            report.milliseconds[fields[0]] = fields[2].toDouble();
        }
    }
    return report;
}

QString fixtureFolder()
{
    return qEnvironmentVariable("MIREVO_SOURCE_DIR") + QStringLiteral("/tests/decode/hostile/");
}

QByteArray fixture(const QString& name)
{
    QFile file(fixtureFolder() + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
    return file.readAll();
}

void expectWithinBudget(const Report& report)
{
    EXPECT_GE(report.peakMegabytes, 0) << "the probe reported no peak";
    EXPECT_LT(report.peakMegabytes, kMaxPeakMegabytes);
    for (const QString& way : report.milliseconds.keys())
        EXPECT_LT(report.milliseconds[way], kMaxMilliseconds) << qPrintable(way);
}

enum class Expected {
    Unreadable,
    Drawn,
    // Drawn as far as its data goes, the rest grey; the edit, which needs it whole, refuses it.
    DrawnCutShort,
};

struct Case {
    const char* file;
    Expected expected;
    const char* why;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.file;
}

// Every fixture but the damaged headers (which come below), with what becomes of it.
const Case kCases[] = {
    { "png-text-length-2GiB.png", Expected::Unreadable, "a text chunk claiming 2 GiB in a 50-byte file" },
    { "png-text-length-1GiB.png", Expected::Unreadable, "a text chunk claiming 1 GiB in a 50-byte file" },
    { "fuzzfound-png-text-800MB-alloc.png", Expected::Unreadable, "a text chunk claiming 800 MB, cut short" },
    // Sound 1 x 1 pictures once their compressed text chunks are passed over unread.
    { "png-ztxt-bomb-1.png", Expected::Drawn, "one zTXt chunk inflating to 8 MB" },
    { "png-ztxt-bomb-40.png", Expected::Drawn, "40 zTXt chunks inflating to 8 MB each" },
    { "png-ztxt-bomb-140.png", Expected::Drawn, "140 zTXt chunks inflating to 8 MB each" },
    { "fuzzed-slow-1.png", Expected::Drawn, "zTXt chunks, one with a broken CRC" },
    { "fuzzed-slow-5.png", Expected::Drawn, "zTXt chunks" },
    { "png-121mp-interlaced-1bit.png", Expected::Unreadable, "an interlaced 121 MP picture, held whole" },
    { "png-200mp-1bit.png", Expected::Unreadable, "200 MP of one colour in 24 KB" },
    { "png-200mp-rgba.png", Expected::Unreadable, "200 MP of one colour in 778 KB" },
    { "jpeg-scans-4000x4000-2000.jpg", Expected::Unreadable, "2000 empty scans over 16 MP" },
    { "jpeg-scans-8000x8000-2000.jpg", Expected::Unreadable, "2000 empty scans over 64 MP in 28 KB" },
    { "jpeg-200mp-baseline-truncated.jpg", Expected::Unreadable, "200 MP claimed by 852 bytes" },
    { "fuzzed-slow-2.jpg", Expected::Unreadable, "damaged tables" },
    { "fuzzed-slow-3.jpg", Expected::Unreadable, "damaged tables" },
    { "fuzzed-slow-4.jpg", Expected::DrawnCutShort, "damaged picture data" },
    { "fuzzed-slow-6.jpg", Expected::Unreadable, "damaged tables" },
};

class HostilePicture : public ::testing::TestWithParam<Case> { };

TEST_P(HostilePicture, CostsLittleEverywhereAndEndsAsExpected)
{
    const Case& c = GetParam();
    SCOPED_TRACE(c.why);
    TempHome home;
    const Report report = probe(home, QString::fromLatin1(c.file), fixture(QString::fromLatin1(c.file)));
    for (const char* way : kWays) {
        const bool drawn = c.expected == Expected::Drawn
            || (c.expected == Expected::DrawnCutShort && way != std::string_view("edit"));
        EXPECT_EQ(report.outcome.value(QString::fromLatin1(way)), drawn ? "drawn" : "unreadable") << way;
    }
    expectWithinBudget(report);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, HostilePicture, ::testing::ValuesIn(kCases), [](const ::testing::TestParamInfo<Case>& info) {
        return QString::fromLatin1(info.param.file).section('.', 0, 0).replace('-', '_').toStdString();
    });

TEST(HostilePictureMade, AHugeDamagedProgressiveJpegIsRefusedAtOnceEverywhereInLittleMemory)
{
    TempHome home;
    const Report report = probe(home, QStringLiteral("hostile.jpg"), hugeDamagedProgressiveJpeg());
    EXPECT_EQ(report.outcome.value("info"), "49157x27397");
    for (const char* way : kWays)
        EXPECT_EQ(report.outcome.value(QString::fromLatin1(way)), "unreadable") << way;
    expectWithinBudget(report);
}

// JPEGs with stray bytes between their markers or segment lengths too short to count
// themselves, which libjpeg reads: the size in each name ("-d<W>x<H>-") is libjpeg's.
TEST(HostilePictureHeaders, DamagedHeadersThatLibjpegReadsGetTheirSize)
{
    const QStringList names
        = QDir(fixtureFolder() + QStringLiteral("jpeg-header-divergence")).entryList({ "*.jpg" }, QDir::Files);
    ASSERT_EQ(names.size(), 12);
    const QRegularExpression sizeInName(QStringLiteral("-d(\\d+x\\d+)-"));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        TempHome home;
        const Report report = probe(home, name, fixture(QStringLiteral("jpeg-header-divergence/") + name));
        EXPECT_EQ(report.outcome.value("info"), sizeInName.match(name).captured(1));
        expectWithinBudget(report);
    }
}

} // namespace
