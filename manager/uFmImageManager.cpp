/*
 * Runs the catalog window: a list of catalogs, the pictures of the selected one with a preview,
 * and the commands that act on them. Commands change data through CatalogController, and the lists
 * mostly follow the controller's signals, so changes made elsewhere show here too. Which catalog
 * is meant is read from the list's selection each time, and lvCatalogClick derives the enabled
 * commands from that selection and from whether m_import runs. A folder import locks the window
 * through setScanning until scanFinished unlocks it. The latest removal is held in m_lastRemoval
 * while a timer runs, so that it can be undone.
 */
#include "manager/uFmImageManager.h"

#include "decode/PictureFiles.h"
#include "engine/PictureFileFilter.h"
#include "library/CatalogController.h"
#include "manager/CatalogRowDelegate.h"
#include "manager/ManagerResources.h"
#include "manager/NewCatalogPrompt.h"
#include "manager/PictureListModel.h"
#include "manager/PictureRowDelegate.h"
#include "manager/uFmAddFolder.h"
#include "manager/uFmFindDuplicates.h"
#include "options/uFmCatalogOption.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "ui_uFmImageManager.h"
#include "widgets/FileDialogs.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// The catalog's id rides along with its row, unseen.
constexpr int kIdRole = Qt::UserRole;

// Reads through `row`, which must not be null. The id, not the name, identifies a catalog
// throughout this window.
QString catalogIdOf(const QTreeWidgetItem* row)
{
    return row->data(0, kIdRole).toString();
}

} // namespace

