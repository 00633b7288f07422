/*
 * Checks the tray menu in two settings: built alone, for its rows, texts and icons, and inside a
 * running main window, for the catalog submenu filled from the database. The window tests follow
 * one path: rows go into the tables through the main window's own connection, the popup handler
 * refills the submenu, an item is triggered, and the outcome is read from the configuration or the
 * wallpaper engine. A row inserted after an opening shows up only at the next one, so the order of
 * insert, open and look-up matters.
 */
#include "shell/TrayMenu.h"
#include "engine/uWallPaper.h"
#include "library/LibraryDatabase.h"
#include "shell/CatalogMenu.h"
#include "shell/uFmPlayer.h"
#include "tests/shell/MainWindowFixture.h"
#include "widgets/MessageBoxes.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSqlQuery>

namespace {

// Flattens the menu into one string per row, with "-" for a separator and the rows of a submenu
// indented by two spaces below their parent. It goes down one level only.
QStringList rows(const QMenu* menu)
{
    QStringList out;
    for (const QAction* action : menu->actions()) {
        out.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        if (action->menu())
            for (const QAction* child : action->menu()->actions())
                out.append(QStringLiteral("  ") + (child->isSeparator() ? QStringLiteral("-") : child->text()));
    }
    return out;
}

TEST(TrayMenu, TwentyFourRowsInOrderWithTheLanguageTexts)
{
    TTrayMenu menu;
    TLanguageObject language;
    // One caption is changed and expected in the last row, which shows that applyLanguage takes
    // the texts from the object it is given.
    language.setFmMainactExit_Caption(QStringLiteral("Quit"));
    menu.applyLanguage(language);
    const QStringList expected = {
        "-",
        "&Change Wallpaper Automatically",
        "Previous",
        "Next",
        "Image Editor",
        "  Rotate CW",
        "  Rotate CCW",
        "  Flip Horizontal",
        "  Flip Vertical",
        "Catalogs",
        "Files and Path",
        "  Remove Current Wallpaper",
        "  -",
        "  Open Application Folder",
        "  Open Folder of Current Picture",
        "-",
        "Wallpaper Management",
        "Show Controller",
        "Options",
        "-",
        "Homepage",
        "About Us",
        "Help",
        "Quit",
    };
    EXPECT_EQ(rows(menu.PopupMenu1), expected);
    // The menu starts with a separator, and QMenu hides a leading one while separators are
    // collapsible. rows() reads the actions, so it would not notice.
    EXPECT_FALSE(menu.PopupMenu1->separatorsCollapsible());
    EXPECT_TRUE(menu.mnuChangeAuto->isCheckable());
    EXPECT_TRUE(menu.mnuChangeAuto->isChecked());
}

TEST(TrayMenu, FourteenIconsOnTheirRows)
{
    TTrayMenu menu;
    for (QAction* withIcon : { menu.mnuPrevPic, menu.mnuNextPic, menu.actEditImage, menu.actRotateCW, menu.actRotateCCW,
             menu.actFlipX, menu.actFlipY, menu.actImgManager, menu.actShowController, menu.actOptions,
             menu.actHomePage, menu.actAbout, menu.actHelp, menu.actExit }) {
        EXPECT_FALSE(withIcon->icon().isNull()) << withIcon->objectName().toStdString();
        // A QIcon can be non-null and still yield no picture, so a pixmap is asked for as well.
        EXPECT_FALSE(withIcon->icon().pixmap(16, 16).isNull()) << withIcon->objectName().toStdString();
    }
    EXPECT_FALSE(menu.ools1->icon().isNull());
    EXPECT_TRUE(menu.mnuChangeAuto->icon().isNull());
    EXPECT_TRUE(menu.actRemoveCurrPic->icon().isNull());
}

TEST(LiteralMenuText, AmpersandsStayVisible)
{
    // A single ampersand in a menu text marks a shortcut letter and a doubled one is drawn as
    // itself, so each is doubled: the three in the second text become six.
    EXPECT_EQ(LiteralMenuText(QStringLiteral("Cats & Dogs")), "Cats && Dogs");
    EXPECT_EQ(LiteralMenuText(QStringLiteral("&&x&")), "&&&&x&&");
}

class CatalogMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.start();
        db = fixture.main->connection();
        QSqlQuery query(db);
        // The six values fill the three (?, ?) pairs in order, id before name. Binding them keeps
        // the apostrophe in "Mother's Day" out of the SQL text.
        runStatement(query,
            QStringLiteral("INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize) VALUES "
                           "(?, ?, -1, -1), (?, ?, -1, -1), (?, ?, -1, -1)"),
            { "ID-AMP", "Cats & Dogs", "ID-APOS", "Mother's Day", "ID-EMPTY", "Nothing here" });
    }

    // Compares with the text as the action holds it, so ampersands must be passed doubled. Of two
    // equal captions it finds the first, and it returns nullptr when there is none.
    QAction* item(const QString& caption)
    {
        for (QAction* action : fixture.main->trayMenu().mnuCatalog->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    }

    void open() { fixture.main->PopupMenu1Popup(); }

    MainWindowFixture fixture;
    // Declared after the fixture, so this handle on the connection is destroyed first.
    QSqlDatabase db;
};

