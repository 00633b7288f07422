/*
 * Drives the dialog that collects pictures forwarded from a file manager and adds them to a chosen
 * catalog. Each test forwards the same three paths through the main window, presses OK or Enter,
 * then compares the stored rows, the engine's list and the message boxes shown. Answers for
 * message boxes must be queued before the click that opens them. Tests that check whether the
 * dialog went away set the guarded pointer first and flush deferred deletions before asking.
 */
#include "manager/uFmAddWPFromExplorer.h"
#include "tests/manager/ManagerFixture.h"
#include "ui_uFmAddWPFromExplorer.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

namespace {

class AddFromExplorerTest : public ManagerTest {
protected:
    // Three forwarded pictures, the first already in the catalog in use.
    TFmAddWPFromExplorer& forwardThree()
    {
        // The last two names differ in letter case alone and count as two files, so both must be
        // added.
        forwarded
            = { fixture.samplePicture(1), picture(QStringLiteral("new-a.jpg")), picture(QStringLiteral("New-A.jpg")) };
        // Paths arrive one per message, yet all of them gather in a single dialog.
        for (const QString& path : forwarded)
            main().MyCopyDataMsg(path);
        TFmAddWPFromExplorer* dialog = main().addFromExplorerDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    void chooseCatalog(TFmAddWPFromExplorer& dialog, const QString& name)
    {
        QComboBox& catalogs = *dialog.ui().cboCatalogs;
        catalogs.setCurrentIndex(catalogs.findText(name));
        // QComboBox sends activated for a user's choice, not for setCurrentIndex, so the signal is
        // sent by hand.
        emit catalogs.activated(catalogs.currentIndex());
    }
    // True once the watched dialog has been destroyed; it also reads true if no dialog was
    // assigned, so assign one first.
    bool closed() const { return main_closedDialog.isNull(); }

    QStringList forwarded;
    QPointer<TFmAddWPFromExplorer> main_closedDialog;
};

TEST_F(AddFromExplorerTest, EnterAddsOnlyTheNewPicturesToTheCatalogInUse)
{
    TFmAddWPFromExplorer& dialog = forwardThree();
    main_closedDialog = &dialog;
    EXPECT_EQ(dialog.listedPaths(), forwarded);
    EXPECT_EQ(dialog.ui().cboCatalogs->currentText(), "Default Catalog");
    EXPECT_TRUE(dialog.ui().btnOK->isDefault());

    dialog.activateWindow();
    QTest::keyClick(&dialog, Qt::Key_Return);
    // A dialog closed with deleteLater exists until its DeferredDelete event is handled, which
    // this forces.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QStringList expected = store().pictures(config().DftCatalogID());
    // The default catalog starts with five pictures, so mid(5) is what was added; mid(1) leaves
    // out the forwarded picture it already had.
    EXPECT_EQ(expected.mid(5), forwarded.mid(1));
    EXPECT_EQ(expected.count(fixture.samplePicture(1)), 1);
    EXPECT_EQ(engine().picFile().CurrentPicList(), expected) << "the engine's list is reloaded";
    EXPECT_EQ(shownTexts(), QStringList { fixture.language.FmAddWPFromExplorerAlertAddSucc() });
    EXPECT_TRUE(closed());
}

// Another catalog: the pictures go there, and the answer decides whether it becomes the
// catalog in use.
class SwitchAnswerTest : public AddFromExplorerTest, public ::testing::WithParamInterface<bool> { };

TEST_P(SwitchAnswerTest, AnotherCatalogIsUsedOnlyWhenThePersonSaysYes)
{
    const bool yes = GetParam();
    // Both ids are read beforehand, since a Yes changes the default in the config.
    const QString defaultId = config().DftCatalogID();
    const QString photos = catalogNamed("My Photos");
    TFmAddWPFromExplorer& dialog = forwardThree();
    chooseCatalog(dialog, QStringLiteral("My Photos"));
    MessageBoxes::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    dialog.ui().btnOK->click();

    // All three are stored, including the sample picture: duplicates are judged within the target
    // catalog.
    EXPECT_EQ(store().pictures(photos), forwarded);
    EXPECT_EQ(store().pictures(defaultId).size(), 5);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().text,
        QString(fixture.language.FmAddWPFromExplorerAlertAddSuccAndChangeCat()).replace("%s", "My Photos"));
    EXPECT_EQ(config().DftCatalogID(), yes ? photos : defaultId);
    EXPECT_EQ(engine().picFile().CurCatalogID(), yes ? photos : defaultId);
    // Yes switches to the catalog with the three new pictures; No stays on the five samples.
    EXPECT_EQ(engine().picFile().CurrentPicList().size(), yes ? 3 : 5);
}

INSTANTIATE_TEST_SUITE_P(YesAndNo, SwitchAnswerTest, ::testing::Bool());

TEST_F(AddFromExplorerTest, ANewCatalogIsChosenAndTakesThePictures)
{
    TFmAddWPFromExplorer& dialog = forwardThree();
    // The first name is already taken, so the list keeps its two catalogs; the second attempt
    // succeeds and selects the new one.
    MessageBoxes::setNextText(QStringLiteral("Default Catalog"));
    dialog.ui().btnCreateNewCat->click();
    EXPECT_EQ(dialog.ui().cboCatalogs->count(), 2) << "a name in use is refused";

    MessageBoxes::setNextText(QStringLiteral("From the file manager"));
    dialog.ui().btnCreateNewCat->click();
    EXPECT_EQ(dialog.ui().cboCatalogs->currentText(), "From the file manager");
    MessageBoxes::setNextAnswer(QMessageBox::No);
    dialog.ui().btnOK->click();
    // All three: the new catalog held none of them.
    EXPECT_EQ(store().pictures(catalogNamed("From the file manager")), forwarded);
}

TEST_F(AddFromExplorerTest, AFailedInsertKeepsTheDialogAndItsList)
{
    TFmAddWPFromExplorer& dialog = forwardThree();
    main_closedDialog = &dialog;
    // Without its table the insert is bound to fail, while the catalogs can still be read.
    QSqlQuery(QStringLiteral("DROP TABLE wallpapers"), main().connection());
    dialog.ui().btnOK->click();
    // Flushing deletions first gives the next check its meaning: a dialog that had scheduled its
    // own deletion would be gone by now.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(closed());
    EXPECT_EQ(dialog.listedPaths(), forwarded);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().icon, QMessageBox::Critical);
}

} // namespace