TFmImagesManger::TFmImagesManger(QWidget* owner, TConfig& config, TLanguageObject& language,
    CatalogController& catalogs, std::function<void(const QUrl&)> openUrl, FillPickerOpener openFillPicker)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::FmImagesManger>())
    , m_config(config)
    , m_language(language)
    , m_catalogs(catalogs)
    , m_openUrl(std::move(openUrl))
    , m_openFillPicker(std::move(openFillPicker))
    , m_pictures(new PictureListModel(this))
    , m_import(catalogs)
{
    // Goes before setupUi and the commands below, whose icons come from the manager's resources.
    InitManagerResources();
    m_ui->setupUi(this);

    actNewCatalog = command("actNewCatalog", QStringLiteral("new-catalog.svg"));
    actRenameCatalog = command("actRenameCatalog", QStringLiteral("rename-catalog.svg"));
    actDelCatalog = command("actDelCatalog", QStringLiteral("delete-catalog.svg"));
    actSetDftCatalog = command("actSetDftCatalog", QStringLiteral("use-catalog.svg"));
    actCatalogOptions = command("actCatalogOptions", QStringLiteral("catalog-options.svg"));
    actAddWallpaper = command("actAddWallpaper", QStringLiteral("add-pictures.svg"));
    actAddFolder = command("actAddFolder", QStringLiteral("new-catalog.svg"));
    actDelWallpaper = command("actDelWallpaper", QStringLiteral("delete-pictures.svg"));
    actSetWallpaper = command("actSetWallpaper", QStringLiteral("set-wallpaper.svg"));
    actFindDuplicates = command("actFindDuplicates", QStringLiteral("delete-pictures.svg"));
    m_ui->ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The order of the actions here is also the tab order, since setUpKeyboard walks the tool
    // bars.
    m_ui->ToolBar1->addActions({ actNewCatalog, actRenameCatalog, actDelCatalog, actSetDftCatalog, actCatalogOptions });
    m_ui->ToolBar2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_ui->ToolBar2->addActions({ actAddWallpaper, actAddFolder, actDelWallpaper, actSetWallpaper, actFindDuplicates });
    // Until the first selection says otherwise.
    actRenameCatalog->setEnabled(false);
    actDelCatalog->setEnabled(false);
    actCatalogOptions->setEnabled(false);
    // Needs the filled tool bars, because it asks them for the button of each action.
    setUpKeyboard();

    // Gives each command the same wrapping: the handler runs inside a guard, and the signal's
    // checked flag is dropped. `handler` is captured by value because this parameter is gone by
    // the time the action is triggered.
    const auto connectCommand = [this](QAction* action, void (TFmImagesManger::*handler)()) {
        connect(action, &QAction::triggered, this,
            [this, handler] { MessageBoxes::guard(this, [this, handler] { (this->*handler)(); }); });
    };
    connectCommand(actNewCatalog, &TFmImagesManger::actNewCatalogExecute);
    connectCommand(actRenameCatalog, &TFmImagesManger::actRenameCatalogExecute);
    connectCommand(actDelCatalog, &TFmImagesManger::actDelCatalogExecute);
    connectCommand(actSetDftCatalog, &TFmImagesManger::actSetDftCatalogExecute);
    connectCommand(actCatalogOptions, &TFmImagesManger::actCatalogOptionsExecute);
    connectCommand(actAddWallpaper, &TFmImagesManger::actAddWallpaperExecute);
    connectCommand(actAddFolder, &TFmImagesManger::actAddFolderExecute);
    connectCommand(actDelWallpaper, &TFmImagesManger::actDelWallpaperExecute);
    connectCommand(actSetWallpaper, &TFmImagesManger::actSetWallpaperExecute);
    connectCommand(actFindDuplicates, &TFmImagesManger::actFindDuplicatesExecute);

    // These connections keep the window in step with the controller. A command therefore need not
    // update the lists itself, and doing so in addition could show a picture twice.
    connect(&m_catalogs, &CatalogController::catalogsChanged, this,
        [this] { MessageBoxes::guard(this, [this] { catalogsChanged(); }); });
    connect(&m_catalogs, &CatalogController::catalogInUseChanged, this, &TFmImagesManger::markInUse);
    connect(&m_catalogs, &CatalogController::picturesAdded, this, &TFmImagesManger::picturesAdded);
    connect(&m_catalogs, &CatalogController::picturesRemoved, this, &TFmImagesManger::picturesRemoved);
    connect(&m_catalogs, &CatalogController::picturesRestored, this,
        [this](const QString& catalogId) { MessageBoxes::guard(this, [&] { picturesRestored(catalogId); }); });

    m_ui->lvCatalog->setIconSize(QSize(16, 16));
    // A view does not own its delegate, so the view is passed as the parent that frees it.
    m_ui->lvCatalog->setItemDelegate(new CatalogRowDelegate(m_ui->lvCatalog));
    // The second call stands outside the guard, so the commands are set to match the selection
    // even if loading the pictures failed.
    connect(m_ui->lvCatalog, &QTreeWidget::itemSelectionChanged, this, [this] {
        MessageBoxes::guard(this, [this] { lvCatalogSelectItem(); });
        lvCatalogClick();
    });

    m_ui->lbPicFile->setModel(m_pictures);
    m_ui->lbPicFile->setItemDelegate(new PictureRowDelegate(m_ui->lbPicFile));
    // Drag and drop events over a scrolling view arrive at its viewport, not at the view, so the
    // filter goes there.
    m_ui->lbPicFile->viewport()->installEventFilter(this);
    // Must follow setModel, which is what gives the view this selection model.
    connect(
        m_ui->lbPicFile->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { lbPicFileClick(); });

    m_ui->btnCancelGetImg->hide();
    connect(m_ui->btnCancelGetImg, &QPushButton::clicked, this, [this] { btnCancelGetImgClick(); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_import, &FolderImport::progress, this, [this](qsizetype found, qsizetype, const QString& lastVisited) {
        // How many pictures were found so far, and where the walk is.
        m_ui->lblStatus->setText(QStringLiteral("(%1) %2").arg(found).arg(lastVisited));
    });
    connect(&m_import, &FolderImport::finished, this,
        [this](qsizetype, qsizetype added, qsizetype unreadableNames, bool cancelled, const QString& error) {
            scanFinished(added, unreadableNames, cancelled, error);
        });
    m_ui->btnUndo->hide();
    connect(
        m_ui->btnUndo, &QPushButton::clicked, this, [this] { MessageBoxes::guard(this, [this] { undoRemoval(); }); });
    // The offer lapses once; each new removal starts the timer again.
    m_undoOffer.setSingleShot(true);
    connect(&m_undoOffer, &QTimer::timeout, this, &TFmImagesManger::endUndoOffer);

    // The ad is picked once, when the window opens; without fetched ads there is none.
    GetRandomAd(AdItem, DefaultAd(m_config.WebSiteUrl()));
    m_ui->lblAd->setText(AdItem.AdText);
    m_ui->lblAd->setStyleSheet(QStringLiteral("color: #0000ff; text-decoration: underline;"));
    m_ui->lblAd->setVisible(!AdItem.AdText.isEmpty());
    keyboardaccess::makeLinkLabel(m_ui->lblAd, [this] { lblAdClick(); });
    centerWhenFirstShown(this);

    // Comes last because it sets texts on the actions created above.
    WMUpdateLanguage();
}

TFmImagesManger::~TFmImagesManger() = default;

// The caption stays empty here and is filled by WMUpdateLanguage. The window is the action's
// parent and frees it.
QAction* TFmImagesManger::command(const char* name, const QString& icon)
{
    auto* action = new QAction(ManagerIcon(icon), QString(), this);
    action->setObjectName(QLatin1String(name));
    return action;
}

void TFmImagesManger::setUpKeyboard()
{
    keyboardaccess::openContextMenusOnShiftF10();
    keyboardaccess::focusableToolBar(m_ui->ToolBar1);
    keyboardaccess::focusableToolBar(m_ui->ToolBar2);
    // Each list's context menu holds the commands that act on it.
    const auto separator = [this] {
        auto* line = new QAction(this);
        line->setSeparator(true);
        return line;
    };
    m_ui->lvCatalog->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_ui->lvCatalog->addActions(
        { actNewCatalog, actRenameCatalog, actDelCatalog, separator(), actSetDftCatalog, actCatalogOptions });
    m_ui->lbPicFile->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_ui->lbPicFile->addActions(
        { actAddWallpaper, actAddFolder, actDelWallpaper, separator(), actSetWallpaper, actFindDuplicates });
    // The Delete key removes what is selected in the list that has the focus; F2 renames.
    actDelWallpaper->setShortcut(QKeySequence::Delete);
    // Both delete commands use the same key. With the default, window-wide context the two would
    // be ambiguous and Qt would run neither; this way the list with the focus decides.
    actDelWallpaper->setShortcutContext(Qt::WidgetShortcut);
    actDelCatalog->setShortcut(QKeySequence::Delete);
    actDelCatalog->setShortcutContext(Qt::WidgetShortcut);
    actRenameCatalog->setShortcut(Qt::Key_F2);
    actRenameCatalog->setShortcutContext(Qt::WidgetShortcut);
    // Tab goes through the window as it reads: each pane's buttons, then its list.
    QList<QWidget*> order;
    for (QToolBar* toolBar : { m_ui->ToolBar1, m_ui->ToolBar2 }) {
        // widgetForAction gives the button a tool bar made for an action, so the actions must
        // already have been added to the bar.
        for (QAction* action : toolBar->actions())
            order.append(toolBar->widgetForAction(action));
        // The cast brings both lists to QWidget*, the common type the conditional needs.
        order.append(toolBar == m_ui->ToolBar1 ? static_cast<QWidget*>(m_ui->lvCatalog) : m_ui->lbPicFile);
    }
    order.append({ m_ui->lblAd, m_ui->btnUndo, m_ui->btnCancelGetImg, m_ui->btnCancel });
    keyboardaccess::tabOrder(order);
}

// Can be called again at any time. The status line is not touched, so a message there keeps its
// language until it is replaced.
void TFmImagesManger::WMUpdateLanguage()
{
    const TLanguageObject& l = m_language;
    setWindowTitle(l.FmImgMgrCaption());
    m_ui->grpLocalFile->setTitle(l.FmImgMgrtsLocalFile_Caption());
    m_ui->grpCatalog->setTitle(l.FmImgMgrgrpCatalog_Caption());
    // The caption (with its accelerator) is what the context menus show; the hint is plain.
    // Buttons that show their caption take its accelerator too; icon-only ones take none.
    const auto hint = [](QAction* action, const QString& text, bool captionShown) {
        action->setText(text);
        action->setIconText(captionShown ? text : WithoutMnemonic(text));
        action->setToolTip(WithoutMnemonic(text));
    };
    hint(actNewCatalog, l.FmImgMgractNewCatalog_Caption(), false);
    hint(actRenameCatalog, l.FmImgMgractRenameCatalog_Caption(), false);
    hint(actDelCatalog, l.FmImgMgractDelCatalog_Caption(), false);
    hint(actSetDftCatalog, l.FmImgMgractSetDftCatalog_Caption(), false);
    hint(actCatalogOptions, l.FmImgMgractCatalogOptions_Caption(), false);
    hint(actAddWallpaper, l.FmImgMgrbtnAddPicFile_Caption(), true);
    hint(actAddFolder, l.FmImgMgrbtnAddFolder_Caption(), true);
    hint(actDelWallpaper, l.FmImgMgrbtnDeletePicFile_Caption(), true);
    hint(actSetWallpaper, l.FmImgMgractSetWallpaper_Caption(), true);
    hint(actFindDuplicates, l.FmImgMgractFindDuplicates_Caption(), true);
    m_ui->btnCancelGetImg->setText(l.FmImgMgrbtnCancelGetImg_Caption());
    m_ui->btnUndo->setText(l.FmImgMgrbtnUndo_Caption());
    m_ui->preview->applyLanguage(l);
    m_ui->btnCancel->setText(l.OthersbtnClose_Caption());
    // What a screen reader says about the two lists; the catalog list's one column is named too.
    m_ui->lvCatalog->setHeaderLabel(l.FmImgMgrlvCatalog_Name());
    m_ui->lvCatalog->setAccessibleName(l.FmImgMgrlvCatalog_Name());
    m_ui->lvCatalog->setAccessibleDescription(l.FmImgMgrlvCatalog_Description());
    m_ui->lbPicFile->setAccessibleName(l.FmImgMgrlbPicFile_Name());
    m_ui->lbPicFile->setAccessibleDescription(l.FmImgMgrlbPicFile_Description());
    m_pictures->setMissingFileDescription(l.FmImgMgrFileMissing());
    m_ui->lblAd->setAccessibleDescription(l.OthersAdLink_Description());
}

void TFmImagesManger::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window gets a show event each time it is shown again; the lists are loaded and the focus
    // is set only the first time.
    if (m_shown)
        return;
    m_shown = true;
    MessageBoxes::guard(this, [this] { FormShow(); });
    // The catalogs are where every command starts.
    m_ui->lvCatalog->setFocus(Qt::OtherFocusReason);
}

