/*
 * Checks the random order, in which a round shows each picture once before one comes again, and
 * the history through which previous() walks back. As the draws are random, the tests look at
 * which pictures came up, or compare a walk with one recorded earlier. The round and the history
 * are kept in the library's tables, so dropping a source and opening another stands for a restart.
 * A step forward first follows the history to its end and only then draws anew.
 */
#include "library/RandomRotation.h"
#include "library/CatalogController.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/QtPrinters.h"

#include <QSet>

#include <array>

namespace {

class RandomRotationTest : public LibraryFixture {
protected:
    // A current catalog "C" of `count` pictures, in random order, at its first picture.
    std::unique_ptr<TSQLitePicFile> randomCatalogOf(int count)
    {
        addCatalog("C", "Current");
        addPictures("C", numbered(count));
        // The position must be set before the first step: the picture it names counts as already
        // shown in the round.
        config.setCurrentIndex(0);
        config.setChangePicRandom(true);
        return openSource("C");
    }

    // `steps` steps forward; the pictures they show.
    static QStringList forward(TPicFile& source, int steps)
    {
        QStringList shown;
        for (int i = 0; i < steps; ++i) {
            // Steps before it reads, so the picture current at the call is not in the result; a
            // test that needs it must note it first.
            source.Next();
            shown.append(source.CurrentPicFileName());
        }
        return shown;
    }

