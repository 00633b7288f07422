/*
 * Runs folder import from the user's side: the add-folder dialog, the scan it starts, and the
 * image manager that stores each batch. The scan runs on its own thread and hands over batches,
 * which the window takes in its event loop and writes to both its list and the database. Tests
 * therefore control progress by choosing when events are delivered. A recurring check is that list
 * and database agree, and that a stopped import holds the first finds of an uninterrupted walk.
 * The later tests use the dialog alone, with file choosers answered in advance.
 */
#include "manager/uFmAddFolder.h"
#include "tests/manager/FolderImportFixture.h"
#include "tests/options/ModalDialog.h"
#include "ui_uFmAddFolder.h"
#include "ui_uFmImageManager.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <thread>

namespace {

// Compared with the chooser history, so it must match the dialog's English title exactly.
constexpr char kChooserTitle[] = "Please Select a folder";

// Acts on the add-folder dialog once it is up and holds a folder.
void whenAddFolderAsks(std::function<void(TFmAddFolder&)> answer)
{
    // Polling is needed because the dialog appears inside the call that triggers it; the timer
    // lives on the heap so that it outlasts this function.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        auto* dialog = qobject_cast<TFmAddFolder*>(QApplication::activeModalWidget());
        // The dialog is up before its chooser has filled the folder, and pressing Start that early
        // would only bring a warning.
        if (!dialog || dialog->ui().edtFolder->text().isEmpty())
            return;
        // Stopped before answering, so a nested event loop cannot answer twice; deleteLater is
        // used because the timer is still running this very handler.
        poll->stop();
        poll->deleteLater();
        answer(*dialog);
    });
    poll->start();
}

class FolderImportWindowTest : public FolderImportFixture {
protected:
    void SetUp() override
    {
        addCatalog("C1", "Holidays");
        // Fixed order makes Next() predictable: after the first row comes the second.
        config.setChangePicRandom(false);
    }

    // "Add Folder" on the scan root, started with the given minimums.
    void addFolder(TFmImagesManger& window, int width = 0, int height = 0)
    {
        // The chooser's answer and the poll must both be set up before the action is triggered,
        // since the dialog is handled within that call.
        FileDialogs::setNextAnswer({ scanRoot() });
        whenAddFolderAsks([width, height](TFmAddFolder& dialog) {
            dialog.ui().seImageWidth->setValue(width);
            dialog.ui().seImageHeight->setValue(height);
            QTest::mouseClick(dialog.ui().btnStart, Qt::LeftButton);
        });
        window.actAddFolder->trigger();
    }