// With nothing selected the entry is empty, and its empty id is what the commands test before they
// act. The result is a copy, so it stays valid when the rows are rebuilt.
CatalogEntry TFmImagesManger::selectedCatalog() const
{
    const QList<QTreeWidgetItem*> rows = m_ui->lvCatalog->selectedItems();
    if (rows.isEmpty())
        return {};
    return { catalogIdOf(rows.first()), rows.first()->text(0) };
}

void TFmImagesManger::markInUse(const QString& id)
{
    // Every row is visited, so the earlier mark is removed in the same pass. An id that matches no
    // row leaves all rows unmarked.
    for (int i = 0; i < m_ui->lvCatalog->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_ui->lvCatalog->topLevelItem(i);
        const bool inUse = catalogIdOf(row) == id;
        row->setIcon(
            0, ManagerIcon(inUse ? QStringLiteral("catalog-in-use.svg") : QStringLiteral("catalog-not-in-use.svg")));
        // The mark as a screen reader tells it: the catalog in use is checked.
        row->setCheckState(0, inUse ? Qt::Checked : Qt::Unchecked);
    }
}

// Sets both the current row, where the keyboard stands, and the selection, which the commands
// read. The row must already be in the list.
void TFmImagesManger::selectRow(QTreeWidgetItem* row)
{
    m_ui->lvCatalog->setCurrentItem(row);
    row->setSelected(true);
}

