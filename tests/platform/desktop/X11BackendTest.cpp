/*
 * Lets X11Backend set the root window of an Xvfb server and inspects the outcome through a second
 * client, the probe: the root's pixels, the atoms that name the background pixmap, and whether a
 * pixmap still exists. The fixture's tests share one server but get a new home, backend, probe and
 * hint list, so the root window and its atoms carry over from test to test. A test that checks the
 * root therefore applies a picture of its own first. Two cases stand outside the fixture, one with
 * a display nobody serves and one with a larger server of its own.
 */
#include "platform/desktop/X11Backend.h"
#include "platform/desktop/RandrMonitors.h"

#include "tests/platform/desktop/TestPictures.h"
#include "tests/support/TempHome.h"
#include "tests/support/XRootProbe.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

// A real X server, the backend setting its root window, and the root's pixels read back.
namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

class X11BackendOnXvfb : public ::testing::Test {
protected:
    // Runs once before the fixture's tests. Without Xvfb the pointer stays null, which SetUp takes
    // as the sign to skip.
    static void SetUpTestSuite()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            return;
        server = new XvfbServer(QSize(kScreenWidth, kScreenHeight));
    }
    static void TearDownTestSuite()
    {
        delete server;
        // Reset so that the null check in SetUp stays valid if the suite is run again in the same
        // process.
        server = nullptr;
    }

    void SetUp() override
    {
        if (!server)
            GTEST_SKIP() << "Xvfb is not installed";
        // An installed server that gives no display is a failure and not a skip. A fatal failure
        // here also keeps the test body from running.
        ASSERT_FALSE(server->display().isEmpty()) << "Xvfb did not start";
        QDir().mkpath(home.appDataPath());
        backend = std::make_unique<X11Backend>(server->display());
        backend->setHintSink([this](const QString& text) { hints << text; });
        probe = std::make_unique<XProbe>(server->display());
        ASSERT_TRUE(probe->connected());
    }

    // Static because it outlives the single tests: a fixture object is made anew for each one, and
    // starting a server for each would be slow.
    static inline XvfbServer* server = nullptr;
    TempHome home;
    std::unique_ptr<X11Backend> backend;
    std::unique_ptr<XProbe> probe;
    QStringList hints;
};

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Three clearly different colours, compared exactly, so the pictures that carry them must be saved
// in a lossless format.
const QColor kTileGround(0, 150, 0);
const QColor kTileMark(0, 0, 220);
const QColor kPicture(230, 40, 120);

// The engine's kind of composition: a background tile repeated from the top-left corner and
// a small picture centred over it, at screen size.
QImage composedWallpaper()
{
    QImage tile(40, 30, QImage::Format_RGB32);
    tile.fill(kTileGround);
    // The painter is a temporary that ends here, so the tile is complete before it becomes a
    // brush.
    QPainter(&tile).fillRect(0, 0, 6, 6, kTileMark);

    QImage screen(kScreenWidth, kScreenHeight, QImage::Format_RGB32);
    QPainter painter(&screen);
    // A texture brush repeats from the painter's origin, which puts a tile corner at (0, 0). The
    // screen holds exactly 16 x 16 tiles of 40 x 30.
    painter.fillRect(screen.rect(), QBrush(tile));
    // Covers columns 220 to 419 and rows 165 to 314, which leaves the corners sampled by the test
    // to the tiles.
    painter.fillRect((kScreenWidth - 200) / 2, (kScreenHeight - 150) / 2, 200, 150, kPicture);
    return screen;
}

} // namespace

TEST_F(X11BackendOnXvfb, ACentredPictureOverItsBackgroundReachesTheRootWindow)
{
    const QImage wallpaper = composedWallpaper();
    const QString path = home.appPath() + QStringLiteral("Wallpaper.bmp");
    ASSERT_TRUE(wallpaper.save(path, "BMP"));
    ASSERT_TRUE(backend->apply(path, WallpaperPosition::Centre)) << hints.join(QLatin1Char('\n')).toStdString();

    const QImage root = probe->rootPixels();
    ASSERT_FALSE(root.isNull());
    EXPECT_EQ(at(root, kScreenWidth / 2, kScreenHeight / 2), kPicture);
    EXPECT_EQ(at(root, 0, 0), kTileMark); // the tile starts in the corner
    // Inside the first tile but outside its 6 x 6 mark.
    EXPECT_EQ(at(root, 20, 20), kTileGround);
    EXPECT_EQ(at(root, 40, 30), kTileMark); // and repeats
    // The last pixel of the 16th tile in both directions, so the tiles must fit the screen without
    // a shift.
    EXPECT_EQ(at(root, kScreenWidth - 1, kScreenHeight - 1), kTileGround);
    EXPECT_EQ(root, wallpaper.convertToFormat(QImage::Format_RGB32)); // every pixel
    EXPECT_TRUE(hints.isEmpty());
}

