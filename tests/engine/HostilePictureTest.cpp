// A program of its own, so that the peak memory it measures is this test's alone.
#include "decode/PictureDecoder.h"
#include "engine/PictureEdit.h"
#include "engine/WallpaperComposer.h"
#include "platform/desktop/ScreenPicture.h"
#include "tests/engine/CentredComposition.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QtEndian>

#include <sys/resource.h>

#include <gtest/gtest.h>

using namespace testpictures;

namespace {

// A damaged progressive JPEG of 613 bytes whose frame header claims 49157 x 27397: libjpeg
// would set up the coefficients of the whole picture, 3.5 GB, before reading its first scan.
QByteArray hostileProgressiveJpeg()
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(pattern({ 256, 256 })));
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    EXPECT_GT(frame, 0);
    qToBigEndian<quint16>(27397, jpeg.data() + frame + 5);
    qToBigEndian<quint16>(49157, jpeg.data() + frame + 7);
    EXPECT_LT(jpeg.indexOf(QByteArray("\xFF\xDA", 2)), 613) << "the first scan starts inside the file";
    return jpeg.left(613);
}

long peakMegabytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

TEST(HostilePicture, AHugeDamagedProgressiveJpegIsRefusedAtOnceEverywhereInLittleMemory)
{
    TempHome home;
    const QString path = TempHome::writeFile(home.root() + "/pictures/hostile.jpg", hostileProgressiveJpeg());
    ASSERT_EQ(TempHome::readFile(path).size(), 613);
    const CompositionRequest request = centredOverGreen(home, path, QSize(1920, 1080), 1);

    QElapsedTimer timer;
    timer.start();
    // The wallpaper, the edits, the bare X root window's picture, the library's preview.
    const CompositionResult result = WallpaperComposer().compose(request);
    EXPECT_FALSE(editPictureFile(path, PictureEdit::RotateClockwise));
    EXPECT_TRUE(composeScreenPicture(path, QSize(1920, 1080), WallpaperPosition::Stretch).isNull());
    PictureDecoder preview(path);
    EXPECT_EQ(preview.uprightSize(), QSize(49157, 27397));
    QImage box(320, 180, QImage::Format_ARGB32_Premultiplied);
    EXPECT_FALSE(preview.drawOnto(box, QPoint(0, 0), QSize(320, 178)));
    const qint64 elapsed = timer.elapsed();

    EXPECT_FALSE(result.pictureReadable);
    EXPECT_EQ(result.appliedPath, request.output) << "the background alone is applied";
    EXPECT_EQ(bmpColorAt(request.output, 960, 540), QColor(Qt::green));
    EXPECT_LT(elapsed, 500);
    EXPECT_LT(peakMegabytes(), 100);
}

} // namespace
