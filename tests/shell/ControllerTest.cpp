/*
 * Checks the controller in two layers. The first feeds literal pictures and rectangles to the free
 * functions that cut the window's shape, keep it inside the work area and place its menu, so the
 * expected numbers can be worked out by hand. The second builds a real TFmPlayer from the
 * fixture's configuration and language and looks at its geometry, texts, signals and menus.
 * Settings and texts that a test depends on are changed before the player is constructed, and
 * positions on the screen are derived from the available geometry found at run time.
 */
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/ControllerGeometry.h"
#include "shell/MenuIcons.h"
#include "shell/uFmPlayer.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestConfigLocations.h"
#include "ui_uFmPlayer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>

namespace {

// Five of the 60 pixels are pure white, and one is a single step of red away from it. The region
// tests rely on exactly this count and these positions.
QImage pictureWithWhiteCorners()
{
    QImage image(10, 6, QImage::Format_RGB32);
    image.fill(QColor(40, 80, 160));
    for (const QPoint corner : { QPoint(0, 0), QPoint(9, 0), QPoint(0, 5), QPoint(9, 5) })
        image.setPixel(corner, qRgb(255, 255, 255));
    image.setPixel(4, 2, qRgb(255, 255, 255)); // a see-through hole inside
    image.setPixel(5, 2, qRgb(254, 255, 255)); // almost white is not white
    return image;
}

TEST(CreateRgnFromBitmap, WhiteCornersAndHolesAreSeeThrough)
{
    const QRegion region = CreateRgnFromBitmap(pictureWithWhiteCorners());
    // The corners are cut out, yet the other pixels of the outer rows and columns still stretch
    // the bounds to the full picture.
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 10, 6));
    for (const QPoint see : { QPoint(0, 0), QPoint(9, 0), QPoint(0, 5), QPoint(9, 5), QPoint(4, 2) })
        EXPECT_FALSE(region.contains(see)) << see.x() << "," << see.y();
    // Most of these points touch a white pixel, so a region shifted by one pixel or matched with a
    // tolerance would fail here.
    for (const QPoint solid : { QPoint(1, 0), QPoint(0, 1), QPoint(5, 2), QPoint(9, 4), QPoint(8, 5), QPoint(5, 5) })
        EXPECT_TRUE(region.contains(solid)) << solid.x() << "," << solid.y();
    // Every pixel but the five white ones, the last row included.
    int pixels = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up to the number of pixels.
    for (const QRect& rect : region)
        pixels += rect.width() * rect.height();
    EXPECT_EQ(pixels, 60 - 5);
}

TEST(CreateRgnFromBitmap, AllWhiteOrNullPictureGivesNoRegion)
{
    QImage white(8, 8, QImage::Format_ARGB32);
    white.fill(Qt::white);
    EXPECT_TRUE(CreateRgnFromBitmap(white).isEmpty());
    EXPECT_TRUE(CreateRgnFromBitmap(QImage()).isEmpty());
}

TEST(CreateRgnFromBitmap, DeliveredPictureKeepsItsCornersOut)
{
    const QImage picture = controllerPicture();
    // The points below presuppose this size: (199, 59) is the last pixel of a 200 by 60 picture.
    ASSERT_EQ(picture.size(), QSize(200, 60));
    const QRegion region = CreateRgnFromBitmap(picture);
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_FALSE(region.contains(QPoint(199, 59)));
    EXPECT_TRUE(region.contains(QPoint(100, 30)));
    EXPECT_TRUE(region.contains(QPoint(100, 0))); // the border line
}

TEST(ClampToWorkArea, StopsAtEveryEdge)
{
    // The largest position that still fits is x = 1000 - 200 = 800 and y = 700 - 60 = 640. Each
    // axis is limited on its own, so (950, 200) changes only in x.
    const QRect area(0, 0, 1000, 700);
    const QSize size(200, 60);
    EXPECT_EQ(ClampToWorkArea({ 300, 200 }, size, area), QPoint(300, 200));
    EXPECT_EQ(ClampToWorkArea({ 950, 200 }, size, area), QPoint(800, 200));
    EXPECT_EQ(ClampToWorkArea({ 300, 690 }, size, area), QPoint(300, 640));
    EXPECT_EQ(ClampToWorkArea({ -40, -3 }, size, area), QPoint(0, 0));
    EXPECT_EQ(ClampToWorkArea({ 5000, 5000 }, size, area), QPoint(800, 640));
}

TEST(ClampToWorkArea, AWorkAreaAwayFromTheOriginCounts)
{
    // A panel at the top or left moves the work area's origin.
    const QRect area(0, 32, 1000, 668);
    EXPECT_EQ(ClampToWorkArea({ 10, 0 }, { 200, 60 }, area), QPoint(10, 32));
    // The home position leaves 10 pixels free at the right, 1000 - 200 - 10 = 790, and none at the
    // bottom, 32 + 668 - 60 = 640. Leaving out the origin's 32 would give 608.
    EXPECT_EQ(ControllerHomePosition(area, { 200, 60 }), QPoint(790, 640));
}