// Rebuilds the catalog rows and selects the one whose id is `select`, or none if it is missing.
// The pictures are reloaded only when a different catalog ends up selected, so after a mere rename
// the picture list keeps its caret, selection and preview.
void TFmImagesManger::fillCatalogs(const QString& select)
{
    // Read before clear(), which destroys the rows and the selection with them.
    const QString before = selectedCatalog().id;
    {
        // One redraw of the pictures at the end, and only when the selected catalog changed.
        const QSignalBlocker quiet(m_ui->lvCatalog);
        m_ui->lvCatalog->clear();
        for (const CatalogEntry& catalog : m_catalogs.catalogs()) {
            auto* row = new QTreeWidgetItem(m_ui->lvCatalog, { catalog.name });
            row->setData(0, kIdRole, catalog.id);
            // The mark is set by "Use the Catalog", never by a click on the row.
            row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable);
            if (catalog.id == select)
                selectRow(row);
        }
        // Nothing is selected until the person or the catalog in use says otherwise.
        if (m_ui->lvCatalog->selectedItems().isEmpty())
            m_ui->lvCatalog->setCurrentItem(nullptr);
    }
    markInUse(m_catalogs.catalogInUse());
    // The signals were blocked while the rows were rebuilt, so the change of selection has to be
    // passed on by hand.
    if (selectedCatalog().id != before)
        lvCatalogSelectItem();
    // Called even if the selection is the same, since it also brings the commands in line and
    // empties the picture list when nothing is selected.
    lvCatalogClick();
}