    // Lets the waiting batches in until the status line shows one; the walk, which waits
    // when the window does not take its batches, cannot finish before the next call.
    static void takeFirstBatches(TFmImagesManger& window)
    {
        // Gives up after 1000 tries of 5 ms, about five seconds, so a scan that never reports
        // fails the caller's checks instead of hanging.
        for (int tries = 0; tries < 1000 && window.ui().lblStatus->text().isEmpty(); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Delivers queued calls alone; a full event loop could let the scan run to its end
            // before the test looks at it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    }

    // Checks both states with one set of rules: Cancel is visible during a scan, while the catalog
    // list, closing button and commands are usable outside it.
    static void expectScanningState(TFmImagesManger& window, bool scanning)
    {
        Ui::FmImagesManger& ui = window.ui();
        EXPECT_EQ(window.scanning(), scanning);
        EXPECT_EQ(ui.btnCancelGetImg->isVisible(), scanning);
        EXPECT_EQ(ui.lvCatalog->isEnabled(), !scanning);
        EXPECT_EQ(ui.btnCancel->isEnabled(), !scanning);
        // No command acts on a list that is still being filled.
        for (QAction* action :
            { window.actNewCatalog, window.actRenameCatalog, window.actDelCatalog, window.actSetDftCatalog,
                window.actAddWallpaper, window.actAddFolder, window.actDelWallpaper, window.actSetWallpaper })
            EXPECT_EQ(action->isEnabled(), !scanning) << action->objectName().toStdString();
        // The picture list stays enabled in both states, so it can be browsed while it fills.
        EXPECT_TRUE(ui.lbPicFile->isEnabled());
    }
};

TEST_F(FolderImportWindowTest, ImportsWithMinimumsSkipsExactDuplicatesAndReloadsTheEngine)
{
    // Already listed under this exact path: skipped. The same name in other letter case is
    // another file on Linux: kept.
    const QString listed = picture("IMG_1.JPG", { 800, 600 });
    addPictures("C1", { listed });
    const QString otherCase = picture("img_1.jpg", { 800, 600 });
    const QString big = picture("sub/big.jpeg", { 900, 900 });
    // At 300 by 200 this is below the 640 by 480 minimum and must not appear in the result.
    picture("sub/small.jpg", { 300, 200 });
    // The same picture under another name: known by its content, skipped and counted.
    const QString copy = scanRoot() + "copy/big.jpeg";
    QDir().mkpath(scanRoot() + "copy");
    // A byte-for-byte copy is needed: pictures made by the fixture carry their own path as a label
    // and so differ in content.
    ASSERT_TRUE(QFile::copy(big, copy));
    TFmImagesManger& window = openManager("C1");

    addFolder(window, 640, 480);
    // The scan still counts as running here because its end reaches the window through events, and
    // none are processed in between.
    expectScanningState(window, true);
    EXPECT_EQ(FileDialogs::history(), QStringList({ kChooserTitle }));
    QTRY_VERIFY_WITH_TIMEOUT(!window.scanning(), 10000);

    expectScanningState(window, false);
    // The two added are img_1.jpg and one of the big pictures. Only the content copy counts as a
    // duplicate; the path that was already listed is passed over without being counted.
    EXPECT_EQ(window.ui().lblStatus->text(), "Done: 2 pictures added, 1 duplicates skipped");
    // Whichever of the two the walk met first stays.
    QStringList expected = { listed, otherCase, catalogRows("C1").contains(copy) ? copy : big };
    // Compared unsorted, since the list on screen must keep the order of the rows; the sorted
    // comparison below is for the walk, whose order is not fixed.
    EXPECT_EQ(window.pictures().paths(), catalogRows("C1"));
    QStringList stored = catalogRows("C1");
    stored.sort();
    expected.sort();
    EXPECT_EQ(stored, expected);
    // The engine rotates through the new pictures at once: the next after the first is new.
    managerEngine().Next();
    // Row 0 is the picture listed before the import, so row 1 is the first imported one.
    EXPECT_EQ(managerEngine().CurrentPicFileName(), catalogRows("C1").value(1));
    EXPECT_TRUE(MessageBoxes::history().isEmpty());
}

TEST_F(FolderImportWindowTest, StatusLineCountsAndCancelKeepsWhatWasFound)
{
    // Makes 18 folders of 500 plus original/one.jpg, 9001 pictures in all, enough for the scan to
    // be caught midway.
    manyPictures(9000, 500);
    TFmImagesManger& window = openManager("C1");
    addFolder(window);
    takeFirstBatches(window);

    ASSERT_TRUE(window.scanning());
    // The status line has the form "(120) /path/of/picture": the number of rows so far, then a
    // path below the scan root.
    const QRegularExpressionMatch status
        = QRegularExpression(QStringLiteral("^\\((\\d+)\\) (.+)$")).match(window.ui().lblStatus->text());
    ASSERT_TRUE(status.hasMatch()) << window.ui().lblStatus->text().toStdString();
    EXPECT_EQ(status.captured(1).toInt(), window.pictures().rowCount());
    EXPECT_GT(window.pictures().rowCount(), 0);
    EXPECT_TRUE(status.captured(2).startsWith(scanRoot()));

    QTest::mouseClick(window.ui().btnCancelGetImg, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.scanning(), 10000);
    expectScanningState(window, false);
    const QStringList stored = catalogRows("C1");
    EXPECT_EQ(window.pictures().paths(), stored);
    // Fewer than all 9001 shows that Cancel really cut the walk short.
    EXPECT_LT(stored.size(), 9001);
    EXPECT_EQ(window.ui().lblStatus->text(), QStringLiteral("Cancelled: %1 pictures added").arg(stored.size()));
    // Nothing in flight was lost: the rows are the walk's first finds, in order.
    const QStringList everything = found(runScan(criteria(scanRoot())));
    // A fresh scan of the unchanged tree gives the full order; the stored rows must be its
    // beginning, with no gap where a batch was dropped.
    EXPECT_EQ(stored, everything.first(stored.size()));
}

TEST_F(FolderImportWindowTest, ClosingWhileScanningStopsTheScanAndWaitsForIt)
{
    manyPictures(9000, 500);
    for (const bool byEsc : { true, false }) {
        // Each round starts from an empty catalog; rows kept from the Esc round would be skipped
        // as known and distort the counts.
        exec("DELETE FROM wallpapers");
        TFmImagesManger& window = openManager("C1");
        addFolder(window);
        takeFirstBatches(window);
        ASSERT_TRUE(window.scanning());
        if (byEsc)
            QTest::keyClick(&window, Qt::Key_Escape);
        else
            window.close();
        // Stopped and finished before the window went away: nothing is left to reach it.
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(window.scanning());
        const QStringList stored = catalogRows("C1");
        EXPECT_EQ(window.pictures().paths(), stored);
        // Both bounds matter: something was kept, and the scan did not simply finish before the
        // window closed.
        EXPECT_GT(stored.size(), 0);
        EXPECT_LT(stored.size(), 9001);
        closeManager();
        // Delivers whatever is still queued after the window is gone; a late batch would show up
        // as extra rows in the comparison that follows.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(catalogRows("C1"), stored) << (byEsc ? "Esc" : "close box");
    }
}

TEST_F(FolderImportWindowTest, DroppedFoldersAreImportedWithTheDialogsDefaults)
{
    const QString dropped = picture("dropped.bmp", { 20, 20 }, "bmp");
    const QString first = picture("one/deep/a.jpg", { 5, 5 });
    TempHome::writeFile(scanRoot() + "one/b.jpeg", "not even a picture"); // no minimum: taken
    const QString second = picture("two/c.JPG", { 5, 5 });
    const QString third = picture("two/d.png", { 5, 5 }, "png");
    TFmImagesManger& window = openManager("C1");

    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(dropped), QUrl::fromLocalFile(scanRoot() + "one"),
        QUrl::fromLocalFile(scanRoot() + "two") });
    QWidget* viewport = window.ui().lbPicFile->viewport();
    // A drop is preceded by a drag-enter, as in a real drag; the viewport has to accept it before
    // the drop is sent.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    EXPECT_TRUE(window.scanning());
    QTRY_VERIFY_WITH_TIMEOUT(!window.scanning(), 10000);