    static bool allDifferent(const QStringList& paths)
    {
        // The set drops repeats, so the two sizes agree only when no path occurs twice.
        return QSet<QString>(paths.cbegin(), paths.cend()).size() == paths.size();
    }
};

TEST_F(RandomRotationTest, EveryPictureOnceARoundAndEachPlaceAsLikelyOverManyRounds)
{
    constexpr int kPictures = 6;
    constexpr int kRounds = 600;
    addCatalog("C", "Current");
    addPictures("C", numbered(kPictures));
    // Thousands of draws: the file is still real, only not flushed to the disk after each.
    exec("PRAGMA synchronous = OFF");
    RandomRotation rotation(db());
    std::array<std::array<int, kPictures>, kPictures> placeCounts {};
    QString lastOfRound;
    for (int round = 0; round < kRounds; ++round) {
        QStringList order;
        for (int place = 0; place < kPictures; ++place) {
            const auto picture = rotation.next("C", {});
            ASSERT_TRUE(picture);
            order.append(picture->path);
            // "/pictures/" is 10 characters long, so "/pictures/3.jpg" leaves "3.jpg" and then 3,
            // the row of the table; the column is the place in the round.
            placeCounts[QStringView(picture->path).mid(10).split(u'.').first().toInt()][place]++;
        }
        ASSERT_TRUE(allDifferent(order)) << "round " << round << ": " << order.join(' ').toStdString();
        // Looks across the seam of two rounds, where a plain shuffle could repeat a picture. In
        // the first round the last one is still empty and matches no path.
        ASSERT_NE(order.first(), lastOfRound) << "a round never begins with the picture that ended the one before";
        lastOfRound = order.last();
    }
    // Each picture at each place: a chi-square over the 6 x 6 table, against (6 - 1)^2 = 25
    // degrees of freedom. A uniform shuffle stays far below 80 (a chance of about 1 in 10^7 to
    // exceed it); the rule for the first place shifts the expectation by well under that.
    const double expected = double(kRounds) / kPictures;
    // Each cell expects 600 / 6 = 100 hits. A cell with 110 adds 10 * 10 / 100 = 1 to the sum.
    double chiSquare = 0;
    for (const auto& places : placeCounts) {
        for (const int count : places)
            chiSquare += (count - expected) * (count - expected) / expected;
    }
    EXPECT_LT(chiSquare, 80.0);
}

TEST_F(RandomRotationTest, PicturesAddedJoinTheRestOfTheRoundAndPicturesRemovedLeaveIt)
{
    auto source = randomCatalogOf(6);
    CatalogController catalogs("Default Catalog", "My Photos", db(), config);
    TSQLitePicFile& rotation = catalogs.rotation();
    const QStringList first = forward(rotation, 2);
    catalogs.addPictures("C", QStringList { "/new/1.jpg", "/new/2.jpg" });
    // Two of the four left go before they are drawn.
    QStringList left = numbered(6);
    // What remains keeps the order of numbered(), and its first two entries are the ones removed
    // next.
    for (const QString& shown : first)
        left.removeAll(shown);
    catalogs.removePictures("C", left.mid(0, 2));
    // Four pictures not drawn, plus two new, minus two removed: four steps finish the round.
    const QStringList rest = forward(rotation, 4);
    EXPECT_TRUE(allDifferent(first + rest)) << (first + rest).join(' ').toStdString();
    EXPECT_TRUE(rest.contains("/new/1.jpg") && rest.contains("/new/2.jpg")) << rest.join(' ').toStdString();
    EXPECT_FALSE(rest.contains(left[0]) || rest.contains(left[1]));
    // The round is through: the next one has every picture left once.
    const QStringList next = forward(rotation, 6);
    EXPECT_TRUE(allDifferent(next)) << next.join(' ').toStdString();
}

TEST_F(RandomRotationTest, TheRoundGoesOnAfterARestartWithThePictureItBeganOnCountedAsShown)
{
    auto source = randomCatalogOf(8);
    const QStringList start { source->CurrentPicFileName() };
    const QStringList before = forward(*source, 3);
    // The old source goes before the new one opens, so nothing but the library file and the
    // settings carries the round over.
    source.reset();
    source = openSource("C");
    const QStringList after = forward(*source, 4);
    // One picture to begin with, three before the restart and four after it make the full round of
    // 8.
    const QStringList round = start + before + after;
    EXPECT_TRUE(allDifferent(round)) << round.join(' ').toStdString();
    const QStringList next = forward(*source, 8);
    EXPECT_TRUE(allDifferent(next)) << next.join(' ').toStdString();
    EXPECT_NE(next.first(), round.last());
}

TEST_F(RandomRotationTest, PreviousWalksBackThroughWhatWasShownAndNextWalksForwardAgain)
{
    auto source = randomCatalogOf(20);
    const QString start = source->CurrentPicFileName();
    const QStringList shown = forward(*source, 5);
    QStringList back;
    for (int i = 0; i < 3; ++i) {
        source->previous();
        back.append(source->CurrentPicFileName());
    }
    // The walk stands on shown[4] after five steps, so the first step back gives shown[3].
    EXPECT_EQ(back, (QStringList { shown[3], shown[2], shown[1] }));
    // The history survives a restart, and so does where the walk stands in it.
    source.reset();
    source = openSource("C");
    EXPECT_EQ(source->CurrentPicFileName(), shown[1]);
    // From shown[1], the first step leads to shown[0] and the second to the picture current before
    // any draw.
    source->previous();
    source->previous();
    EXPECT_EQ(source->CurrentPicFileName(), start) << "the picture before the first draw is the oldest";
    source->previous();
    EXPECT_EQ(source->CurrentPicFileName(), start) << "nothing older: Previous stays";
    EXPECT_EQ(forward(*source, 5), shown) << "forward again along the history first";
    const QStringList fresh = forward(*source, 3);
    EXPECT_TRUE(allDifferent(shown + fresh)) << "then new draws of the same round";
    // The newest comes first. Walking back and forth added no entries, so the three fresh draws
    // are followed directly by the last two of the first walk.
    EXPECT_EQ(source->recentPictures(5), (QStringList { fresh[2], fresh[1], fresh[0], shown[4], shown[3] }));
}

TEST_F(RandomRotationTest, TheHistoryPassesOverPicturesThatLeftAndKeepsTheLastHundred)
{
    auto source = randomCatalogOf(150);
    const QStringList shown = forward(*source, 120);
    // The walk stands on shown[119], so this is the very picture that previous() would reach; it
    // has to go one further, to shown[117]. As 120 draws from 150 pictures repeat nothing, no
    // other entry names the deleted file.
    exec("DELETE FROM wallpapers WHERE wpfile = ?", { shown[118] });
    source->previous();
    EXPECT_EQ(source->CurrentPicFileName(), shown[117]);
    // The 120 draws exceed the limit, so the oldest entries must have been dropped from the table
    // itself, not merely hidden from the answer.
    EXPECT_EQ(rows("SELECT count(*) FROM wphistory")[0][0].toInt(), RandomRotation::kHistoryLength);
    EXPECT_EQ(source->recentPictures(200).size(), RandomRotation::kHistoryLength);
}

TEST_F(RandomRotationTest, InOrderStepsAndChosenPicturesJoinTheHistoryWithoutChangingTheOrder)
{
    addCatalog("C", "Current");
    addPictures("C", numbered(5));
    config.setCurrentIndex(3);
    CatalogController catalogs("Default Catalog", "My Photos", db(), config);
    TSQLitePicFile& rotation = catalogs.rotation();
    // From position 3 the steps go to 4, then round to 0, then back to 4. In order, a step back is
    // recorded as a new entry, so 4.jpg stands in the history twice.
    rotation.Next();
    rotation.Next();
    rotation.previous();
    EXPECT_EQ(rotation.ItemIndex(), 4) << "in order, Previous is the picture before in the catalog";
    catalogs.useCatalog("C", 1);
    // Newest first: the chosen picture 1, then 4, 0 and 4 from the steps. Five were asked for, but
    // there are only four; the picture at the starting position 3 is not among them.
    EXPECT_EQ(catalogs.recentPictures(5),
        (QStringList { "/pictures/1.jpg", "/pictures/4.jpg", "/pictures/0.jpg", "/pictures/4.jpg" }));
    // Switching to random order: Previous goes back to what was shown, not to position 0.
    config.setChangePicRandom(true);
    // The current picture is 1.jpg, whose neighbour in the catalog is 0.jpg; the history gives
    // 4.jpg instead, and the step after that 0.jpg.
    rotation.previous();
    EXPECT_EQ(rotation.CurrentPicFileName(), "/pictures/4.jpg");
    rotation.previous();
    EXPECT_EQ(rotation.CurrentPicFileName(), "/pictures/0.jpg");
}

TEST_F(RandomRotationTest, ARemovedCatalogTakesItsRoundAndHistoryWithIt)
{
    auto source = randomCatalogOf(3);
    forward(*source, 2);
    source.reset();
    CatalogStore(db()).remove("C");
    // C is the only catalog that was stepped through, so both tables must be empty altogether,
    // without a filter by id.
    EXPECT_EQ(rows("SELECT count(*) FROM wpround")[0][0].toInt(), 0);
    EXPECT_EQ(rows("SELECT count(*) FROM wphistory")[0][0].toInt(), 0);
}

} // namespace
