#include "engine/PictureEdit.h"
#include "engine/WallpaperComposer.h"
#include "engine/uImageFileObject.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace testpictures;

namespace {

// Broken and hostile picture files: nothing may crash or hang, the user's file must stay
// byte for byte as it was, and the result is either a composition of what could be decoded
// or a report that nothing could.
class BadInputTest : public ::testing::Test {
protected:
    // Composes `path` centred and fitted, then tries every edit on it.
    CompositionResult composeAndEdit(const QString& path)
    {
        const QByteArray before = TempHome::readFile(path);
        QElapsedTimer timer;
        timer.start();
        CompositionRequest request;
        request.picture = path;
        request.position = WallpaperPosition::Centre;
        request.sizeCode = 1;
        request.background = background;
        request.screen = QSize(64, 48);
        request.output = output;
        const CompositionResult result = WallpaperComposer().compose(request);
        for (const PictureEdit edit : { PictureEdit::RotateClockwise, PictureEdit::MirrorTopBottom })
            EXPECT_FALSE(editPictureFile(path, edit)) << "a broken picture is never rewritten";
        TImageFileObject::GetImageInfo(path);
        EXPECT_LT(timer.elapsed(), 10000) << "no hang";
        EXPECT_EQ(TempHome::readFile(path), before) << "the user's file is untouched";
        return result;
    }

    QColor composedAt(int x, int y) const { return bmpColorAt(output, x, y); }

    TempHome home;
    QString folder = home.root() + "/pictures/";
    QString output = home.appPath() + "Wallpaper.bmp";
    QString background = write(home.appPath() + "images/bg.png", solid({ 16, 16 }, Qt::green), "png");
};

TEST_F(BadInputTest, ATruncatedJpegComposesWhatCouldBeDecoded)
{
    // 512 x 256 fits to 64 x 32 at (0, 8); the cut leaves the red top half and loses the bottom.
    const QString whole = write(folder + "whole.jpg", halves({ 512, 256 }, Qt::red, Qt::blue), "jpeg");
    const QByteArray bytes = TempHome::readFile(whole);
    const QString path = TempHome::writeFile(folder + "cut.jpg", bytes.left(bytes.size() * 7 / 10));
    const CompositionResult result = composeAndEdit(path);
    EXPECT_EQ(result.appliedPath, output);
    EXPECT_TRUE(result.pictureReadable);
    EXPECT_TRUE(near(composedAt(32, 10), Qt::red)) << "the top half arrived";
    EXPECT_FALSE(near(composedAt(32, 38), Qt::blue)) << "the missing part is not made up";
}

TEST_F(BadInputTest, AZeroByteFileIsReportedAndLeavesTheBackground)
{
    const QString path = TempHome::writeFile(folder + "empty.jpg", QByteArray());
    const CompositionResult result = composeAndEdit(path);
    EXPECT_FALSE(result.pictureReadable);
    EXPECT_EQ(result.appliedPath, output);
    EXPECT_EQ(composedAt(32, 24), QColor(Qt::green));
    EXPECT_EQ(TImageFileObject::GetImageInfo(path).ImgWidth, 0);
}

TEST_F(BadInputTest, APngWithABrokenChunkIsReportedOrComposedNeverCrashes)
{
    const QString path = TempHome::writeFile(folder + "broken.png", pngWithBrokenChunk(pattern({ 40, 30 })));
    const CompositionResult result = composeAndEdit(path);
    EXPECT_EQ(result.appliedPath, output);
    EXPECT_FALSE(result.pictureReadable);
}

TEST_F(BadInputTest, APngClaiming30000By30000PixelsIsRefusedWithoutExhaustingMemory)
{
    const QString path = TempHome::writeFile(folder + "huge.png", pngHeaderOnly({ 30000, 30000 }));
    const CompositionResult result = composeAndEdit(path);
    EXPECT_FALSE(result.pictureReadable);
    EXPECT_EQ(result.appliedPath, output);
    EXPECT_EQ(composedAt(32, 24), QColor(Qt::green));
    EXPECT_EQ(TImageFileObject::GetImageInfo(path).ImgWidth, 30000);
}

TEST_F(BadInputTest, AJpegClaimingFarMoreThanItHoldsIsDecodedSmallWithItsMissingPartGrey)
{
    // A real small JPEG whose frame header is rewritten to claim 6000 x 6000.
    QByteArray jpeg = TempHome::readFile(write(folder + "small.jpg", solid({ 64, 64 }, Qt::red), "jpeg"));
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(frame, 0);
    qToBigEndian<quint16>(6000, jpeg.data() + frame + 5);
    qToBigEndian<quint16>(6000, jpeg.data() + frame + 7);
    const QString path = TempHome::writeFile(folder + "huge.jpg", jpeg);
    const CompositionResult result = composeAndEdit(path);
    EXPECT_EQ(result.appliedPath, output);
    // Fitted to 48 x 48 at (8, 0): all but a tiny top-left corner is missing, so grey.
    EXPECT_TRUE(result.pictureReadable);
    EXPECT_TRUE(near(composedAt(32, 24), QColor(128, 128, 128)));
    EXPECT_EQ(composedAt(2, 24), QColor(Qt::green));
}

} // namespace
