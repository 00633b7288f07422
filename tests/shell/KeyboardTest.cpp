#include "engine/uWallPaper.h"
#include "manager/PictureListModel.h"
#include "manager/uFmAddFolder.h"
#include "manager/uFmAddWPFromExplorer.h"
#include "manager/uFmImageManager.h"
#include "options/uFmCatalogOption.h"
#include "options/uFmOptions.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/uFmAbout.h"
#include "shell/uFmPlayer.h"
#include "tests/options/ModalDialog.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/WindowWalk.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestPictures.h"
#include "ui_uFmAbout.h"
#include "ui_uFmAddFolder.h"
#include "ui_uFmAddWPFromExplorer.h"
#include "ui_uFmCatalogOption.h"
#include "ui_uFmImageManager.h"
#include "ui_uFmOptions.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs `act` on the context menu once it is open; a menu that does not open fails the test.
void onPopupMenu(std::function<void(QMenu&)> act)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            poll->deleteLater();
            poll->stop();
            act(*menu);
            return;
        }
        if (++*tries < 500)
            return;
        poll->deleteLater();
        poll->stop();
        ADD_FAILURE() << "the context menu did not open";
    });
    poll->start(10);
}

// What a person sees of a control that has the focus: a command's button by its command,
// anything else by its name.
QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(nothing)");
    if (const auto* button = qobject_cast<QToolButton*>(focus); button && button->defaultAction())
        return button->defaultAction()->objectName();
    return focus->objectName();
}

class KeyboardTest : public ::testing::Test {
protected:
    KeyboardTest()
    {
        FileDialogs::setShowing(false);
        FileDialogs::clearHistory();
        fixture.start();
    }
    ~KeyboardTest() override { FileDialogs::clearHistory(); }

    CatalogController& catalogs() { return fixture.main->wallPaper()->catalogs(); }

    // Shows a window and makes it the one the keyboard goes to.
    static void activate(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Presses Tab until `target` has the focus, as a person would; false when it never does.
    static bool tabTo(const QString& target)
    {
        for (int presses = 0; presses < 40; ++presses) {
            if (focusName() == target)
                return true;
            press(Qt::Key_Tab);
        }
        return false;
    }

    // A key goes to the control with the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) {
            ADD_FAILURE() << "no control has the focus";
            return;
        }
        QTest::keyClick(focus, Qt::Key(key), modifiers);
    }

    // Opens the focused list's context menu with Shift+F10 and picks the item of `key`. The
    // window manager then hands the keyboard back to `window`, as it does when a menu closes.
    static void pickFromContextMenu(int key, QWidget& window)
    {
        onPopupMenu([key](QMenu& menu) { QTest::keyClick(&menu, Qt::Key(key)); });
        press(Qt::Key_F10, Qt::ShiftModifier);
        activate(window);
    }

    QString catalogNamed(const QString& name)
    {
        for (const CatalogEntry& catalog : catalogs().catalogs()) {
            if (catalog.name == name)
                return catalog.id;
        }
        return {};
    }

    MainWindowFixture fixture;
};

TEST_F(KeyboardTest, TabGoesThroughEveryCommandAndListOfTheManagerAsTheWindowReads)
{
    TFmImagesManger manager(fixture.main.get(), fixture.config(), fixture.language, catalogs(), [](const QUrl&) {});
    activate(manager);
    // The catalogs are where the person starts.
    ASSERT_EQ(focusName(), "lvCatalog");
    QStringList reached;
    for (int presses = 0; presses < 20; ++presses) {
        press(Qt::Key_Tab);
        if (focusName() == "lvCatalog")
            break;
        reached.append(focusName());
    }
    EXPECT_EQ(reached,
        (QStringList { "actAddWallpaper", "actAddFolder", "actDelWallpaper", "actSetWallpaper", "actFindDuplicates",
            "lbPicFile", "btnCancel", "actNewCatalog", "actRenameCatalog", "actDelCatalog", "actSetDftCatalog",
            "actCatalogOptions" }));
    // A click on a command's button leaves the focus on the list it acts on.
    QTest::mouseClick(manager.ui().ToolBar2->widgetForAction(manager.actSetWallpaper), Qt::LeftButton);
    EXPECT_EQ(focusName(), "lvCatalog");
}

