#include "decode/PictureFiles.h"
#include "tests/manager/FolderImportFixture.h"

#include <QFile>

#include <atomic>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class ScanThreadTest : public FolderImportFixture {
protected:
    // Paths found, relative to the scan root, sorted.
    QStringList foundNames(const TSearchImageCriteria& search)
    {
        QStringList names;
        for (const QString& path : found(runScan(search)))
            names.append(path.mid(scanRoot().size()));
        names.sort();
        return names;
    }
};

TEST_F(ScanThreadTest, MinimumsExtensionsAndSubFolders)
{
    picture("wide.jpg", { 1024, 600 });
    picture("narrow.jpg", { 1023, 2000 });
    picture("UPPER.JPG", { 1200, 700 });
    picture("Mixed.JpEg", { 1100, 100 });
    picture("shot.BMP", { 1500, 900 }, "bmp");
    picture("photo.png", { 2000, 2000 }, "png");
    picture("tiny.webp", { 10, 10 }, "webp");
    picture("album.jpg/inner.jpg", { 2000, 2000 });
    TempHome::writeFile(scanRoot() + "empty.jpg", QByteArray());
    TempHome::writeFile(scanRoot() + "notes.txt", "not a picture");
    // Its name says picture, its content does not: only the name is asked without minimums.
    TempHome::writeFile(scanRoot() + "letter.jpg", "Dear Sir, " + QByteArray(5000, 'x'));

    struct Case {
        int width, height;
        bool subFolders;
        QStringList expected;
    };
    const Case cases[] = {
        // No minimum: every name that ends right, whatever it holds; a folder not entered too.
        { 0, 0, false,
            { "Mixed.JpEg", "UPPER.JPG", "album.jpg", "empty.jpg", "letter.jpg", "narrow.jpg", "photo.png", "shot.BMP",
                "tiny.webp", "wide.jpg" } },
        { 0, 0, true,
            { "Mixed.JpEg", "UPPER.JPG", "album.jpg/inner.jpg", "empty.jpg", "letter.jpg", "narrow.jpg", "photo.png",
                "shot.BMP", "tiny.webp", "wide.jpg" } },
        { 1024, 0, true, { "Mixed.JpEg", "UPPER.JPG", "album.jpg/inner.jpg", "photo.png", "shot.BMP", "wide.jpg" } },
        { 0, 700, true, { "UPPER.JPG", "album.jpg/inner.jpg", "narrow.jpg", "photo.png", "shot.BMP" } },
        { 1024, 600, true, { "UPPER.JPG", "album.jpg/inner.jpg", "photo.png", "shot.BMP", "wide.jpg" } },
        { 1024, 600, false, { "UPPER.JPG", "photo.png", "shot.BMP", "wide.jpg" } },
        // A minimum reads the first bytes, and they decide: the letter counts as 0 x 0.
        { 10, 10, false,
            { "Mixed.JpEg", "UPPER.JPG", "narrow.jpg", "photo.png", "shot.BMP", "tiny.webp", "wide.jpg" } },
        // Minimums are signed: below zero even an unreadable file (0 x 0) passes.
        { -1, -1, false,
            { "Mixed.JpEg", "UPPER.JPG", "album.jpg", "empty.jpg", "letter.jpg", "narrow.jpg", "photo.png", "shot.BMP",
                "tiny.webp", "wide.jpg" } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(foundNames(criteria(scanRoot(), c.width, c.height, c.subFolders)), c.expected)
            << "minimum " << c.width << " x " << c.height << (c.subFolders ? " with" : " without") << " sub-folders";
    }
}

TEST_F(ScanThreadTest, WithBothMinimumsZeroNoFileIsOpened)
{
    // Opening a pipe for reading waits for a writer that never comes: a scan that opened
    // one would never end.
    picture("real.jpg", { 10, 10 });
    const QByteArray pipe = QFile::encodeName(scanRoot() + "pipe.jpg");
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    TGetLocalImagesThread thread(criteria(scanRoot()));
    thread.start();
    if (!thread.wait(10000)) {
        ::close(::open(pipe.constData(), O_WRONLY | O_NONBLOCK)); // lets a blocked reader go on
        FAIL() << "the scan opened the pipe";
    }
    QStringList names = found(thread.takeBatches());
    names.sort();
    EXPECT_EQ(names, QStringList({ scanRoot() + "pipe.jpg", scanRoot() + "real.jpg" }));
    // With a minimum, sizes are read, but only from plain files.
    EXPECT_EQ(found(runScan(criteria(scanRoot(), 1, 1))), QStringList({ scanRoot() + "real.jpg" }));
}

TEST_F(ScanThreadTest, LinkCycleEndsAndPicturesBehindLinksAreFound)
{
    picture("a/b/photo.jpg", { 40, 30 });
    testpictures::write(home.root() + "/elsewhere/kept.jpg", testpictures::solid({ 40, 30 }, Qt::red), "jpeg");
    ASSERT_TRUE(QFile::link(scanRoot() + "a", scanRoot() + "a/b/loop"));
    ASSERT_TRUE(QFile::link(home.root() + "/elsewhere", scanRoot() + "linked"));
    EXPECT_EQ(foundNames(criteria(scanRoot(), 40, 30)), QStringList({ "a/b/photo.jpg", "linked/kept.jpg" }));
}

TEST_F(ScanThreadTest, BatchesKeepWalkOrderAndShowWhereTheWalkIs)
{
    manyPictures(1500, 100);
    TempHome::writeFile(scanRoot() + "album3/readme.txt", "x");
    const QList<TScanBatch> batches = runScan(criteria(scanRoot()));
    ASSERT_GE(batches.size(), 1500 / 256);
    QStringList walkOrder;
    platform::walkDirectory(scanRoot(), true, std::atomic<bool>(false), [&](const platform::WalkEntry& entry) {
        if (!entry.enteredFolder && picturefiles::isPictureName(entry.path))
            walkOrder.append(entry.path);
    });
    EXPECT_EQ(found(batches), walkOrder);
    EXPECT_EQ(walkOrder.size(), 1501); // the 1500 and the original they are made from
    for (const TScanBatch& batch : batches)
        EXPECT_TRUE(batch.lastVisited.startsWith(scanRoot())) << batch.lastVisited.toStdString();
}

TEST_F(ScanThreadTest, StopDuringDeepWalkEndsBeforeTheNextEntryKeepingWhatWasFound)
{
    QString folder;
    for (int level = 0; level < 120; ++level) {
        folder += QStringLiteral("level%1/").arg(level);
        for (int i = 0; i < 20; ++i)
            picture(folder + QStringLiteral("p%1.jpg").arg(i), { 4, 4 });
    }
    const QStringList everything = found(runScan(criteria(scanRoot())));
    ASSERT_EQ(everything.size(), 120 * 20);

    // The stop request arrives while the first batch is handed over.
    TGetLocalImagesThread thread(criteria(scanRoot()));
    std::atomic<int> handOvers(0);
    QObject::connect(
        &thread, &TGetLocalImagesThread::batchesReady, &thread,
        [&] {
            ++handOvers;
            thread.Terminate();
        },
        Qt::DirectConnection);
    thread.start();
    ASSERT_TRUE(thread.wait(10000));
    EXPECT_TRUE(thread.Terminated());
    const QList<TScanBatch> batches = thread.takeBatches();
    EXPECT_EQ(handOvers, 1);
    ASSERT_EQ(batches.size(), 1);
    const QStringList kept = batches.first().found;
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_LT(kept.size(), everything.size());
    EXPECT_EQ(kept, everything.first(kept.size()));
}

} // namespace
