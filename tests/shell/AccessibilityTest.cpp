/*
 * Checks what a screen reader is told about the program's windows: names, descriptions, check
 * marks and table headers, read through Qt's accessibility interfaces. Each test runs once without
 * a language file, which gives English, and once with the Chinese one, loaded before the main
 * window starts. The expected texts are taken from the same language object the windows use, so
 * the checks hold in both languages. One test walks through the windows with the windowwalk
 * helpers; the others query single widgets of the controller or of a dialog they build themselves.
 */
#include "engine/uWallPaper.h"
#include "manager/uFmAddFolder.h"
#include "manager/uFmImageManager.h"
#include "settings/uLanguageObject.h"
#include "shell/uFmPlayer.h"
#include "tests/shell/MainWindowFixture.h"
#include "tests/shell/WindowWalk.h"
#include "tests/support/QtPrinters.h"
#include "ui_uFmAddFolder.h"
#include "ui_uFmImageManager.h"
#include "ui_uFmPlayer.h"

#include <QAccessibleTableInterface>
#include <QApplication>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The path is relative to the source tree and has no leading slash.
QString sourceFile(const QString& relative)
{
    return qEnvironmentVariable("MIREVO_SOURCE_DIR") + QLatin1Char('/') + relative;
}

// The walks in English and in Chinese: a screen reader names every control in either.
class AccessibilityTest : public ::testing::TestWithParam<const char*> {
protected:
    // The language has to be loaded before start(), which builds the windows with their texts. An
    // empty parameter loads no file.
    AccessibilityTest()
    {
        if (*GetParam())
            fixture.language.LoadFromFile(sourceFile(QStringLiteral("assets/languages/") + GetParam()));
        fixture.start();
    }

    // The interface stays owned by Qt's accessibility cache, so callers do not delete it. It is
    // null for an object that has none.
    QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

    MainWindowFixture fixture;
};

TEST_P(AccessibilityTest, EveryControlOfEveryWindowHasANameAndEveryCheckMarkIsTold)
{
    QStringList walked;
    windowwalk::forEachWindow(fixture, [&walked](const QString& name, QWidget& window) {
        walked.append(name);
        // Comparing with an empty list, rather than testing for emptiness, prints the offending
        // controls when it fails.
        EXPECT_EQ(windowwalk::unnamedControls(&window), QStringList()) << name.toStdString();
        EXPECT_EQ(windowwalk::misreportedCheckMarks(&window), QStringList()) << name.toStdString();
    });
    // Without this list the test would also pass if the walk skipped a window or visited none. The
    // names are the walk's own and stay the same in both languages.
    EXPECT_EQ(walked,
        (QStringList { "controller", "tray menu PopupMenu1", "tray menu ools1", "tray menu mnuCatalog",
            "tray menu mnuFileAndPath", "about", "alert", "image manager", "add folder", "catalog options",
            "add dialog", "options, first tab", "options, second tab" }));
}

TEST_P(AccessibilityTest, TheCatalogInUseIsCheckedAndTheCatalogListShowsOneNamedColumn)
{
    TFmMain& main = *fixture.main;
    CatalogController& catalogs = main.wallPaper()->catalogs();
    // The callback that receives a URL does nothing here, so nothing is opened from the test.
    TFmImagesManger manager(&main, fixture.config(), fixture.language, catalogs, [](const QUrl&) {});
    manager.show();
    QApplication::processEvents();
    const QString inUse = catalogs.catalogName(catalogs.catalogInUse());
    QString other;
    // Ends with the last catalog that is not in use; the assertion after it requires that there is
    // a second catalog at all.
    for (const CatalogEntry& catalog : catalogs.catalogs()) {
        if (catalog.name != inUse)
            other = catalog.name;
    }
    ASSERT_FALSE(other.isEmpty());

    QTreeWidget* list = manager.ui().lvCatalog;
    EXPECT_EQ(windowwalk::checkedNames(list), QStringList { inUse });
    // Not the catalogs' ids, and no header called "1".
    QAccessibleTableInterface* table = accessible(list)->tableInterface();
    // Needed before the two lines below dereference the interface.
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 1);
    EXPECT_EQ(table->columnDescription(0), WithoutMnemonic(fixture.language.FmImgMgrlvCatalog_Name()));
    EXPECT_EQ(accessible(list)->text(QAccessible::Name), fixture.language.FmImgMgrlvCatalog_Name());

    // The mark follows "Use the Catalog".
    list->setCurrentItem(list->findItems(other, Qt::MatchExactly).value(0));
    // The command works on the current item, so the other catalog is made current before it is
    // triggered.
    manager.actSetDftCatalog->trigger();
    EXPECT_EQ(windowwalk::checkedNames(list), QStringList { other });
    // The mark cannot be clicked or typed away: it changes only by the command.
    EXPECT_FALSE(list->currentItem()->flags() & Qt::ItemIsUserCheckable);
}