// The fallback selection is made after fillCatalogs has released the signals, so it loads the
// pictures through itemSelectionChanged like a click would.
void TFmImagesManger::FormShow()
{
    const QString inUse = m_catalogs.catalogInUse();
    fillCatalogs(inUse);
    // Without a catalog in use the first is shown; an id that names none shows nothing.
    if (inUse.isEmpty() && m_ui->lvCatalog->topLevelItemCount() > 0)
        selectRow(m_ui->lvCatalog->topLevelItem(0));
}

// Keeps the selection by id. If the selected catalog is gone, nothing is selected afterwards.
void TFmImagesManger::catalogsChanged()
{
    fillCatalogs(selectedCatalog().id);
}

// Only the catalog on show needs the new rows; another one is read from the controller when it is
// selected. Appending leaves the caret and the preview as they are.
void TFmImagesManger::picturesAdded(const QString& catalogId, const QStringList& paths)
{
    if (catalogId == selectedCatalog().id)
        m_pictures->append(paths);
}

void TFmImagesManger::picturesRemoved(const QString& catalogId, const QStringList& paths)
{
    if (catalogId != selectedCatalog().id)
        return;
    m_pictures->removePaths(paths);
    // The preview does not outlive its picture's row.
    if (!m_pictures->contains(m_ui->preview->shownPath()))
        m_ui->preview->clear();
}

// The signal names only the catalog and not the pictures that came back, so the whole list is read
// again.
void TFmImagesManger::picturesRestored(const QString& catalogId)
{
    if (catalogId == selectedCatalog().id)
        m_pictures->setPaths(m_catalogs.pictures(catalogId));
}

void TFmImagesManger::offerUndo(const RemovedPictures& removed, const QString& catalogName)
{
    // An empty removal leaves an earlier offer standing.
    if (removed.isEmpty())
        return;
    // Only the latest removal can be undone; an earlier one is replaced here.
    m_lastRemoval = removed;
    // One picture uses the text that takes only the name. For five, arg fills the lowest-numbered
    // mark first, so the 5 goes in before the name.
    const qsizetype count = removed.pictureCount();
    m_ui->lblStatus->setText(count == 1 ? m_language.FmImgMgrRemovedOnePicture().arg(catalogName)
                                        : m_language.FmImgMgrRemovedPictures().arg(count).arg(catalogName));
    m_ui->btnUndo->show();
    // Starting a running timer restarts it, so this removal gets the full kUndoMs even if an
    // earlier offer was about to lapse.
    m_undoOffer.start(kUndoMs);
}