TEST_F(KeyboardTest, ShiftF10OpensTheContextMenuOfEachList)
{
    TFmImagesManger manager(fixture.main.get(), fixture.config(), fixture.language, catalogs(), [](const QUrl&) {});
    activate(manager);
    auto* addDialog = new TFmAddWPFromExplorer(fixture.main.get(), fixture.config(), fixture.language, catalogs());
    addDialog->appendPath(fixture.samplePicture(1));
    for (QWidget* list : { static_cast<QWidget*>(manager.ui().lvCatalog), static_cast<QWidget*>(manager.ui().lbPicFile),
             static_cast<QWidget*>(addDialog->ui().lbPicFile) }) {
        activate(*list->window());
        list->setFocus(Qt::TabFocusReason);
        QList<QAction*> shown;
        onPopupMenu([&shown](QMenu& menu) {
            shown = menu.actions();
            menu.close();
        });
        press(Qt::Key_F10, Qt::ShiftModifier);
        EXPECT_EQ(shown, list->actions()) << list->objectName().toStdString();
        EXPECT_GE(shown.size(), 2) << list->objectName().toStdString();
    }
    addDialog->close();
}

TEST_F(KeyboardTest, AKeyboardAloneCreatesFillsUsesAndRemovesACatalog)
{
    TFmImagesManger manager(fixture.main.get(), fixture.config(), fixture.language, catalogs(), [](const QUrl&) {});
    activate(manager);
    QTreeWidget* catalogList = manager.ui().lvCatalog;

    // A new catalog, from its button reached with Tab.
    ASSERT_TRUE(tabTo("actNewCatalog"));
    MessageBoxes::setNextText(QStringLiteral("Trips"));
    press(Qt::Key_Space);
    const QString trips = catalogNamed("Trips");
    ASSERT_FALSE(trips.isEmpty());
    EXPECT_EQ(manager.selectedCatalog().id, trips);

    // Renamed with F2 in the list.
    ASSERT_TRUE(tabTo("lvCatalog"));
    MessageBoxes::setNextText(QStringLiteral("Journeys"));
    press(Qt::Key_F2);
    EXPECT_EQ(catalogs().catalogName(trips), "Journeys");

    // Pictures by their accelerators: Add Images, then Add Folder, whose dialog starts with Enter.
    const QString folder = fixture.home.root() + QStringLiteral("/holiday/");
    const QString first = testpictures::write(folder + "a.jpg", testpictures::solid({ 32, 24 }, Qt::red), "jpeg");
    testpictures::write(folder + "b.jpg", testpictures::solid({ 32, 24 }, Qt::blue), "jpeg");
    // An accelerator presses its button as a click would, which takes a moment to let go.
    const auto soon = [](const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); };
    FileDialogs::setNextAnswer({ first });
    press(Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(soon([&] { return catalogs().pictures(trips) == QStringList { first }; }));
    FileDialogs::setNextAnswer({ folder });
    onModalDialog<TFmAddFolder>([](TFmAddFolder& dialog) {
        // The folder chooser opens by itself; Enter then presses Start.
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return !dialog.ui().edtFolder->text().isEmpty(); }, 5000));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    press(Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(soon([&] { return catalogs().pictures(trips).size() == 2 && !manager.scanning(); }));
    // The window manager hands the keyboard back to the manager when a dialog over it closes.
    activate(manager);

    // Set As WP makes it the catalog in use.
    press(Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(soon([&] { return catalogs().catalogInUse() == trips; }));

    // Its options open from the list's context menu and close with Esc.
    ASSERT_TRUE(tabTo("lvCatalog"));
    bool optionsShown = false;
    onModalDialog<TFmCatalogOption>([&optionsShown](TFmCatalogOption& dialog) {
        optionsShown = true;
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    pickFromContextMenu(Qt::Key_O, manager);
    EXPECT_TRUE(optionsShown);

    // The selected pictures go with Delete.
    ASSERT_TRUE(tabTo("lbPicFile"));
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Delete);
    EXPECT_TRUE(catalogs().pictures(trips).isEmpty());

    // Another catalog in use, chosen with the arrows and "Use the Catalog".
    ASSERT_TRUE(tabTo("lvCatalog"));
    press(Qt::Key_Home);
    ASSERT_NE(manager.selectedCatalog().id, trips);
    const QString firstCatalog = manager.selectedCatalog().id;
    pickFromContextMenu(Qt::Key_U, manager);
    EXPECT_EQ(catalogs().catalogInUse(), firstCatalog);

    // The new catalog goes with Delete in the list, after a Yes.
    press(Qt::Key_End);
    ASSERT_EQ(manager.selectedCatalog().id, trips);
    MessageBoxes::setNextAnswer(QMessageBox::Yes);
    press(Qt::Key_Delete);
    EXPECT_TRUE(catalogNamed("Journeys").isEmpty());
    EXPECT_EQ(catalogList->topLevelItemCount(), 2);

    // And Esc closes the window.
    press(Qt::Key_Escape);
    EXPECT_FALSE(manager.isVisible());
}

TEST_F(KeyboardTest, EachWindowOpensWithTheFocusWhereThePersonStarts)
{
    TFmMain& main = *fixture.main;
    const FillPickerOpener picker = [](QWidget*, const QString&) {};
    TFmOptions options(
        &main, fixture.config(), fixture.language, &catalogs(), [](qint64) {}, picker);
    activate(options);
    EXPECT_EQ(focusName(), "chkRawss");
    options.close();

    TFmCatalogOption catalogOptions(&main, fixture.config(), fixture.language, catalogs(), picker);
    catalogOptions.setCatalogID(catalogs().catalogInUse());
    activate(catalogOptions);
    EXPECT_EQ(focusName(), "chkuseownopt");
    catalogOptions.close();

    auto* addDialog = new TFmAddWPFromExplorer(&main, fixture.config(), fixture.language, catalogs());
    addDialog->appendPath(fixture.samplePicture(1));
    activate(*addDialog);
    EXPECT_EQ(focusName(), "btnOK");
    addDialog->close();

    TFmAbout about(&main, fixture.config(), fixture.language, [](const QUrl&) {});
    activate(about);
    EXPECT_EQ(focusName(), "OKButton");
    about.close();
    // The two addresses are reached with Tab and opened with Enter.
    QList<QUrl> opened;
    TFmAbout links(&main, fixture.config(), fixture.language, [&opened](const QUrl& url) { opened.append(url); });
    activate(links);
    ASSERT_TRUE(tabTo("lblHomePage"));
    press(Qt::Key_Return);
    EXPECT_FALSE(links.isVisible());
    activate(links);
    ASSERT_TRUE(tabTo("Label2"));
    press(Qt::Key_Space);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(1).scheme(), "mailto");

    // The controller on Next, not on the ad line.
    TFmPlayer& controller = *main.controller();
    activate(controller);
    EXPECT_EQ(focusName(), "btnNext");
}

// Every accelerator of a window leads somewhere, and no two share a key, in either language.
class MnemonicTest : public ::testing::TestWithParam<const char*> {
protected:
    MnemonicTest()
    {
        if (*GetParam())
            fixture.language.LoadFromFile(
                qEnvironmentVariable("MIREVO_SOURCE_DIR") + QStringLiteral("/assets/languages/") + GetParam());
        fixture.start();
    }

    // The accelerators of the visible controls of `window` that clash or lead nowhere.
    static QStringList badAccelerators(QWidget& window)
    {
        QMap<QString, QStringList> byKey;
        QStringList bad;
        const auto note = [&byKey](const QString& text, const QString& where) {
            const QString key = QKeySequence::mnemonic(text).toString();
            if (!key.isEmpty())
                byKey[key].append(where);
        };
        if (auto* menu = qobject_cast<QMenu*>(&window)) {
            for (QAction* action : menu->actions()) {
                if (action->isVisible())
                    note(action->text(), action->text());
            }
        }
        for (QWidget* control : window.findChildren<QWidget*>()) {
            if (!control->isVisibleTo(&window))
                continue;
            if (auto* button = qobject_cast<QAbstractButton*>(control))
                note(button->text(), button->text());
            else if (auto* group = qobject_cast<QGroupBox*>(control))
                note(group->title(), group->title());
            else if (auto* tabs = qobject_cast<QTabBar*>(control)) {
                for (int i = 0; i < tabs->count(); ++i)
                    note(tabs->tabText(i), tabs->tabText(i));
            } else if (auto* label = qobject_cast<QLabel*>(control)) {
                note(label->text(), label->text());
                if (!QKeySequence::mnemonic(label->text()).isEmpty() && !label->buddy())
                    bad.append(label->text() + QStringLiteral(" marks a key but leads nowhere"));
            }
        }
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
            if (it.value().size() > 1)
                bad.append(it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
        }
        return bad;
    }

    MainWindowFixture fixture;
};

TEST_P(MnemonicTest, EveryWindowsAcceleratorsAreDistinctAndLeadSomewhere)
{
    windowwalk::forEachWindow(fixture, [](const QString& name, QWidget& window) {
        EXPECT_EQ(badAccelerators(window), QStringList()) << name.toStdString();
        // The lists' context menus too.
        for (QAbstractItemView* list : window.findChildren<QAbstractItemView*>()) {
            if (list->contextMenuPolicy() != Qt::ActionsContextMenu)
                continue;
            QMenu menu;
            menu.addActions(list->actions());
            EXPECT_EQ(badAccelerators(menu), QStringList())
                << name.toStdString() << " " << list->objectName().toStdString();
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, MnemonicTest, ::testing::Values("", "Chinese.lng"),
    [](const ::testing::TestParamInfo<const char*>& info) { return *info.param ? "Chinese" : "English"; });

} // namespace
