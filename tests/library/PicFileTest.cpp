/*
 * Checks TSQLitePicFile against real rows: where a step lands, which picture a position names,
 * what a deletion changes and which wallpaper options apply. A test inserts a catalog and its
 * pictures, sets the position in the settings and then opens a source, which loads the list. The
 * position lives in the settings and the list is counted at its load, so rows changed behind the
 * source's back show fully only after UpdatePicList(). Several tests create just such a gap and
 * pin down what is seen meanwhile.
 */
#include "tests/library/LibraryFixture.h"

#include <QFileInfo>

#include <set>

namespace {

class PicFileTest : public LibraryFixture {
protected:
    // A catalog "C" with `count` pictures, current, at position `index`.
    std::unique_ptr<TSQLitePicFile> catalogOf(int count, int index)
    {
        addCatalog("C", "Current");
        addPictures("C", numbered(count));
        // Stored unchecked: the step cases pass -1 for no position and 10 for a list of four.
        config.setCurrentIndex(index);
        return openSource("C");
    }
};

// One step, forward or back, from position `start` in a catalog of `count` pictures, and the
// zero-based position it must reach.
struct StepCase {
    const char* name;
    int count;
    int start;
    bool forward;
    int expected;
};

// Lets GoogleTest show the case's name in its messages; without it the struct would be printed as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const StepCase& step)
{
    return out << step.name;
}

class OrderedStepTest : public PicFileTest, public ::testing::WithParamInterface<StepCase> { };

TEST_P(OrderedStepTest, MovesInOrderAndWrapsAround)
{
    const StepCase& step = GetParam();
    auto source = catalogOf(step.count, step.start);
    step.forward ? source->Next() : source->previous();
    EXPECT_EQ(source->ItemIndex(), step.expected);
    EXPECT_EQ(config.CurrentIndex(), step.expected) << "the position lives in the settings";
}

// Positions outside the list have fixed results too. From -1, forward gives 0 and back gives the
// last, 3 of four; from 10 in a list of four, forward gives 0, just as from the last picture.
INSTANTIATE_TEST_SUITE_P(Steps, OrderedStepTest,
    ::testing::Values(StepCase { "nextFromMiddle", 3, 1, true, 2 }, StepCase { "nextAfterLastIsFirst", 3, 2, true, 0 },
        StepCase { "previousBeforeFirstIsLast", 3, 0, false, 2 }, StepCase { "previousFromMiddle", 3, 2, false, 1 },
        StepCase { "singleNext", 1, 0, true, 0 }, StepCase { "singlePrevious", 1, 0, false, 0 },
        StepCase { "nextFromNone", 4, -1, true, 0 }, StepCase { "previousFromNone", 4, -1, false, 3 },
        StepCase { "nextFromBeyondEnd", 4, 10, true, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PicFileTest, AStoredPositionBeyondTheListReadsAsTheLastWithoutBeingRewritten)
{
    auto source = catalogOf(4, 10);
    EXPECT_EQ(source->ItemIndex(), 3);
    // Reads the settings file itself, which shows that ItemIndex() clamps 10 to 3 only in its
    // answer.
    EXPECT_EQ(IniFile(home.appDataPath() + "Wallpaper.ini").readInteger("System", "CurrentIndex", 0), 10);
}

TEST_F(PicFileTest, AnEmptyCatalogHasNoPositionAndDoesNotMove)
{
    addCatalog("E", "Empty");
    config.setCurrentIndex(2);
    auto source = openSource("E");
    EXPECT_EQ(source->ItemIndex(), -1);
    source->Next();
    source->previous();
    source->DeleteCurrWallpaper();
    // Neither the steps nor the deletion touch the stored position, although ItemIndex() reports
    // -1 for the empty list.
    EXPECT_EQ(config.CurrentIndex(), 2);
}

TEST_F(PicFileTest, RandomStepsStayInsideTheListAndReachEveryPicture)
{
    auto source = catalogOf(4, 0);
    config.setChangePicRandom(true);
    std::set<int> seen;
    // The 200 steps are 150 forward and 50 back, so both ways of moving are held to the range.
    for (int i = 0; i < 200; ++i) {
        // Three forward, one back through the history.
        i % 4 == 3 ? source->previous() : source->Next();
        const int index = source->ItemIndex();
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 4);
        seen.insert(index);
    }
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(PicFileTest, RandomStepWithOnePictureKeepsIt)
{
    auto source = catalogOf(1, 0);
    config.setChangePicRandom(true);
    source->Next();
    EXPECT_EQ(source->ItemIndex(), 0);
    source->previous();
    EXPECT_EQ(source->ItemIndex(), 0);
}

TEST_F(PicFileTest, PositionsFollowTheCatalogsRowOrderAcrossAnotherCatalogsRows)
{
    addCatalog("C", "Current");
    addCatalog("O", "Other");
    // The inserts alternate, so C's rows are the 2nd, 4th, 6th and 8th, and its duplicate comes
    // 9th. A position must count only C's own rows, not follow the row numbers.
    for (int i = 0; i < 4; ++i) {
        addPictures("O", { QStringLiteral("/o/%1.jpg").arg(i) });
        addPictures("C", { QStringLiteral("/c/%1.jpg").arg(i) });
    }
    addPictures("C", { "/c/0.jpg" });
    config.setCurrentIndex(3);
    auto source = openSource("C");
    const QStringList expected { "/c/0.jpg", "/c/1.jpg", "/c/2.jpg", "/c/3.jpg", "/c/0.jpg" };
    ASSERT_EQ(source->count(), 5);
    for (int i = 0; i < source->count(); ++i)
        EXPECT_EQ(source->pathAt(i), expected[i]) << i;
    EXPECT_EQ(source->CurrentPicList(), expected);
    // A position just outside either end gives an empty path, not an error.
    EXPECT_EQ(source->pathAt(-1), "");
    EXPECT_EQ(source->pathAt(5), "");
    const QStringList walked = [&] {
        QStringList result;
        // Starting from position 3, the six steps visit 4, 0, 1, 2, 3 and 4. Positions 4 and 0
        // hold the same file, hence the repeated path at the start.
        for (int i = 0; i < 6; ++i) {
            source->Next();
            result.append(source->CurrentPicFileName());
        }
        return result;
    }();
    EXPECT_EQ(walked, (QStringList { "/c/0.jpg", "/c/0.jpg", "/c/1.jpg", "/c/2.jpg", "/c/3.jpg", "/c/0.jpg" }))
        << "the same file twice is two positions";
}

TEST_F(PicFileTest, DeletingADuplicatedPathRemovesEveryRowButOneListEntry)
{
    addCatalog("C", "Current");
    addCatalog("O", "Other");
    addPictures("C", { "/p/a.jpg", "/p/dup.jpg", "/p/b.jpg", "/p/dup.jpg" });
    addPictures("O", { "/p/dup.jpg" });
    config.setCurrentIndex(1);
    auto source = openSource("C");
    // Position 1 is /p/dup.jpg, which also stands at position 3. Both of C's rows go, but only the
    // entry at 1 leaves the list, so three entries now face two rows.
    source->DeleteCurrWallpaper();
    EXPECT_EQ(source->CurrentPicList(), (QStringList { "/p/a.jpg", "/p/b.jpg", "/p/dup.jpg" }));
    EXPECT_EQ(source->pathAt(2), "/p/dup.jpg") << "the entry keeps the path of its deleted row";
    EXPECT_EQ(rows("SELECT wpfile FROM wallpapers WHERE catalogid = 'C' ORDER BY rowid").size(), 2);
    EXPECT_EQ(rows("SELECT wpfile FROM wallpapers WHERE catalogid = 'O'").size(), 1) << "other catalogs keep theirs";
    EXPECT_EQ(config.CurrentIndex(), 1) << "the position is not moved";

    addPictures("C", { "/p/new.jpg" });
    // Position 2 is the leftover duplicate, while the third row in the table is now new.jpg. The
    // deletion must drop the entry and leave that row alone, which is why three rows are still
    // counted below.
    source->DeleteWallpaper(2);
    EXPECT_EQ(source->CurrentPicList(), (QStringList { "/p/a.jpg", "/p/b.jpg" }))
        << "a row added since the load stays out of the list";
    EXPECT_EQ(source->ItemIndex(), 1);
    // From position 1 in a list now two long, the step wraps to 0.
    source->Next();
    EXPECT_EQ(source->CurrentPicFileName(), "/p/a.jpg");
    EXPECT_EQ(rows("SELECT wpfile FROM wallpapers WHERE catalogid = 'C'").size(), 3);

    source->UpdatePicList();
    EXPECT_EQ(source->CurrentPicList(), (QStringList { "/p/a.jpg", "/p/b.jpg", "/p/new.jpg" }));
}

TEST_F(PicFileTest, RowsDeletedElsewhereMoveTheLaterPositionsUpUntilTheListIsReloaded)
{
    auto source = catalogOf(4, 3);
    // Deleted by plain SQL, so the source is not told. The rows left are 0, 2 and 3: position 1
    // now reads 2.jpg, and position 3, the current one, has no row.
    exec("DELETE FROM wallpapers WHERE wpfile = '/pictures/1.jpg'");
    EXPECT_EQ(source->count(), 4) << "the list is counted at its load";
    EXPECT_EQ(source->pathAt(1), "/pictures/2.jpg");
    EXPECT_EQ(source->CurrentPicFileName(), "") << "a position past the rows left has no picture";
    source->DeleteCurrWallpaper();
    EXPECT_EQ(rows("SELECT * FROM wallpapers").size(), 3) << "nothing to delete there";
    EXPECT_EQ(source->count(), 3) << "deleting looks at the rows left";
    source->UpdatePicList();
    EXPECT_EQ(source->CurrentPicList(), (QStringList { "/pictures/0.jpg", "/pictures/2.jpg", "/pictures/3.jpg" }));
    // The settings still hold 3; with three pictures left the last position is 2.
    EXPECT_EQ(source->ItemIndex(), 2) << "the stored position is clamped to the reloaded list";
    EXPECT_EQ(source->CurrentPicFileName(), "/pictures/3.jpg");
}

TEST_F(PicFileTest, DeletingOutsideTheListDoesNothing)
{
    auto source = catalogOf(2, 0);
    source->DeleteWallpaper(5);
    source->DeleteWallpaper(-1);
    EXPECT_EQ(source->CurrentPicList().size(), 2);
    EXPECT_EQ(rows("SELECT * FROM wallpapers").size(), 2);
}

TEST_F(PicFileTest, SameCatalogIdReloadsNothingWhileUpdatePicListDoes)
{
    auto source = catalogOf(2, 0);
    addPictures("C", { "/p/new.jpg" });
    // Setting the id already in use is no way to refresh the list; only UpdatePicList() brings in
    // the new row.
    source->setCurCatalogID("C");
    EXPECT_EQ(source->CurrentPicList().size(), 2);
    source->UpdatePicList();
    EXPECT_EQ(source->CurrentPicList().size(), 3);
}

TEST_F(PicFileTest, ChangingTheCatalogLoadsItsPictures)
{
    auto source = catalogOf(2, 0);
    addCatalog("D", "Second");
    addPictures("D", { "/d/1.jpg" });
    source->setCurCatalogID("D");
    EXPECT_EQ(source->CurrentPicList(), QStringList { "/d/1.jpg" });
    // The case of an id counts: lower-case c names no catalog, and the fallback is C with its two
    // pictures.
    source->setCurCatalogID("c");
    EXPECT_TRUE(source->CurrentPicList().size() == 2) << "an unknown id shows the first catalog";
}

TEST_F(PicFileTest, AnIdThatNamesNoCatalogShowsTheFirstWithGlobalOptionsAndDeletesFromIt)
{
    addCatalog("FIRST", "First", 0, 0, 0, -1);
    addPictures("FIRST", { "/f/1.jpg", "/f/2.jpg" });
    config.setAppWpPosition(1);
    config.setCurrentIndex(0);
    auto source = openSource("GONE");
    EXPECT_EQ(source->CurrentPicList(), (QStringList { "/f/1.jpg", "/f/2.jpg" }));
    // The first catalog has options of its own with position 0, yet the global position 1, Tile,
    // applies, since the id asked for is not its own.
    EXPECT_EQ(source->WpOptions().WPPosition, WallpaperPosition::Tile);
    // The deletion must reach the rows of the catalog shown, not those of GONE; otherwise the
    // reload would bring the picture back.
    source->DeleteCurrWallpaper();
    source->UpdatePicList();
    EXPECT_EQ(source->CurrentPicList(), QStringList { "/f/2.jpg" }) << "a removed picture stays removed";
}

// The catalog's stored row comes first, then the options that must result. In position and size -1
// means unset; in the two flags it means yes.
struct OptionsCase {
    const char* name;
    int position, size, useBkg, useOwn;
    int expectedPosition, expectedSize;
    bool expectedUseBkg;
    const char* expectedBkgImg;
};

std::ostream& operator<<(std::ostream& out, const OptionsCase& c)
{
    return out << c.name;
}

class WpOptionsTest : public PicFileTest, public ::testing::WithParamInterface<OptionsCase> { };

TEST_P(WpOptionsTest, EffectiveOptionsMixTheCatalogsOwnWithTheGlobalOnes)
{
    const OptionsCase& c = GetParam();
    config.setAppWpPosition(1);
    config.setImageSize(0);
    config.setAutoFillBlankSpace(false);
    addCatalog("CAT", "Catalog", c.position, c.size, c.useBkg, c.useOwn);
    auto source = openSource("CAT");
    EXPECT_EQ(source->WpOptions().WPPosition, wallpaperPositionFromCode(c.expectedPosition));
    EXPECT_EQ(source->WpOptions().WPSize, c.expectedSize);
    EXPECT_EQ(source->WpOptions().UseBkgImg, c.expectedUseBkg);
    EXPECT_EQ(source->WpOptions().bkgImg, QString(c.expectedBkgImg));
    EXPECT_FALSE(QFileInfo::exists(config.userStore().fileName()))
        << "computing the options records nothing: the wallpaper change does";
}

// The global options are position 1, size 0 and no fill. In ownWithUnsetPosition the row's -1
// gives way to the global position 1 while its size 1 stays; in ownWithoutFillTakesGlobalFill
// position 2 stays and size -1 becomes 0. The background file's name is built from the catalog's
// id.
INSTANTIATE_TEST_SUITE_P(Options, WpOptionsTest,
    ::testing::Values(OptionsCase { "globalIgnoresRow", 0, 1, 0, 0, 1, 0, true, "" },
        OptionsCase { "ownOptions", 0, 1, -1, -1, 0, 1, true, "CAT_bkg.jpg" },
        OptionsCase { "ownWithUnsetPosition", -1, 1, -1, -1, 1, 1, true, "CAT_bkg.jpg" },
        OptionsCase { "ownWithoutFillTakesGlobalFill", 2, -1, 0, -1, 2, 0, false, "" }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