void TFmImagesManger::undoRemoval()
{
    // Moved out first because endUndoOffer empties m_lastRemoval. Ending the offer before the
    // restore also keeps the same removal from being put back twice.
    const RemovedPictures removed = std::exchange(m_lastRemoval, {});
    endUndoOffer();
    m_catalogs.restore(removed);
}

// Serves the timeout, the undo itself and the start of an import. It also clears the status line,
// so a text meant to stay must be written after this call.
void TFmImagesManger::endUndoOffer()
{
    m_undoOffer.stop();
    m_lastRemoval = {};
    m_ui->btnUndo->hide();
    m_ui->lblStatus->clear();
}

void TFmImagesManger::lvCatalogSelectItem()
{
    const CatalogEntry catalog = selectedCatalog();
    // Without a selection the list is emptied and the controller is not asked.
    m_pictures->setPaths(catalog.id.isEmpty() ? QStringList() : m_catalogs.pictures(catalog.id));
    m_ui->preview->clear();
}

// Sets every command that needs a catalog. actNewCatalog is missing from the list because it needs
// none; setScanning handles it. Must be called again whenever the selection or the running state
// of the import changes.
void TFmImagesManger::lvCatalogClick()
{
    const bool selected = !m_ui->lvCatalog->selectedItems().isEmpty();
    const bool scanning = m_import.running();
    for (QAction* action : { actDelCatalog, actRenameCatalog, actSetDftCatalog, actCatalogOptions, actAddWallpaper,
             actAddFolder, actDelWallpaper, actSetWallpaper, actFindDuplicates })
        action->setEnabled(selected && !scanning);
    // An empty selection must leave no pictures behind from the catalog shown before.
    if (!selected) {
        m_pictures->clear();
        m_ui->preview->clear();
    }
}

void TFmImagesManger::lbPicFileClick()
{
    const QModelIndex caret = m_ui->lbPicFile->currentIndex();
    // There is no caret when the list is empty; clearing the preview is left to the code that
    // emptied the list.
    if (!caret.isValid())
        return;
    m_ui->preview->showPicture(caret.data().toString());
}

void TFmImagesManger::actNewCatalogExecute()
{
    const auto catalog = askAndCreateCatalog(this, m_catalogs, m_language);
    if (!catalog)
        return;
    // The row is expected to exist already, made by the refill on catalogsChanged. That refill
    // kept the earlier selection, so the new catalog is looked up by id and selected here, with
    // the signals live so that its pictures load.
    for (int i = 0; i < m_ui->lvCatalog->topLevelItemCount(); ++i) {
        if (catalogIdOf(m_ui->lvCatalog->topLevelItem(i)) == catalog->id)
            selectRow(m_ui->lvCatalog->topLevelItem(i));
    }
}

void TFmImagesManger::actRenameCatalogExecute()
{
    // The copy carries the id and the present name as the row shows it; the row itself is not
    // changed here.
    const CatalogEntry catalog = selectedCatalog();
    if (!catalog.id.isEmpty())
        askAndRenameCatalog(this, m_catalogs, catalog, m_language);
}

void TFmImagesManger::actDelCatalogExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty()
        || MessageBoxes::question(this, QString(), m_language.FmImgMgrAlertDelCat()) != QMessageBox::Yes)
        return;
    // Asked before the removal, because afterwards the controller may already name another
    // catalog. Deleting a catalog that was not in use selects no other: the refill looks for an id
    // that is gone.
    const bool wasInUse = catalog.id == m_catalogs.catalogInUse();
    m_catalogs.remove(catalog.id);
    // The catalog that took the deleted one's place is shown.
    if (wasInUse)
        fillCatalogs(m_catalogs.catalogInUse());
}

