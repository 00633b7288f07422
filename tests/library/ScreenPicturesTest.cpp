#include "library/ScreenPictures.h"
#include "library/PictureSizes.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/TestPictures.h"

#include <QFile>

namespace {

// The catalog's pictures in their order, one letter each: L landscape, P portrait, E a
// landscape JPEG whose EXIF orientation turns it upright into a portrait one, X a file that
// is no picture.
struct ShapeCase {
    const char* name;
    const char* catalog;
    int start;
    const char* screens; // L or P for each screen, left to right
    QList<int> expected; // the picture each screen gets
};

std::ostream& operator<<(std::ostream& out, const ShapeCase& shapeCase)
{
    return out << shapeCase.name;
}

class ScreenPicturesTest : public LibraryFixture {
protected:
    // A current catalog "C" of those pictures, at position `start`.
    QStringList catalogOf(const QString& letters, int start)
    {
        QStringList paths;
        for (qsizetype i = 0; i < letters.size(); ++i) {
            const QString path = home.root() + QStringLiteral("/pictures/%1.%2").arg(i).arg(letters.at(i));
            const QImage wide = testpictures::solid(QSize(8, 6), Qt::darkGreen);
            switch (letters.at(i).toLatin1()) {
            case 'L':
                testpictures::write(path, wide, "PNG");
                break;
            case 'P':
                testpictures::write(path, testpictures::solid(QSize(6, 8), Qt::darkGreen), "PNG");
                break;
            case 'E':
                testpictures::writeJpegWithMetadata(path, wide, 6);
                break;
            default:
                TempHome::writeFile(path, "no picture");
            }
            paths << path;
        }
        addCatalog("C", "Current");
        addPictures("C", paths);
        config.setCurrentIndex(start);
        return paths;
    }
    static QList<PictureShape> shapes(const char* letters)
    {
        QList<PictureShape> result;
        for (const char* c = letters; *c; ++c)
            result << (*c == 'P' ? PictureShape::Portrait : PictureShape::Landscape);
        return result;
    }
};

class ShapeMatchingTest : public ScreenPicturesTest, public ::testing::WithParamInterface<ShapeCase> { };

// Each screen takes one step of the rotation and, where the picture there does not fit its
// shape, the nearest one after it that does; the position ends on the last screen's picture.
// The same with the sizes kept when the pictures were added and with sizes still to be read.
TEST_P(ShapeMatchingTest, EachScreenTakesTheNextPictureOfItsShape)
{
    const ShapeCase& c = GetParam();
    const QStringList paths = catalogOf(QString::fromLatin1(c.catalog), c.start);
    QStringList expected;
    for (const int index : c.expected)
        expected << paths.at(index);
    for (const bool sizesKept : { true, false }) {
        SCOPED_TRACE(sizesKept ? "sizes kept when added" : "sizes read when met");
        exec("DELETE FROM wpsizes");
        PictureSizes sizes(db());
        if (sizesKept)
            sizes.recordAdded(paths);
        config.setCurrentIndex(c.start);
        auto rotation = openSource("C");
        EXPECT_EQ(screenpictures::next(*rotation, sizes, shapes(c.screens)), expected);
        EXPECT_EQ(rotation->ItemIndex(), c.expected.last()) << "the position ends on the last screen's picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapeMatchingTest,
    ::testing::Values(ShapeCase { "shapesThatFitTakeOneStepEach", "LLLL", 0, "LL", { 1, 2 } },
        ShapeCase { "eachScreenSkipsToItsShape", "LPLLP", 0, "LP", { 2, 4 } },
        ShapeCase { "noPortraitPicturesThePortraitScreenTakesAny", "LLL", 0, "LP", { 1, 2 } },
        ShapeCase { "exifOrientationCounts", "LEL", 0, "PL", { 1, 2 } },
        ShapeCase { "theSearchGoesRoundPastTheEnd", "PLL", 1, "LP", { 2, 0 } },
        ShapeCase { "noTwoScreensShareAPicture", "LP", 0, "PP", { 1, 0 } },
        ShapeCase { "aFileThatIsNoPictureFitsAny", "LXL", 0, "PP", { 1, 2 } },
        ShapeCase { "tooFewPicturesForAllScreensAreShared", "L", 0, "LL", { 0, 0 } },
        ShapeCase { "threeScreensInARow", "LLPLLP", 5, "LPL", { 0, 2, 3 } }),
    [](const auto& info) { return std::string(info.param.name); });

// A library from before the sizes were kept: one change reads a few headers, not the catalog.
TEST_F(ScreenPicturesTest, AChangeReadsOnlyAFewHeaders)
{
    const QStringList paths = catalogOf(QStringLiteral("LLLLLLLLLLLLLLLLLLLP"), 0);
    PictureSizes sizes(db());
    auto rotation = openSource("C");
    const QStringList picked = screenpictures::next(*rotation, sizes, shapes("P"));
    EXPECT_EQ(rows("SELECT count(*) FROM wpsizes")[0][0].toInt(), PictureSizes::kHeaderReadsPerChange);
    EXPECT_EQ(picked, QStringList { paths.at(PictureSizes::kHeaderReadsPerChange + 1) })
        << "past the reads a picture of a size not known yet is taken as it comes";
    // The next changes read on where this one stopped, and find the portrait picture.
    screenpictures::next(*rotation, sizes, shapes("P"));
    EXPECT_EQ(screenpictures::next(*rotation, sizes, shapes("P")), QStringList { paths.last() });
}

// Pictures added through the catalogs get their sizes at once; a rewritten one is read again.
TEST_F(ScreenPicturesTest, SizesAreKeptWhenPicturesAreAddedAndForgottenWhenTheyChange)
{
    const QString tall
        = testpictures::write(home.root() + "/tall.png", testpictures::solid(QSize(6, 8), Qt::red), "PNG");
    PictureSizes sizes(db());
    sizes.recordAdded({ tall });
    EXPECT_EQ(
        rows("SELECT wpwidth, wpheight FROM wpsizes WHERE wpfile = ?", { tall }), (QList<QVariantList> { { 6, 8 } }));
    sizes.forget({ tall });
    EXPECT_TRUE(rows("SELECT 1 FROM wpsizes WHERE wpfile = ?", { tall }).isEmpty());
}

} // namespace