TEST_F(X11BackendOnXvfb, ThePixmapOutlivesUsAndTheNextOneFreesIt)
{
    const QString path = writePicture(home.root() + QStringLiteral("/a.png"), 50, 50, Qt::red);
    ASSERT_TRUE(backend->apply(path, WallpaperPosition::Tile));
    const auto first = probe->pixmapAtom("_XROOTPMAP_ID");
    ASSERT_TRUE(first.has_value());
    // Both atoms must name the same pixmap; the next test shows that the backend relies on this
    // before it frees one.
    EXPECT_EQ(probe->pixmapAtom("ESETROOT_PMAP_ID"), first);
    // Our connection is closed; the pixmap stays for the root window and the atoms.
    EXPECT_TRUE(probe->pixmapExists(*first));

    const QString second = writePicture(home.root() + QStringLiteral("/b.png"), 50, 50, Qt::yellow);
    ASSERT_TRUE(backend->apply(second, WallpaperPosition::Tile));
    const auto next = probe->pixmapAtom("_XROOTPMAP_ID");
    ASSERT_TRUE(next.has_value());
    EXPECT_NE(*next, *first);
    EXPECT_EQ(probe->pixmapAtom("ESETROOT_PMAP_ID"), next);
    // The first pixmap was named by both atoms, so the second apply had to free it; otherwise each
    // change of wallpaper would leave a screen-sized pixmap in the server.
    EXPECT_FALSE(probe->pixmapExists(*first));
    EXPECT_TRUE(probe->pixmapExists(*next));
    EXPECT_EQ(at(probe->rootPixels(), 300, 200), QColor(Qt::yellow));
}

TEST_F(X11BackendOnXvfb, APixmapOfAnotherProgramIsLeftAlone)
{
    // Only _XROOTPMAP_ID names it: a live program may own it, so it is not freed.
    const QString path = writePicture(home.root() + QStringLiteral("/a.png"), 50, 50, Qt::red);
    ASSERT_TRUE(backend->apply(path, WallpaperPosition::Tile));
    const auto first = probe->pixmapAtom("_XROOTPMAP_ID");
    ASSERT_TRUE(first.has_value());
    // Taking away the second atom leaves the root as a program that sets just _XROOTPMAP_ID would.
    // The result of the call is not looked at; the check below sees whether the atom is gone.
    QProcess::execute(QStringLiteral("xprop"),
        { QStringLiteral("-display"), server->display(), QStringLiteral("-root"), QStringLiteral("-remove"),
            QStringLiteral("ESETROOT_PMAP_ID") });
    if (probe->pixmapAtom("ESETROOT_PMAP_ID"))
        GTEST_SKIP() << "xprop (x11-utils) is not installed";
    ASSERT_TRUE(backend->apply(path, WallpaperPosition::Tile));
    // The pixmap must survive although a new background has replaced it.
    EXPECT_TRUE(probe->pixmapExists(*first));
}

TEST_F(X11BackendOnXvfb, ASmallPictureCentredOnBlack)
{
    const QString path = writePicture(home.root() + QStringLiteral("/small.jpg"), 100, 80, QColor(250, 250, 250));
    ASSERT_TRUE(backend->apply(path, WallpaperPosition::Centre));
    const QImage root = probe->rootPixels();
    // The picture is a JPEG, so its near-white is tested with a threshold and not for an exact
    // value.
    EXPECT_GT(qGray(root.pixel(kScreenWidth / 2, kScreenHeight / 2)), 240);
    EXPECT_GT(qGray(root.pixel(270, 200)), 240); // the picture's top-left corner
    // The picture starts at ((640 - 100) / 2, (480 - 80) / 2) = (270, 200), so this pixel is the
    // last one of the black ground beside it.
    EXPECT_EQ(at(root, 269, 200), QColor(Qt::black));
    EXPECT_EQ(at(root, 0, 0), QColor(Qt::black));
}