void TFmImagesManger::actSetDftCatalogExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    // Stops for the catalog already in use, which would otherwise be sent back to its first
    // picture.
    if (catalog.id.isEmpty() || catalog.id == m_catalogs.catalogInUse())
        return;
    m_catalogs.useCatalog(catalog.id, 0);
}

void TFmImagesManger::actCatalogOptionsExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    // The dialog gets its id, name and title before exec, which returns only when it is closed.
    TFmCatalogOption FmCatalogOption(this, m_config, m_language, m_catalogs, m_openFillPicker);
    FmCatalogOption.setCatalogID(catalog.id);
    FmCatalogOption.Catalogname = catalog.name;
    FmCatalogOption.setWindowTitle(
        m_language.FmOptCaption() + QStringLiteral(" [") + catalog.name + QStringLiteral("]"));
    FmCatalogOption.exec();
}

// Unlike actSetDftCatalogExecute this also acts on the catalog in use, since it moves to a
// particular picture.
void TFmImagesManger::actSetWallpaperExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    // The caret row: the first after the list was filled, -1 for an empty list.
    const QModelIndex caret = m_ui->lbPicFile->currentIndex();
    // An empty list gives -1, five pictures without a caret give 0, and a caret on the third row
    // gives 2.
    const int index = m_pictures->rowCount() == 0 ? -1 : (caret.isValid() ? caret.row() : 0);
    m_catalogs.useCatalog(catalog.id, index);
}

// Shared by the file chooser and by drops. The new rows appear through picturesAdded and not from
// here.
void TFmImagesManger::addPictures(const QStringList& paths)
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    // What is no picture inside is left out, whatever its name says.
    QStringList pictures;
    std::copy_if(paths.cbegin(), paths.cend(), std::back_inserter(pictures), picturefiles::isPictureFile);
    m_catalogs.addPictures(catalog.id, pictures);
}

void TFmImagesManger::actAddWallpaperExecute()
{
    // Tested before the chooser opens, so nobody picks files that addPictures would then ignore.
    if (selectedCatalog().id.isEmpty())
        return;
    addPictures(FileDialogs::openFiles(
        this, WithoutMnemonic(m_language.FmImgMgrbtnAddPicFile_Caption()), PictureFilesFilter(m_language)));
}

void TFmImagesManger::actDelWallpaperExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    QStringList paths;
    // The paths are copied out before the removal, which changes the model these indexes point
    // into.
    for (const QModelIndex& index : m_ui->lbPicFile->selectionModel()->selectedIndexes())
        paths.append(index.data().toString());
    // A catalog can list one path twice. Removal goes by path, so naming it once is enough.
    paths.removeDuplicates();
    // One transaction: a failure keeps every row, and the list changes only after it held.
    offerUndo(m_catalogs.removePictures(catalog.id, paths), catalog.name);
}

void TFmImagesManger::actAddFolderExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    TFmAddFolder dialog(this, m_language);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The import has to start before setScanning, because lvCatalogClick asks m_import whether it
    // is running.
    m_import.start(catalog.id, { dialog.SearchCriteria });
    setScanning(true);
}

void TFmImagesManger::actFindDuplicatesExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    TFmFindDuplicates dialog(this, m_language, m_catalogs, catalog);
    dialog.exec();
    // The dialog was only closed if removed() is empty, and then offerUndo does nothing.
    offerUndo(dialog.removed(), catalog.name);
}

void TFmImagesManger::scanFinished(qsizetype added, qsizetype unreadableNames, bool cancelled, const QString& error)
{
    // Unlocks the window first, so that it is usable after a failed import as well.
    setScanning(false);
    if (!error.isEmpty()) {
        MessageBoxes::error(this, error);
        return;
    }
    // What the import came to stays in the status line.
    QString text = (cancelled ? m_language.FmImgMgrScanCancelled() : m_language.FmImgMgrScanFinished()).arg(added);
    // The parts are joined only when there is something to report: with 12 added, 3 copies skipped
    // and 1 unreadable name, the line is the text for 12, a comma and the text for 3, then a full
    // stop and the text for 1.
    if (m_import.copiesSkipped() > 0)
        text += QStringLiteral(", ") + m_language.FmImgMgrDuplicatesSkipped().arg(m_import.copiesSkipped());
    if (unreadableNames > 0)
        text += QStringLiteral(". ") + m_language.FmImgMgrUnreadableNamesSkipped().arg(unreadableNames);
    m_ui->lblStatus->setText(text);
}