    const QStringList stored = catalogRows("C1");
    EXPECT_EQ(window.pictures().paths(), stored);
    // One file dropped directly, two from the first folder and two from the second make five.
    ASSERT_EQ(stored.size(), 5);
    EXPECT_EQ(stored.first(), dropped);
    // Sources are handled in the order they were dropped, so rows 1 and 2 belong to "one". Within
    // a folder the order is open, hence the sort.
    QStringList fromOne = stored.mid(1, 2);
    fromOne.sort();
    EXPECT_EQ(fromOne, QStringList({ scanRoot() + "one/b.jpeg", first }));
    QStringList fromTwo = stored.mid(3);
    fromTwo.sort();
    EXPECT_EQ(fromTwo, QStringList({ second, third }));
}

TEST_F(FolderImportWindowTest, LibraryErrorStopsTheScanWithOneMessageAndKeepsEarlierBatches)
{
    // With 100 to a folder, picture 1500 falls in album15 (1500 / 100), well inside a tree of 3001
    // pictures.
    manyPictures(3000, 100);
    // The library refuses one row, the way a full disk would refuse it.
    exec("CREATE TRIGGER refuse BEFORE INSERT ON wallpapers WHEN NEW.wpfile LIKE '%/IMG_1500.jpg' "
         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    TFmImagesManger& window = openManager("C1");
    addFolder(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.scanning(), 10000);

    // A single message shows that the scan stopped at the first failure instead of reporting one
    // for each later batch.
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().icon, QMessageBox::Critical);
    EXPECT_TRUE(MessageBoxes::history().first().text.contains("database or disk is full"))
        << MessageBoxes::history().first().text.toStdString();
    // The failing batch left nothing behind; the batches before it stay, in walk order.
    const QStringList stored = catalogRows("C1");
    EXPECT_EQ(window.pictures().paths(), stored);
    EXPECT_FALSE(stored.contains(scanRoot() + "album15/IMG_1500.jpg"));
    const QStringList everything = found(runScan(criteria(scanRoot())));
    EXPECT_EQ(stored, everything.first(stored.size()));
    // Rows may reach at most up to the refused picture: if it stood at index 1510 of the walk, no
    // more than 1510 rows could be stored.
    EXPECT_LT(stored.size(), everything.indexOf(scanRoot() + "album15/IMG_1500.jpg") + 1);
    // The window goes on: commands are back and another import works.
    expectScanningState(window, false);
    exec("DROP TRIGGER refuse");
    // The second run passes over what the first one stored and adds the rest, so the catalog ends
    // up complete and without repeats.
    addFolder(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window.scanning(), 10000);
    QStringList all = catalogRows("C1");
    all.sort();
    QStringList expected = everything;
    expected.sort();
    EXPECT_EQ(all, expected);
}