TEST_F(X11BackendOnXvfb, TiledAndStretched)
{
    QImage halves(64, 32, QImage::Format_RGB32);
    halves.fill(Qt::red);
    QPainter(&halves).fillRect(32, 0, 32, 32, Qt::blue);
    const QString path = home.root() + QStringLiteral("/halves.png");
    ASSERT_TRUE(halves.save(path));

    ASSERT_TRUE(backend->apply(path, WallpaperPosition::Tile));
    QImage root = probe->rootPixels();
    EXPECT_EQ(at(root, 5, 5), QColor(Qt::red));
    EXPECT_EQ(at(root, 40, 5), QColor(Qt::blue));
    EXPECT_EQ(at(root, 64 + 5, 32 + 5), QColor(Qt::red)); // the next tile
    // Down the screen 480 / 32 = 15 tiles fit as well, so this is the last pixel of a whole tile.
    EXPECT_EQ(at(root, 639, 479), QColor(Qt::blue)); // 640 = 10 tiles, the last one's right half

    ASSERT_TRUE(backend->apply(path, WallpaperPosition::Stretch));
    root = probe->rootPixels();
    // The colour border lies at column 320 after stretching. Both samples are 220 columns away
    // from it, where smoothing cannot mix the colours.
    EXPECT_EQ(at(root, 100, 240), QColor(Qt::red)); // the left half fills the left of the screen
    EXPECT_EQ(at(root, 540, 240), QColor(Qt::blue));
}

TEST_F(X11BackendOnXvfb, AnUnreadablePictureLeavesTheRootAsItWas)
{
    const QString good = writePicture(home.root() + QStringLiteral("/good.png"), 10, 10, Qt::cyan);
    // Gives the root a known colour first, since the shared server may still show another test's
    // picture.
    ASSERT_TRUE(backend->apply(good, WallpaperPosition::Tile));
    const QString broken = TempHome::writeFile(home.root() + QStringLiteral("/broken.jpg"), "not a picture");
    EXPECT_FALSE(backend->apply(broken, WallpaperPosition::Centre));
    // Comparing the whole list also makes sure that the failure is reported once.
    EXPECT_EQ(hints,
        QStringList { QStringLiteral("Cannot set the wallpaper: the picture ") + broken
            + QStringLiteral(" could not be read.") });
    EXPECT_EQ(at(probe->rootPixels(), 320, 240), QColor(Qt::cyan));
}

// Not a fixture test, so it needs no Xvfb and runs where the others are skipped. The picture is a
// valid one, which leaves the display as the reason for the failure.
TEST(X11Backend, WithoutADisplayTheHintSaysSo)
{
    TempHome home;
    QDir().mkpath(home.appDataPath());
    X11Backend backend(QStringLiteral(":4242"));
    QStringList hints;
    backend.setHintSink([&](const QString& text) { hints << text; });
    const QString path = writePicture(home.root() + QStringLiteral("/a.png"), 10, 10, Qt::cyan);
    EXPECT_FALSE(backend.apply(path, WallpaperPosition::Centre));
    EXPECT_EQ(hints,
        QStringList { QStringLiteral("Cannot set the wallpaper: the X display \":4242\" could not be opened.") });
}

TEST(X11BackendOnALargeScreen, APictureLargerThanOneRequestGoesUpInSlices)
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        GTEST_SKIP() << "Xvfb is not installed";
    // 2600 x 1800 at 4 bytes a pixel is past the 16 MiB a request may carry.
    const QSize size(2600, 1800);
    // A server of its own, because the shared one is far smaller; it ends with the test.
    XvfbServer server(size);
    ASSERT_FALSE(server.display().isEmpty()) << "Xvfb did not start";
    TempHome home;
    QDir().mkpath(home.appDataPath());
    X11Backend backend(server.display());

    // Bands of colour down the picture, so every slice shows where it landed.
    QImage bands(size, QImage::Format_RGB32);
    // The 18 bands step through the hues by 20 degrees, from 0 to 340, so no colour comes twice
    // and a slice drawn in the wrong band shows up in the comparison.
    QPainter painter(&bands);
    for (int y = 0; y < size.height(); y += 100)
        painter.fillRect(0, y, size.width(), 100, QColor::fromHsv((y / 100) * 20 % 360, 200, 220));
    // The painter is a named object here, so it must be ended before the image is saved.
    painter.end();
    const QString path = home.root() + QStringLiteral("/bands.png");
    ASSERT_TRUE(bands.save(path));
    // The picture is exactly as large as the screen, so centring moves nothing and the root can be
    // compared with it as a whole.
    ASSERT_TRUE(backend.apply(path, WallpaperPosition::Centre));
    EXPECT_EQ(XProbe(server.display()).rootPixels(), bands);
}

// Xvfb has one output, showing the whole screen; a display nobody serves has none.
TEST_F(X11BackendOnXvfb, RandrNamesTheOutputsThatShowAPicture)
{
    EXPECT_EQ(randrMonitorNames(server->display()), QStringList { QStringLiteral("screen") });
    // A display that cannot be opened gives an empty list, the same answer as a server without
    // outputs.
    EXPECT_TRUE(randrMonitorNames(QStringLiteral(":4093")).isEmpty());
}
