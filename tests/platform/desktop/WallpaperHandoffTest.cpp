#include "platform/desktop/WallpaperHandoff.h"

#include "tests/platform/desktop/TestPictures.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"
#include "tests/support/TinyTmpfs.h"

#include <gtest/gtest.h>

namespace {

// What every desktop reads goes over as it is; a GIF, WebP or TIFF goes as a PNG of what the
// program shows (an animation's first frame), whatever its name says.
TEST(WallpaperHandoffTest, FormatsSomeDesktopsCannotReadGoOverAsPng)
{
    TempHome home;
    const QString pictures = home.root() + "/pictures/";
    const QImage red = testpictures::solid({ 12, 8 }, Qt::red);
    const struct {
        QString picture;
        QString copySuffix;
    } cases[] = {
        { testpictures::write(pictures + "a.jpg", red, "jpeg"), "jpg" },
        { testpictures::write(pictures + "a.png", red, "png"), "png" },
        { testpictures::write(pictures + "a.webp", red, "webp"), "png" },
        { testpictures::write(pictures + "webp-named.jpg", red, "webp"), "png" },
        { testpictures::write(pictures + "a.tif", red, "tiff"), "png" },
        { TempHome::writeFile(pictures + "a.gif", testpictures::animatedGif({ 12, 8 }, { Qt::red, Qt::blue })), "png" },
    };
    WallpaperHandoff handoff(home.root() + "/cache");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture.toStdString());
        QString error;
        const QString copy = handoff.prepare(c.picture, WallpaperHandoff::Bitmaps::AsOpaqueBmp, &error);
        ASSERT_FALSE(copy.isEmpty()) << error.toStdString();
        EXPECT_EQ(QFileInfo(copy).suffix(), c.copySuffix);
        if (c.copySuffix == "png") {
            const QImage shown(copy, "png");
            ASSERT_EQ(shown.size(), QSize(12, 8));
            EXPECT_TRUE(testpictures::near(shown.pixelColor(11, 7), Qt::red));
        } else {
            EXPECT_EQ(TempHome::readFile(copy), TempHome::readFile(c.picture));
        }
    }
}

// The hand-over copy on a full cache disk: no copy, the reason, and the copy the desktop
// shows now stays byte for byte, with nothing half-written beside it. Both ways a copy is
// made are tried: the bytes copied (a JPEG from another file system), and a bitmap rewritten.
struct FullCacheCase {
    const char* name;
    const char* pictureName;
    WallpaperHandoff::Bitmaps bitmaps;
};

class WallpaperHandoffFullDiskTest : public ::testing::TestWithParam<FullCacheCase> { };

TEST_P(WallpaperHandoffFullDiskTest, NoHalfCopyAndTheShownOneStays)
{
    TinyTmpfs disk(256);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    TempHome home;
    const QString picture = writePicture(home.root() + "/pictures/" + GetParam().pictureName, 64, 48, Qt::darkCyan);
    const QString cache = disk.path() + "/desktop";
    WallpaperHandoff handoff(cache);
    QString error;
    const QString shown = handoff.prepare(picture, GetParam().bitmaps, &error);
    ASSERT_FALSE(shown.isEmpty()) << error.toStdString();
    handoff.accepted(shown);
    const QByteArray shownBytes = TempHome::readFile(shown);

    disk.fill();
    EXPECT_TRUE(handoff.prepare(picture, GetParam().bitmaps, &error).isEmpty());
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    EXPECT_EQ(TempHome::readFile(shown), shownBytes);
    EXPECT_EQ(QDir(cache).entryList(QDir::Files | QDir::Hidden), QStringList { QFileInfo(shown).fileName() });
}

INSTANTIATE_TEST_SUITE_P(Cases, WallpaperHandoffFullDiskTest,
    ::testing::Values(FullCacheCase { "CopiedPicture", "beach.jpg", WallpaperHandoff::Bitmaps::AsOpaqueBmp },
        FullCacheCase { "RewrittenBitmap", "Wallpaper.bmp", WallpaperHandoff::Bitmaps::AsPng }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