TEST_F(CatalogMenuTest, OneItemPerCatalogWithNamesShownLiterally)
{
    open();
    const QStringList captions = rows(fixture.main->trayMenu().mnuCatalog);
    EXPECT_EQ(
        captions, (QStringList { "Default Catalog", "My Photos", "Cats && Dogs", "Mother's Day", "Nothing here" }));
}

TEST_F(CatalogMenuTest, CheckMarkFollowsTheCurrentCatalog)
{
    open();
    QAction* current = item(QStringLiteral("Default Catalog"));
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->isChecked());
    EXPECT_FALSE(item(QStringLiteral("Mother's Day"))->isChecked());

    item(QStringLiteral("Mother's Day"))->trigger();
    EXPECT_EQ(fixture.config().DftCatalogID(), "ID-APOS");
    open();
    EXPECT_TRUE(item(QStringLiteral("Mother's Day"))->isChecked());
    EXPECT_FALSE(item(QStringLiteral("Default Catalog"))->isChecked());

    item(QStringLiteral("Cats && Dogs"))->trigger();
    EXPECT_EQ(fixture.config().DftCatalogID(), "ID-AMP");
    open();
    EXPECT_TRUE(item(QStringLiteral("Cats && Dogs"))->isChecked());
}

TEST_F(CatalogMenuTest, ANewCatalogShowsUpAtTheNextOpening)
{
    open();
    QSqlQuery query(db);
    runStatement(query, QStringLiteral("INSERT INTO wpcatalog (id, catalogname) VALUES ('ID-NEW', 'Fresh')"));
    EXPECT_EQ(item(QStringLiteral("Fresh")), nullptr);
    open();
    EXPECT_NE(item(QStringLiteral("Fresh")), nullptr);
}

TEST_F(CatalogMenuTest, AnEmptyCatalogClickedChangesTheSettingButNotTheWallpaper)
{
    // Applies a wallpaper first; otherwise the comparison below could hold merely because both
    // names were empty.
    fixture.main->trayMenu().mnuNextPic->trigger();
    const QString before = fixture.appliedWallpaper();
    ASSERT_FALSE(before.isEmpty());
    open();
    item(QStringLiteral("Nothing here"))->trigger();
    EXPECT_EQ(fixture.config().DftCatalogID(), "ID-EMPTY");
    EXPECT_EQ(fixture.appliedWallpaper(), before);
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(CatalogMenuTest, ACatalogWithPicturesClickedShowsItsFirstPicture)
{
    QSqlQuery query(db);
    runStatement(query,
        QStringLiteral("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) "
                       "VALUES ('ID-APOS', ?, -1, -1), ('ID-APOS', ?, -1, -1)"),
        { fixture.samplePicture(4), fixture.samplePicture(5) });
    open();
    item(QStringLiteral("Mother's Day"))->trigger();
    EXPECT_EQ(fixture.main->wallPaper()->CurrentPicFileName(), fixture.samplePicture(4));
}

TEST_F(CatalogMenuTest, TwoCatalogsOfOneNameStayApart)
{
    QSqlQuery query(db);
    runStatement(query, QStringLiteral("INSERT INTO wpcatalog (id, catalogname) VALUES ('ID-TWIN', 'Nothing here')"));
    open();
    const QList<QAction*> items = fixture.main->trayMenu().mnuCatalog->actions();
    // Two catalogs from the fixture, three from SetUp and the twin. The last action is taken
    // directly because item() would return the first "Nothing here", which is ID-EMPTY.
    ASSERT_EQ(items.size(), 6);
    items.last()->trigger();
    EXPECT_EQ(fixture.config().DftCatalogID(), "ID-TWIN");
}

TEST(InitCatalogMenus, NoCatalogsGiveAnEmptySubmenu)
{
    QMenu menu;
    // The old action must go even though there is nothing to put in its place.
    menu.addAction(QStringLiteral("stale"));
    InitCatalogMenus(&menu, {}, QString());
    EXPECT_TRUE(menu.actions().isEmpty());
}

} // namespace