// Switches the window between normal use and a running import. The catalog list is locked because
// picturesAdded shows new pictures only while their catalog stays selected.
void TFmImagesManger::setScanning(bool scanning)
{
    m_ui->btnCancelGetImg->setVisible(scanning);
    m_ui->lblAd->setVisible(!scanning && !AdItem.AdText.isEmpty());
    m_ui->lvCatalog->setEnabled(!scanning);
    m_ui->btnCancel->setEnabled(!scanning);
    actNewCatalog->setEnabled(!scanning);
    // Catalog-dependent commands follow the selection, and none acts on a list still filling.
    lvCatalogClick();
    // An offer still open would write over the progress: its timeout clears the status line.
    if (scanning)
        endUndoOffer();
}

// Only asks the import to stop. The window is unlocked later, when the finished signal reaches
// scanFinished with `cancelled` set.
void TFmImagesManger::btnCancelGetImgClick()
{
    m_import.cancel();
}

// The title bar's close button still works while btnCancel is disabled, and QDialog brings that
// route here through reject.
void TFmImagesManger::done(int result)
{
    // Closing while a folder import runs stops it and waits for its end, keeping what it found.
    m_import.finish();
    QDialog::done(result);
}

void TFmImagesManger::lblAdClick()
{
    // The ad was picked in the constructor, so the link opened is the one that belongs to the text
    // shown.
    OpenAdUrl(AdItem.AdUrl, m_openUrl);
}

bool TFmImagesManger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->lbPicFile->viewport()) {
        // A drag is judged anew on each move, so both events get the same test; a move that was
        // not accepted would refuse the drop at that spot.
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            dragEnterEvent(static_cast<QDragEnterEvent*>(event));
            // Returning true keeps the event from the view, whose own drag handling could refuse
            // it.
            return true;
        }
        if (event->type() == QEvent::Drop) {
            dropEvent(static_cast<QDropEvent*>(event));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFmImagesManger::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is taken only when it carries URLs, a catalog is there to receive them and no import
    // is filling the list.
    if (event->mimeData()->hasUrls() && !selectedCatalog().id.isEmpty() && !m_import.running())
        event->acceptProposedAction();
    else
        event->ignore();
}

// Sorts what was dropped into files and folders. The files are added at once, and all the folders
// go into a single import afterwards.
void TFmImagesManger::dropEvent(QDropEvent* event)
{
    QStringList files;
    QList<TSearchImageCriteria> folders;
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        // toLocalFile gives an empty path for a URL that is not a local file, such as a picture
        // dragged from a web page.
        if (path.isEmpty())
            continue;
        if (info.isDir()) {
            // The add-folder dialog's defaults: sub-folders included, no minimum size.
            TSearchImageCriteria folder;
            // The start folder ends in exactly one added slash: "/pics/sea" becomes "/pics/sea/",
            // while "/pics/sea/" stays as it is.
            folder.StartFolder = path.endsWith(u'/') ? path : path + u'/';
            folders.append(folder);
        } else if (picturefiles::isPictureFile(path))
            files.append(path);
    }
    event->acceptProposedAction();
    // The folders are walked only if adding the files succeeded, and never while another import
    // runs.
    if (!MessageBoxes::guard(this, [this, &files] { addPictures(files); }) || folders.isEmpty() || m_import.running())
        return;
    m_import.start(selectedCatalog().id, folders);
    // Follows the start for the same reason as in actAddFolderExecute: the commands are set from
    // m_import's running state.
    setScanning(true);
}