TEST_P(AccessibilityTest, ButtonsThatShowOnlyAPictureOrDotsAreNamedByWhatTheyDo)
{
    const TLanguageObject& l = fixture.language;
    TFmPlayer& controller = *fixture.main->controller();
    // The expected names are the captions of the matching menu commands where there is one, so a
    // button and its command are read out alike. The hide button is expected to carry the "hide"
    // wording.
    const std::pair<QWidget*, QString> named[] = {
        { controller.ui().btnPrior, l.FmMainmnuPrevPic_Caption() },
        { controller.ui().btnNext, l.FmMainmnuNextPic_Caption() },
        { controller.ui().btnRemoveCurrent, l.FmMainactRemoveCurrPic_Caption() },
        { controller.ui().btnWallpaperMgr, l.FmMainactImgManager_Caption() },
        { controller.ui().btnWallpaperAction, l.FmMainactEditImage_Caption() },
        { controller.ui().btnHideController, l.FmMainactShowController_Hide() },
        { controller.ui().btnMenu, l.FmPlayerbtnMenu_Hint() },
    };
    for (const auto& [button, name] : named)
        EXPECT_EQ(accessible(button)->text(QAccessible::Name), WithoutMnemonic(name))
            << button->objectName().toStdString();
    EXPECT_EQ(accessible(&controller)->text(QAccessible::Name), l.FmPlayerCaption());

    // A field is named by its label as the label reads, the accelerator's mark taken out.
    const auto asRead = [](QString caption) { return caption.remove(QLatin1Char('&')); };
    // The dialog is queried without being shown: the names must be in place once it is
    // constructed.
    TFmAddFolder addFolder(fixture.main.get(), l);
    EXPECT_EQ(accessible(addFolder.ui().edtFolder)->text(QAccessible::Name), asRead(l.FmAddFolderlblFolder_Caption()));
    EXPECT_EQ(accessible(addFolder.ui().btnSelectFolder)->text(QAccessible::Name), l.FmAddFolderbtnSelectFolder_Hint());
    // The spin box has both: its name comes from the label and its description from the hint.
    EXPECT_EQ(
        accessible(addFolder.ui().seImageWidth)->text(QAccessible::Name), asRead(l.FmAddFolderlblImgWidth_Caption()));
    EXPECT_EQ(
        accessible(addFolder.ui().seImageWidth)->text(QAccessible::Description), l.FmAddFolderseImageWidth_Hint());
}

TEST_P(AccessibilityTest, APictureWhoseFileIsMissingSaysSo)
{
    TFmMain& main = *fixture.main;
    TFmImagesManger manager(
        &main, fixture.config(), fixture.language, main.wallPaper()->catalogs(), [](const QUrl&) {});
    manager.show();
    QApplication::processEvents();
    // Removed after the manager has listed it, so the row is still there and its description has
    // to tell that the file is gone.
    ASSERT_TRUE(QFile::remove(fixture.samplePicture(2)));
    QAccessibleInterface* list = accessible(manager.ui().lbPicFile);
    QStringList described;
    for (int i = 0; i < list->childCount(); ++i)
        described.append(list->child(i)->text(QAccessible::Description));
    // Picture 2 is the second row, index 1. The other four rows have no description, so a file
    // that exists is not reported.
    EXPECT_EQ(described, (QStringList { "", fixture.language.FmImgMgrFileMissing(), "", "", "" }));
}

// A test name may not be empty, so the empty parameter is called "English"; a dot is not allowed
// either, so "Chinese.lng" loses its ending.
INSTANTIATE_TEST_SUITE_P(Languages, AccessibilityTest, ::testing::Values("", "Chinese.lng"),
    [](const ::testing::TestParamInfo<const char*>& info) { return *info.param ? "Chinese" : "English"; });

} // namespace
