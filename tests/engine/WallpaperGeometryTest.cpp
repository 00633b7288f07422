/*
 * Checks the arithmetic behind a wallpaper without decoding or drawing anything. A table drives
 * planWallpaper through combinations of screen, picture, position and size code and compares the
 * resulting plan. Separate tests then pin the helpers for fitting, centring, tiling and the
 * visible part. Many expected values are deliberately one pixel away from the exact mathematical
 * result, because float rounding and truncation are part of the behaviour being fixed.
 */
#include "engine/WallpaperGeometry.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace wallpaper;

namespace {

const QSize kFullHd(1920, 1080);
const QSize kXga(1024, 768);

// One row of the table. The offset is compared only when the composition is Centred, so the other
// rows leave it empty and promise nothing about it.
struct PlanCase {
    const char* name;
    QSize screen;
    QSize picture;
    WallpaperPosition position;
    int size;
    Composition composition;
    QSize drawSize;
    QPoint offset;
};

// GoogleTest prefers this over a dump of the object's bytes when it reports a failing row.
void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlanTableTest : public ::testing::TestWithParam<PlanCase> { };

TEST_P(PlanTableTest, GivesTheSizeThePlaceAndWhatToCompose)
{
    const PlanCase& c = GetParam();
    const WallpaperPlan plan = planWallpaper(c.picture, c.screen, c.position, c.size);
    EXPECT_EQ(plan.composition, c.composition);
    EXPECT_EQ(plan.drawSize, c.drawSize);
    // The other compositions draw nothing at an offset of their own, so a row without an expected
    // one must not fail here.
    if (c.composition == Composition::Centred) {
        EXPECT_EQ(plan.offset, c.offset);
    }
}

constexpr WallpaperPosition kCentre = WallpaperPosition::Centre;
constexpr WallpaperPosition kTile = WallpaperPosition::Tile;
constexpr WallpaperPosition kStretch = WallpaperPosition::Stretch;
// The size codes as the planner takes them: 0 keeps the picture's own size, and 1 shrinks a
// picture that exceeds the screen in both directions.
constexpr int kOriginal = 0;
constexpr int kFit = 1;

// Centred means that a bitmap must be drawn, Shrunk that the picture must be rewritten smaller,
// and None that the picture can be applied unchanged. A centred picture at least as large as the
// screen in both directions leaves no gap to fill and gives None, while one gap is enough for
// Centred: 800 x 600 leaves (1920 - 800) / 2 = 560 and (1080 - 600) / 2 = 240.
INSTANTIATE_TEST_SUITE_P(Table, PlanTableTest,
    ::testing::Values(
        // 3000/1920 < 2000/1080: the height decides; 1080/2000 as a float times 3000 is 1620.00006.
        PlanCase { "photo3000x2000", kFullHd, { 3000, 2000 }, kCentre, kFit, Composition::Centred, { 1620, 1080 },
            { 150, 0 } },
        // 1920/4000 as a float is 0.47999999; times 2000 truncates to 959, one row short.
        PlanCase {
            "wide4000x2000", kFullHd, { 4000, 2000 }, kCentre, kFit, Composition::Centred, { 1920, 959 }, { 0, 60 } },
        // Same proportions as the screen: the tie fits the width, 0.64 as a float gives 767 rows.
        PlanCase { "tie1600x1200", kXga, { 1600, 1200 }, kCentre, kFit, Composition::Centred, { 1024, 767 }, { 0, 0 } },
        // Exactly twice the screen: fits to the screen, nothing to compose.
        PlanCase { "exact3840x2160", kFullHd, { 3840, 2160 }, kCentre, kFit, Composition::None, { 1920, 1080 }, {} },
        // Wider but not taller than the screen: no fit, drawn at its own size, cut off left and right.
        PlanCase { "banner2500x800", kFullHd, { 2500, 800 }, kCentre, kFit, Composition::Centred, { 2500, 800 },
            { -290, 140 } },
        PlanCase { "screenSized", kFullHd, { 1920, 1080 }, kCentre, kFit, Composition::None, { 1920, 1080 }, {} },
        PlanCase { "smallCentred", kFullHd, { 800, 600 }, kCentre, kOriginal, Composition::Centred, { 800, 600 },
            { 560, 240 } },
        // An odd difference: the right and bottom sides lose the extra pixel.
        PlanCase {
            "oddDifference", kFullHd, { 2021, 1081 }, kCentre, kOriginal, Composition::None, { 2021, 1081 }, {} },
        PlanCase { "oddBanner", kFullHd, { 2021, 1001 }, kCentre, kOriginal, Composition::Centred, { 2021, 1001 },
            { -50, 39 } },
        PlanCase {
            "largeOriginal", kFullHd, { 4000, 3000 }, kCentre, kOriginal, Composition::None, { 4000, 3000 }, {} },
        PlanCase { "tileSmall", kFullHd, { 800, 600 }, kTile, kFit, Composition::None, { 800, 600 }, {} },
        PlanCase { "tileLargeFits", kFullHd, { 3000, 2000 }, kTile, kFit, Composition::Shrunk, { 1620, 1080 }, {} },
        PlanCase {
            "tileLargeOriginal", kFullHd, { 3000, 2000 }, kTile, kOriginal, Composition::None, { 3000, 2000 }, {} },
        PlanCase { "stretchNeverFits", kFullHd, { 4000, 3000 }, kStretch, kFit, Composition::None, { 4000, 3000 }, {} },
        // An undecodable picture counts as 0 x 0: a centred one leaves only the background.
        PlanCase {
            "undecodableCentred", kFullHd, { 0, 0 }, kCentre, kFit, Composition::Centred, { 0, 0 }, { 960, 540 } },
        PlanCase { "undecodableTiled", kFullHd, { 0, 0 }, kTile, kFit, Composition::None, { 0, 0 }, {} }),
    [](const auto& info) { return std::string(info.param.name); });

// The product is cut, not rounded, so a factor stored slightly too small as a float costs a whole
// row or column. Computing in double or rounding to nearest would change these results.
TEST(FittedSizeTest, RoundsTheFactorToAFloatAndTruncatesTheProduct)
{
    EXPECT_EQ(fittedSize({ 4000, 2000 }, kFullHd, kCentre, kFit), QSize(1920, 959));
    // Tiling uses the same fit as centring: 0.64 is stored slightly low, and 1200 times it falls
    // just short of 768.
    EXPECT_EQ(fittedSize({ 1600, 1200 }, kXga, kTile, kFit), QSize(1024, 767));
    // Here the float errs upward: 1080 / 4000 = 0.27 is stored slightly high, so 6000 times it
    // stays just above 1620 and nothing is lost.
    EXPECT_EQ(fittedSize({ 6000, 4000 }, kFullHd, kCentre, kFit), QSize(1620, 1080));
    // 1080 / 5792 as a float is 0.18646409; times 8688 gives 1619.99998.
    EXPECT_EQ(fittedSize({ 8688, 5792 }, kFullHd, kCentre, kFit), QSize(1619, 1080));
}

// A difference of -101 gives -50, where rounding down would give -51. A positive odd difference
// also drops its half: 1080 - 959 = 121 gives 60.
TEST(CentredOffsetTest, HalvesTowardZero)
{
    EXPECT_EQ(centredOffset(kFullHd, { 2021, 1181 }), QPoint(-50, -50));
    EXPECT_EQ(centredOffset(kFullHd, { 1919, 1079 }), QPoint(0, 0));
    EXPECT_EQ(centredOffset(kFullHd, { 1920, 959 }), QPoint(0, 60));
}

TEST(TileGridTest, CountsColumnsAndRowsFromTheTopLeft)
{
    const auto grid = tileGrid(kFullHd, { 700, 500 });
    // An assertion rather than an expectation, since the optional is dereferenced right after it.
    ASSERT_TRUE(grid);
    // 1920 / 700 is 2 in whole numbers, plus one for the remainder: 3 columns. The rows follow
    // likewise from 1080 / 500, so the grid reaches 2100 x 1500 and overhangs the screen.
    EXPECT_EQ(grid->columns, 3);
    EXPECT_EQ(grid->rows, 3);
    EXPECT_EQ(grid->coveredRect(), QRect(0, 0, 2100, 1500));
}

// The count is the whole quotient plus one even without a remainder: 1920 / 960 + 1 = 3. The third
// column starts at x = 1920, just past the last visible column 1919, so it costs a draw but
// changes no pixel.
TEST(TileGridTest, AnExactDivisorStillGetsOneMoreColumnAndRowWhollyOutside)
{
    const auto grid = tileGrid(kFullHd, { 960, 540 });
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->columns, 3);
    EXPECT_EQ(grid->rows, 3);
    EXPECT_FALSE(QRect(QPoint(0, 0), kFullHd).intersects(QRect(2 * 960, 0, 960, 540)));
}

// One side of 0 is enough to give no grid; dividing the screen by it would have no result.
TEST(TileGridTest, ABackgroundWithoutPixelsCannotBeTiled)
{
    EXPECT_FALSE(tileGrid(kFullHd, { 0, 0 }));
    EXPECT_FALSE(tileGrid(kFullHd, { 700, 0 }));
}

TEST(VisiblePartTest, ABannerWiderThanTheScreenShowsOnlyItsMiddle)
{
    const WallpaperPlan plan = planWallpaper({ 2500, 800 }, kFullHd, kCentre, kFit);
    // The part is given in the picture's own coordinates: an offset of -290 means that its first
    // 290 columns are hidden.
    EXPECT_EQ(plan.visiblePart(), QRect(290, 0, 1920, 800));
    const WallpaperPlan small = planWallpaper({ 800, 600 }, kFullHd, kCentre, kFit);
    // A picture that fits is visible whole, and its part starts at (0, 0) although it is drawn at
    // (560, 240).
    EXPECT_EQ(small.visiblePart(), QRect(0, 0, 800, 600));
}

} // namespace