// --- the add-folder dialog ---------------------------------------------------------------

class AddFolderDialogTest : public FolderImportFixture { };

TEST_F(AddFolderDialogTest, ChooserOpensByItselfOnceShownAndFillsTheFolder)
{
    struct Case {
        QString chosen, shown;
    };
    // The folder is shown with exactly one closing slash: it is added when absent, and neither "/"
    // nor "/srv/photos/" gets a second one.
    for (const Case& c : { Case { "/home/someone/Pictures", "/home/someone/Pictures/" }, Case { "/", "/" },
             Case { "/srv/photos/", "/srv/photos/" } }) {
        FileDialogs::clearHistory();
        FileDialogs::setNextAnswer({ c.chosen });
        TFmAddFolder dialog(nullptr, language);
        EXPECT_TRUE(dialog.ui().chkSubFolder->isChecked());
        EXPECT_EQ(dialog.ui().seImageWidth->value(), 0);
        EXPECT_EQ(dialog.ui().seImageHeight->value(), 0);
        EXPECT_TRUE(dialog.ui().edtFolder->isReadOnly());
        // Building the dialog must not open the chooser; a short timer started by showing it does.
        EXPECT_TRUE(FileDialogs::history().isEmpty());
        dialog.show();
        EXPECT_TRUE(FileDialogs::history().isEmpty()); // not before the 100 ms
        QTRY_COMPARE(dialog.ui().edtFolder->text(), c.shown);
        EXPECT_EQ(FileDialogs::history(), QStringList({ kChooserTitle }));
        // Once only.
        dialog.hide();
        dialog.show();
        // Twice the 100 ms delay, long enough for a second chooser to have appeared if showing the
        // dialog again started one.
        QTest::qWait(200);
        EXPECT_EQ(FileDialogs::history().size(), 1);
    }
}

