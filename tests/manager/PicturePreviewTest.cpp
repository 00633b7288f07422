/*
 * Drives the preview widget with pictures written into a temporary folder and checks what it ends
 * up showing. A test calls showPicture, then waitForShown runs the event loop until pictureShown
 * arrives, and the image, path and labels are read back. The labels and the panel are found by
 * object name, so renaming one in the widget breaks these tests at run time, not when they are
 * built.
 */
#include "manager/PicturePreview.h"
#include "tests/support/TestPictures.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PicturePreviewTest : public ::testing::Test {
protected:
    PicturePreviewTest()
    {
        preview.resize(320, 300);
        preview.show();
    }
    // Waits for the decode asked for last; returns the path it showed.
    QString waitForShown()
    {
        // The spy starts after showPicture has returned, so this relies on the signal coming
        // later, from the event loop that wait() runs.
        QSignalSpy shown(&preview, &PicturePreview::pictureShown);
        EXPECT_TRUE(shown.wait(10000));
        return shown.isEmpty() ? QString() : shown.last().first().toString();
    }
    QString label(const char* name) { return preview.findChild<QLabel*>(name)->text(); }

    QTemporaryDir dir;
    PicturePreview preview;
};

TEST_F(PicturePreviewTest, ShowsSizesAndAPictureThatFitsThePanel)
{
    const QString path
        = testpictures::write(dir.filePath("wide.jpg"), testpictures::solid(QSize(2000, 500), Qt::red), "jpeg");
    preview.showPicture(path);
    EXPECT_EQ(label("lblImgSize"), "2000 x 500");
    EXPECT_FALSE(label("lblFileSize").isEmpty());
    EXPECT_EQ(waitForShown(), path);
    // 2000 x 500 is 4 to 1, so the panel's width is the limit: a box 300 wide gives 300 x 75. The
    // tolerances leave room for rounding.
    const QSize box = preview.findChild<QWidget*>("pnlPreview")->contentsRect().size();
    const QSize shown = preview.shownImage().size();
    EXPECT_LE(shown.width(), box.width());
    EXPECT_NEAR(shown.width() / double(shown.height()), 4.0, 0.1);
    EXPECT_GE(shown.width(), box.width() - 2) << "scaled to the largest size that fits";
}

TEST_F(PicturePreviewTest, TheNewestClickWinsOverAnOlderSlowerDecode)
{
    const QString big = testpictures::write(dir.filePath("big.png"), testpictures::pattern(QSize(4000, 3000)), "png");
    const QString small
        = testpictures::write(dir.filePath("small.jpg"), testpictures::solid(QSize(40, 30), Qt::blue), "jpeg");
    preview.showPicture(big);
    preview.showPicture(small);
    EXPECT_EQ(waitForShown(), small);
    // The big decode ends later and is dropped.
    QSignalSpy late(&preview, &PicturePreview::pictureShown);
    // The result is ignored: the wait just gives the older decode time to do harm.
    late.wait(3000);
    EXPECT_EQ(preview.shownPath(), small);
    const QColor corner = preview.shownImage().pixelColor(0, 0);
    // JPEG is lossy, so colours are held to limits, not exact values.
    EXPECT_GT(corner.blue(), 240);
    EXPECT_LT(corner.red() + corner.green(), 20);
}

TEST_F(PicturePreviewTest, AQuarterTurnInTheExifIsShownUpright)
{
    // Stored wide with red on top; orientation 6 turns it clockwise: red ends on the right.
    const QString path = testpictures::writeJpegWithMetadata(
        dir.filePath("turned.jpg"), testpictures::halves(QSize(200, 100), Qt::red, Qt::green), 6);
    preview.showPicture(path);
    ASSERT_EQ(waitForShown(), path);
    const QImage& shown = preview.shownImage();
    EXPECT_GT(shown.height(), shown.width());
    EXPECT_GT(shown.pixelColor(shown.width() - 2, shown.height() / 2).red(), 200);
    EXPECT_GT(shown.pixelColor(1, shown.height() / 2).green(), 200);
}

TEST_F(PicturePreviewTest, AMissingFileClearsThePreview)
{
    preview.showPicture(dir.filePath("gone.jpg"));
    // Nothing is waited for, so the label must be empty by the time showPicture returns.
    EXPECT_TRUE(label("lblImgSize").isEmpty());
    EXPECT_TRUE(preview.shownPath().isEmpty());
}

} // namespace
