#include "platform/desktop/WallpaperHandoff.h"

#include "tests/platform/desktop/TestPictures.h"
#include "tests/support/TempHome.h"
#include "tests/support/TinyTmpfs.h"

#include <gtest/gtest.h>

namespace {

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