TEST_F(AddFolderDialogTest, TheChoosersOpenInThePicturesFolderElseInTheHomeFolder)
{
    // Where a chooser opens, taken while it is open; it is then closed as with Esc.
    const auto openedIn = [](const std::function<void()>& open) {
        QString folder;
        // Must be registered before open() runs, because that call blocks until the chooser is
        // closed; the folder is read while it is still up.
        onModalDialog<QFileDialog>([&folder](QFileDialog& chooser) {
            folder = chooser.directory().absolutePath();
            chooser.reject();
        });
        open();
        return folder;
    };
    // Real choosers are needed here, since an answered one has no directory to look at. The
    // setting is static, so it is switched off again at the end.
    FileDialogs::setShowing(true);
    TFmAddFolder dialog(nullptr, language);
    const QString pictures = home.home() + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkpath(pictures));
    EXPECT_EQ(openedIn([&dialog] { dialog.ui().btnSelectFolder->click(); }), pictures);
    EXPECT_EQ(
        openedIn([] { FileDialogs::openFiles(nullptr, QStringLiteral("Add"), QStringLiteral("All (*)")); }), pictures);
    // With Pictures gone the same button must fall back to the home folder, so the place is looked
    // up at each opening.
    ASSERT_TRUE(QDir(pictures).removeRecursively());
    EXPECT_EQ(openedIn([&dialog] { dialog.ui().btnSelectFolder->click(); }), home.home());
    // Every chooser was rejected, and a rejected chooser leaves the folder field untouched.
    EXPECT_TRUE(dialog.ui().edtFolder->text().isEmpty());
    FileDialogs::setShowing(false);
}

TEST_F(AddFolderDialogTest, StartWithoutAFolderWarnsAndStaysOpen)
{
    TFmAddFolder dialog(nullptr, language);
    dialog.show();
    // No answer was queued, so the chooser counts as cancelled; waiting for it keeps it from
    // opening in the middle of the checks below.
    QTRY_COMPARE(FileDialogs::history().size(), 1); // the chooser, cancelled
    EXPECT_TRUE(dialog.ui().edtFolder->text().isEmpty());
    QTest::mouseClick(dialog.ui().btnStart, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    ASSERT_EQ(MessageBoxes::history().size(), 1);
    EXPECT_EQ(MessageBoxes::history().first().icon, QMessageBox::Warning);
    EXPECT_EQ(MessageBoxes::history().first().title, "Error");
    EXPECT_EQ(MessageBoxes::history().first().text, "Please Select a folder first.");
}

TEST_F(AddFolderDialogTest, StartFillsTheCriteriaAndEscCancels)
{
    FileDialogs::setNextAnswer({ "/data/photos" });
    // Set before the dialog is built, because the captions are already in place once the
    // constructor returns.
    language.setFmAddFolderbtnStart_Caption("Los");
    TFmAddFolder dialog(nullptr, language);
    EXPECT_EQ(dialog.ui().btnStart->text(), "Los");
    EXPECT_EQ(dialog.ui().lblWidthAtLeast->text(), ">=");
    dialog.show();
    QTRY_VERIFY(!dialog.ui().edtFolder->text().isEmpty());
    dialog.ui().seImageWidth->setValue(1920);
    // A negative minimum is accepted by the field and reaches the criteria unchanged, without
    // being raised to zero.
    dialog.ui().seImageHeight->setValue(-3);
    dialog.ui().chkSubFolder->setChecked(false);
    QTest::mouseClick(dialog.ui().btnStart, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The criteria take the folder with its closing slash, the same form the field shows.
    EXPECT_EQ(dialog.SearchCriteria.StartFolder, "/data/photos/");
    EXPECT_EQ(dialog.SearchCriteria.WidthValue, 1920);
    EXPECT_EQ(dialog.SearchCriteria.HeightValue, -3);
    EXPECT_FALSE(dialog.SearchCriteria.IncludeSubFolder);

    TFmAddFolder escaped(nullptr, language);
    escaped.show();
    // Pressed right after showing, before the delayed chooser has had an event loop to open in.
    QTest::keyClick(&escaped, Qt::Key_Escape);
    EXPECT_FALSE(escaped.isVisible());
    EXPECT_EQ(escaped.result(), QDialog::Rejected);
}

} // namespace