// GoogleTest builds a new fixture for each test, so a changed setting or text never reaches the
// next one.
class ControllerWindowTest : public ::testing::Test {
protected:
    ControllerWindowTest()
        : config(locations())
    {
    }

    TConfigLocations locations() const { return testConfigLocations(home); }

    // Must stay declared before config: members are initialised in this order, and config's
    // initialiser reads home through locations().
    TempHome home;
    TConfig config;
    TLanguageObject language;
};

TEST_F(ControllerWindowTest, FramelessTranslucentAndCutFromItsPicture)
{
    TFmPlayer player(config, language);
    EXPECT_TRUE(player.windowFlags() & Qt::FramelessWindowHint);
    // One step of an 8-bit opacity is about 0.004, so the tolerance of 0.01 absorbs rounding but
    // not a visibly different value.
    EXPECT_NEAR(player.windowOpacity(), 230.0 / 255.0, 0.01);
    EXPECT_EQ(player.size(), QSize(200, 60));
    EXPECT_FALSE(player.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(player.mask().contains(QPoint(100, 30)));
    EXPECT_EQ(player.ui().btnPrior->geometry(), QRect(14, 30, 23, 22));
    EXPECT_EQ(player.ui().btnHideController->geometry(), QRect(160, 30, 23, 22));
    EXPECT_EQ(player.ui().lblad->geometry(), QRect(14, 9, 169, 13));
}

TEST_F(ControllerWindowTest, EveryShowingStandsAtTheBottomRightOfTheWorkArea)
{
    TFmPlayer player(config, language);
    const QRect area = player.screen()->availableGeometry();
    player.show();
    // This local point hides the fixture's TempHome of the same name.
    const QPoint home = ControllerHomePosition(area, player.size());
    EXPECT_EQ(player.pos(), home);
    // A move inside the work area is kept as it is; only the next show() puts the window back, so
    // a dragged position does not outlast hiding.
    player.move(100, 100);
    EXPECT_EQ(player.pos(), QPoint(100, 100));
    player.hide();
    player.show();
    EXPECT_EQ(player.pos(), home);
}

TEST_F(ControllerWindowTest, DraggingBeyondTheWorkAreaStopsAtItsEdges)
{
    TFmPlayer player(config, language);
    player.show();
    const QRect area = player.screen()->availableGeometry();
    player.move(area.right() + 500, area.bottom() + 500);
    // Uses x + width because QRect::right() is one less: an area from 0 with width 1000 has
    // right() 999, which would put the expected position one pixel off.
    EXPECT_EQ(player.pos(), QPoint(area.x() + area.width() - 200, area.y() + area.height() - 60));
    player.move(-300, -300);
    EXPECT_EQ(player.pos(), area.topLeft());
}

TEST_F(ControllerWindowTest, AdTextIsShownAsPlainText)
{
    TFmPlayer player(config, language);
    const QString markup = QStringLiteral("<b>Big</b> <a href=\"file:///etc\">deal</a> & more");
    player.setAdText(markup);
    EXPECT_EQ(player.ui().lblad->textFormat(), Qt::PlainText);
    EXPECT_EQ(player.adText(), markup);
    EXPECT_FALSE(player.ui().lblad->openExternalLinks());
    // A tooltip has no text format setting, and Qt renders one that looks like markup as rich
    // text, so the tooltip needs its own check besides the label's.
    EXPECT_EQ(toolTipAsShown(player.ui().lblad), markup);
}

TEST_F(ControllerWindowTest, HintsComeFromTheLanguageTexts)
{
    // Only two texts are replaced; the other hints must come out with the language object's
    // defaults.
    language.setFmMainmnuPrevPic_Caption(QStringLiteral("Back"));
    language.setFmMainactShowController_Hide(QStringLiteral("Go away"));
    TFmPlayer player(config, language);
    EXPECT_EQ(player.ui().btnPrior->toolTip(), "Back");
    EXPECT_EQ(player.ui().btnNext->toolTip(), "Next");
    EXPECT_EQ(player.ui().btnRemoveCurrent->toolTip(), "Remove Current Wallpaper");
    EXPECT_EQ(player.ui().btnWallpaperMgr->toolTip(), "Wallpaper Management");
    EXPECT_EQ(player.ui().btnWallpaperAction->toolTip(), "Image Editor");
    EXPECT_EQ(player.ui().btnHideController->toolTip(), "Go away");
}

TEST_F(ControllerWindowTest, ButtonsReportTheirCommands)
{
    TFmPlayer player(config, language);
    QSignalSpy prior(&player, &TFmPlayer::priorClicked);
    QSignalSpy next(&player, &TFmPlayer::nextClicked);
    QSignalSpy remove(&player, &TFmPlayer::removeClicked);
    QSignalSpy manager(&player, &TFmPlayer::managerClicked);
    player.ui().btnPrior->click();
    player.ui().btnNext->click();
    // The second click gives Next a count of its own, so signals swapped between it and another
    // button show up.
    player.ui().btnNext->click();
    player.ui().btnRemoveCurrent->click();
    player.ui().btnWallpaperMgr->click();
    EXPECT_EQ(prior.count(), 1);
    EXPECT_EQ(next.count(), 2);
    EXPECT_EQ(remove.count(), 1);
    EXPECT_EQ(manager.count(), 1);
}

TEST_F(ControllerWindowTest, HideButtonStoresTheChoiceAndClosesTheWindow)
{
    config.setShowController(true);
    // On the heap because the window deletes itself when closed; the QPointer turns null once that
    // has happened.
    QPointer<TFmPlayer> player = new TFmPlayer(config, language);
    player->show();
    player->ui().btnHideController->click();
    // Deferred deletion normally waits for the event loop, which does not run here, so the pending
    // deletions are delivered by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(config.ShowController());
    EXPECT_TRUE(player.isNull()); // freed on close
}

TEST_F(ControllerWindowTest, WithoutATrayTheMenuButtonTakesTheHideButtonsPlace)
{
    TFmPlayer player(config, language);
    QMenu trayMenu;
    player.setTrayMenu(&trayMenu);
    player.show();
    EXPECT_TRUE(player.ui().btnMenu->isVisible());
    EXPECT_FALSE(player.ui().btnHideController->isVisible());
    // A hidden widget keeps its geometry, so the two places can still be compared.
    EXPECT_EQ(player.ui().btnMenu->geometry(), player.ui().btnHideController->geometry());
}

// The controller's menu never covers the controller: above it, or beside it near the top.
TEST(MenuPositionOffController, AboveElseBeside)
{
    const QRect area(0, 0, 1000, 700);
    const QSize menu(180, 300);
    struct Case {
        const char* name;
        QRect controller;
        QPoint expected;
    };
    // With a 300 high menu, home gives y = 640 - 300 = 340. At the right edge x is held to 1000 -
    // 180 = 820. A controller at y = 50 has no room above, so the menu goes beside it, at x = 100
    // + 200 = 300 or, without room there, 800 - 180 = 620. Beside it the bottoms line up, 250 + 60
    // - 300 = 10, and a negative result such as 50 + 60 - 300 = -190 becomes 0.
    const Case cases[] = {
        { "at home, bottom right", QRect(790, 640, 200, 60), QPoint(790, 340) },
        { "above, pushed in from the right edge", QRect(900, 640, 100, 60), QPoint(820, 340) },
        { "near the top: to the right", QRect(100, 50, 200, 60), QPoint(300, 0) },
        { "near the top right corner: to the left", QRect(800, 50, 200, 60), QPoint(620, 0) },
        { "near the top, low down: bottoms aligned", QRect(100, 250, 200, 60), QPoint(300, 10) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint position = MenuPositionOffController(c.controller, menu, area);
        EXPECT_EQ(position, c.expected);
        EXPECT_FALSE(QRect(position, menu).intersects(c.controller));
    }
}

TEST_F(ControllerWindowTest, TheMenuButtonOpensTheMenuOffTheController)
{
    TFmPlayer player(config, language);
    QMenu trayMenu;
    for (int i = 0; i < 8; ++i)
        trayMenu.addAction(QStringLiteral("Item %1").arg(i));
    player.setTrayMenu(&trayMenu);
    player.show();
    player.ui().btnMenu->click();
    // The click has returned while the menu is still open, so the button must not block until the
    // menu closes.
    ASSERT_TRUE(trayMenu.isVisible());
    EXPECT_FALSE(trayMenu.geometry().intersects(player.frameGeometry()))
        << "menu " << testing::PrintToString(trayMenu.geometry()) << ", controller "
        << testing::PrintToString(player.frameGeometry());
    trayMenu.hide();
}

TEST_F(ControllerWindowTest, ALongAdLineEndsInAnEllipsisAndItsTooltipHoldsItAll)
{
    TFmPlayer player(config, language);
    const QString ad = QStringLiteral("Many Useful Software for your desktop, all of them free to try today");
    player.setAdText(ad);
    const QLabel* line = player.ui().lblad;
    EXPECT_TRUE(line->text().endsWith(QChar(0x2026))) << line->text().toStdString();
    // Measured with the label's own font, so the check holds whichever font the machine supplies.
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->text()), line->width());
    EXPECT_EQ(toolTipAsShown(line), ad);
    // A text that fits must replace the shortened one whole, with no ellipsis left over.
    player.setAdText(QStringLiteral("Short"));
    EXPECT_EQ(line->text(), QStringLiteral("Short"));
}

TEST_F(ControllerWindowTest, EditMenuCarriesTheGivenCommands)
{
    TFmPlayer player(config, language);
    // Declared after the player and so destroyed before it; a QAction takes itself out of its
    // menus when it goes.
    QAction a(QStringLiteral("Rotate CW")), b(QStringLiteral("Flip Vertical"));
    player.setEditActions({ &a, &b });
    ASSERT_EQ(player.editMenu()->actions().size(), 2);
    // Compares addresses: the menu must hold the very actions it was given, in their order, not
    // copies with the same text.
    EXPECT_EQ(player.editMenu()->actions().at(0), &a);
    EXPECT_EQ(player.editMenu()->actions().at(1), &b);
}

} // namespace
