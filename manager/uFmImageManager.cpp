#include "manager/uFmImageManager.h"

#include "engine/uWallPaper.h"
#include "manager/ManagerResources.h"
#include "manager/NewCatalogPrompt.h"
#include "manager/PictureListModel.h"
#include "manager/PictureRowDelegate.h"
#include "manager/uFmAddFolder.h"
#include "options/uFmCatalogOption.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "ui_uFmImageManager.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QToolBar>

namespace {

constexpr int kIdColumn = 1;

// The pictures "Add Images" offers and a drop takes.
const QString kPictureFilters
    = QStringLiteral("All (*.jpg *.jpeg *.bmp);;Bitmaps (*.bmp);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)");

bool isPictureName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg" || suffix == u"bmp" || suffix == u"png";
}

} // namespace

TFmImagesManger::TFmImagesManger(QWidget* owner, TConfig& config, TLanguageObject& language, TWallPaper& engine,
    QSqlDatabase db, std::function<void(const QUrl&)> openUrl, FillPickerOpener openFillPicker)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::FmImagesManger>())
    , m_config(config)
    , m_language(language)
    , FWallPaper(engine)
    , m_store(std::move(db))
    , m_openUrl(std::move(openUrl))
    , m_openFillPicker(std::move(openFillPicker))
    , m_pictures(new PictureListModel(this))
{
    InitManagerResources();
    m_ui->setupUi(this);
    setModal(true);

    actNewCatalog = command("actNewCatalog", QStringLiteral("new-catalog.svg"));
    actRenameCatalog = command("actRenameCatalog", QStringLiteral("rename-catalog.svg"));
    actDelCatalog = command("actDelCatalog", QStringLiteral("delete-catalog.svg"));
    actSetDftCatalog = command("actSetDftCatalog", QStringLiteral("use-catalog.svg"));
    actCatalogOptions = command("actCatalogOptions", QStringLiteral("catalog-options.svg"));
    actAddWallpaper = command("actAddWallpaper", QStringLiteral("add-pictures.svg"));
    actAddFolder = command("actAddFolder", QStringLiteral("new-catalog.svg"));
    actDelWallpaper = command("actDelWallpaper", QStringLiteral("delete-pictures.svg"));
    actSetWallpaper = command("actSetWallpaper", QStringLiteral("set-wallpaper.svg"));
    m_ui->ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_ui->ToolBar1->addActions({ actNewCatalog, actRenameCatalog, actDelCatalog, actSetDftCatalog, actCatalogOptions });
    m_ui->ToolBar2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_ui->ToolBar2->addActions({ actAddWallpaper, actAddFolder, actDelWallpaper, actSetWallpaper });
    // Until the first selection says otherwise.
    actRenameCatalog->setEnabled(false);
    actDelCatalog->setEnabled(false);
    actCatalogOptions->setEnabled(false);
    // The Delete key removes the selected pictures.
    actDelWallpaper->setShortcut(QKeySequence::Delete);
    actDelWallpaper->setShortcutContext(Qt::WidgetShortcut);
    m_ui->lbPicFile->addAction(actDelWallpaper);

    connect(actNewCatalog, &QAction::triggered, this, [this] { guarded([this] { actNewCatalogExecute(); }); });
    connect(actRenameCatalog, &QAction::triggered, this, [this] { guarded([this] { actRenameCatalogExecute(); }); });
    connect(actDelCatalog, &QAction::triggered, this, [this] { guarded([this] { actDelCatalogExecute(); }); });
    connect(actSetDftCatalog, &QAction::triggered, this, [this] { guarded([this] { actSetDftCatalogExecute(); }); });
    connect(actCatalogOptions, &QAction::triggered, this, [this] { guarded([this] { actCatalogOptionsExecute(); }); });
    connect(actAddWallpaper, &QAction::triggered, this, [this] { guarded([this] { actAddWallpaperExecute(); }); });
    connect(actAddFolder, &QAction::triggered, this, [this] { actAddFolderExecute(); });
    connect(actDelWallpaper, &QAction::triggered, this, [this] { guarded([this] { actDelWallpaperExecute(); }); });
    connect(actSetWallpaper, &QAction::triggered, this, [this] { guarded([this] { actSetWallpaperExecute(); }); });

    m_ui->lvCatalog->setColumnHidden(kIdColumn, true);
    m_ui->lvCatalog->setIconSize(QSize(16, 16));
    connect(m_ui->lvCatalog, &QTreeWidget::itemSelectionChanged, this, [this] {
        guarded([this] { lvCatalogSelectItem(); });
        lvCatalogClick();
    });

    m_ui->lbPicFile->setModel(m_pictures);
    m_ui->lbPicFile->setItemDelegate(new PictureRowDelegate(m_ui->lbPicFile));
    m_ui->lbPicFile->viewport()->installEventFilter(this);
    connect(
        m_ui->lbPicFile->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { lbPicFileClick(); });

    m_ui->btnCancelGetImg->hide();
    connect(m_ui->btnCancelGetImg, &QPushButton::clicked, this, [this] { btnCancelGetImgClick(); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // The ad is picked once, when the window opens; without fetched ads there is none.
    GetRandomAd(AdItem, DefaultAd(m_config.WebSiteUrl()));
    m_ui->lblAd->setText(AdItem.AdText);
    m_ui->lblAd->setStyleSheet(QStringLiteral("color: #0000ff; text-decoration: underline;"));
    m_ui->lblAd->setVisible(!AdItem.AdText.isEmpty());
    m_ui->lblAd->installEventFilter(this);

    WMUpdateLanguage();
}

TFmImagesManger::~TFmImagesManger() = default;

QAction* TFmImagesManger::command(const char* name, const QString& icon)
{
    auto* action = new QAction(ManagerIcon(icon), QString(), this);
    action->setObjectName(QLatin1String(name));
    return action;
}

void TFmImagesManger::WMUpdateLanguage()
{
    const TLanguageObject& l = m_language;
    setWindowTitle(l.FmImgMgrCaption());
    m_ui->grpLocalFile->setTitle(l.FmImgMgrtsLocalFile_Caption());
    m_ui->grpCatalog->setTitle(l.FmImgMgrgrpCatalog_Caption());
    const auto hint = [](QAction* action, const QString& text) {
        action->setText(text);
        action->setToolTip(text);
    };
    hint(actNewCatalog, l.FmImgMgractNewCatalog_Caption());
    hint(actRenameCatalog, l.FmImgMgractRenameCatalog_Caption());
    hint(actDelCatalog, l.FmImgMgractDelCatalog_Caption());
    hint(actSetDftCatalog, l.FmImgMgractSetDftCatalog_Caption());
    hint(actCatalogOptions, l.FmImgMgractCatalogOptions_Caption());
    hint(actAddWallpaper, l.FmImgMgrbtnAddPicFile_Caption());
    hint(actAddFolder, l.FmImgMgrbtnAddFolder_Caption());
    hint(actDelWallpaper, l.FmImgMgrbtnDeletePicFile_Caption());
    hint(actSetWallpaper, l.FmImgMgractSetWallpaper_Caption());
    m_ui->btnCancelGetImg->setText(l.FmImgMgrbtnCancelGetImg_Caption());
    m_ui->preview->applyLanguage(l);
    m_ui->btnCancel->setText(l.OthersbtnClose_Caption());
}

bool TFmImagesManger::guarded(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const std::exception& error) {
        MessageBoxes::error(this, QString::fromUtf8(error.what()));
        return false;
    }
}

void TFmImagesManger::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    centerOnScreen(this);
    guarded([this] { FormShow(); });
}

CatalogEntry TFmImagesManger::selectedCatalog() const
{
    const QList<QTreeWidgetItem*> rows = m_ui->lvCatalog->selectedItems();
    if (rows.isEmpty())
        return {};
    return { rows.first()->text(kIdColumn), rows.first()->text(0) };
}

QTreeWidgetItem* TFmImagesManger::addCatalogRow(const CatalogEntry& catalog)
{
    auto* row = new QTreeWidgetItem(m_ui->lvCatalog, { catalog.name, catalog.id });
    row->setIcon(0, ManagerIcon(QStringLiteral("catalog-not-in-use.svg")));
    return row;
}

void TFmImagesManger::markInUse(const QString& id)
{
    for (int i = 0; i < m_ui->lvCatalog->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_ui->lvCatalog->topLevelItem(i);
        const bool inUse = row->text(kIdColumn) == id;
        row->setIcon(
            0, ManagerIcon(inUse ? QStringLiteral("catalog-in-use.svg") : QStringLiteral("catalog-not-in-use.svg")));
    }
}

void TFmImagesManger::setDefaultCatalog(const QString& id)
{
    markInUse(id);
    m_config.setDftCatalogID(id);
}

void TFmImagesManger::selectRow(QTreeWidgetItem* row)
{
    m_ui->lvCatalog->setCurrentItem(row);
    row->setSelected(true);
}

void TFmImagesManger::FormShow()
{
    m_ui->lvCatalog->clear();
    const QString inUse = m_config.DftCatalogID();
    for (const CatalogEntry& catalog : m_store.catalogs()) {
        QTreeWidgetItem* row = addCatalogRow(catalog);
        if (catalog.id == inUse)
            selectRow(row);
    }
    markInUse(inUse);
    // Without a catalog in use the first is shown; an id that names none shows nothing.
    if (inUse.isEmpty() && m_ui->lvCatalog->topLevelItemCount() > 0)
        selectRow(m_ui->lvCatalog->topLevelItem(0));
}

void TFmImagesManger::lvCatalogSelectItem()
{
    const CatalogEntry catalog = selectedCatalog();
    m_pictures->setPaths(catalog.id.isEmpty() ? QStringList() : m_store.pictures(catalog.id));
    m_ui->preview->clear();
}

void TFmImagesManger::lvCatalogClick()
{
    const bool selected = !m_ui->lvCatalog->selectedItems().isEmpty();
    for (QAction* action : { actDelCatalog, actRenameCatalog, actSetDftCatalog, actCatalogOptions, actAddWallpaper,
             actAddFolder, actDelWallpaper, actSetWallpaper })
        action->setEnabled(selected && (!IsGetImageThreadRun || action == actSetWallpaper));
    if (!selected) {
        m_pictures->clear();
        m_ui->preview->clear();
    }
}

void TFmImagesManger::lbPicFileClick()
{
    const QModelIndex caret = m_ui->lbPicFile->currentIndex();
    if (!caret.isValid())
        return;
    m_ui->preview->showPicture(caret.data().toString());
}

void TFmImagesManger::actNewCatalogExecute()
{
    const auto catalog = askAndCreateCatalog(this, m_store, m_language);
    if (!catalog)
        return;
    // A new catalog is never the one in use: the engine has nothing to learn.
    selectRow(addCatalogRow(*catalog));
}

void TFmImagesManger::actRenameCatalogExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    if (const auto name = askAndRenameCatalog(this, m_store, catalog, m_language))
        m_ui->lvCatalog->selectedItems().first()->setText(0, *name);
}

void TFmImagesManger::actDelCatalogExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty()
        || MessageBoxes::question(this, QString(), m_language.FmImgMgrAlertDelCat()) != QMessageBox::Yes)
        return;
    m_store.remove(catalog.id);
    m_pictures->clear();
    m_ui->preview->clear();
    delete m_ui->lvCatalog->selectedItems().first();
    // The list would select a neighbour on its own; after a delete nothing is selected until
    // the person or the catalog in use says otherwise.
    m_ui->lvCatalog->clearSelection();
    if (catalog.id != m_config.DftCatalogID())
        return;
    if (m_ui->lvCatalog->topLevelItemCount() == 0) {
        // No catalog is left to use; the engine lets go of the deleted one's pictures at once
        // instead of rotating through them until the next start.
        FWallPaper.UpdatePicList();
        return;
    }
    QTreeWidgetItem* first = m_ui->lvCatalog->topLevelItem(0);
    const QString id = first->text(kIdColumn);
    FWallPaper.SetCatalogId(id, 0);
    setDefaultCatalog(id);
    FWallPaper.ChangeWallpaper();
    selectRow(first);
}

void TFmImagesManger::actSetDftCatalogExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty() || catalog.id == m_config.DftCatalogID())
        return;
    setDefaultCatalog(catalog.id);
    FWallPaper.SetCatalogId(catalog.id, 0);
}

void TFmImagesManger::actCatalogOptionsExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    TFmCatalogOption FmCatalogOption(this, m_config, m_language, m_store.database(), m_openFillPicker);
    FmCatalogOption.setCatalogID(catalog.id);
    FmCatalogOption.Catalogname = catalog.name;
    FmCatalogOption.setWindowTitle(
        m_language.FmOptCaption() + QStringLiteral(" [") + catalog.name + QStringLiteral("]"));
    FmCatalogOption.exec();
    // Even after Cancel: a background picture replaced through the picker stays replaced.
    FWallPaper.UpdateCatlogOptions();
    FWallPaper.ChangeWallpaper();
}

void TFmImagesManger::actSetWallpaperExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    if (catalog.id != m_config.DftCatalogID())
        setDefaultCatalog(catalog.id);
    // The caret row: the first after the list was filled, -1 for an empty list.
    const QModelIndex caret = m_ui->lbPicFile->currentIndex();
    const int index = m_pictures->rowCount() == 0 ? -1 : (caret.isValid() ? caret.row() : 0);
    FWallPaper.SetCatalogId(catalog.id, index);
}

void TFmImagesManger::addPictures(const QStringList& paths)
{
    if (selectedCatalog().id.isEmpty())
        return;
    appendNewPictures(paths);
    FWallPaper.UpdatePicList();
}

void TFmImagesManger::appendNewPictures(const QStringList& paths)
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    QStringList added;
    QSet<QString> seen;
    for (const QString& path : paths) {
        if (!m_pictures->contains(path) && !seen.contains(path)) {
            seen.insert(path);
            added.append(path);
        }
    }
    if (!added.isEmpty()) {
        m_store.addPictures(catalog.id, added);
        m_pictures->append(added);
    }
}

void TFmImagesManger::actAddWallpaperExecute()
{
    if (selectedCatalog().id.isEmpty())
        return;
    addPictures(FileDialogs::openFiles(this, m_language.FmImgMgrbtnAddPicFile_Caption(), kPictureFilters));
}

void TFmImagesManger::actDelWallpaperExecute()
{
    const CatalogEntry catalog = selectedCatalog();
    if (catalog.id.isEmpty())
        return;
    QList<int> rows;
    QStringList paths;
    for (const QModelIndex& index : m_ui->lbPicFile->selectionModel()->selectedIndexes()) {
        rows.append(index.row());
        paths.append(index.data().toString());
    }
    if (rows.isEmpty())
        return;
    // One transaction: a failure keeps every row; the list changes only after it held.
    m_store.removePictures(catalog.id, paths);
    m_pictures->removeRowSet(rows);
    FWallPaper.UpdatePicList();
}

void TFmImagesManger::actAddFolderExecute()
{
    if (selectedCatalog().id.isEmpty())
        return;
    TFmAddFolder dialog(this, m_language);
    if (dialog.exec() == QDialog::Accepted)
        startScan(dialog.SearchCriteria);
}

void TFmImagesManger::startScan(const TSearchImageCriteria& criteria)
{
    m_scanFound = 0;
    m_scanFailed = false;
    setScanning(true);
    GetImagesThread = std::make_unique<TGetLocalImagesThread>(criteria);
    TGetLocalImagesThread* thread = GetImagesThread.get();
    connect(thread, &TGetLocalImagesThread::batchesReady, this, [this] { OnScanProgress(); });
    // A scan stopped by closing the window has been finished already.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (GetImagesThread.get() == thread)
            OnGetImagesFinish();
    });
    thread->start();
}

void TFmImagesManger::setScanning(bool scanning)
{
    IsGetImageThreadRun = scanning;
    m_ui->btnCancelGetImg->setVisible(scanning);
    m_ui->lblAd->setVisible(!scanning && !AdItem.AdText.isEmpty());
    m_ui->lvCatalog->setEnabled(!scanning);
    m_ui->btnCancel->setEnabled(!scanning);
    actNewCatalog->setEnabled(!scanning);
    // Catalog-dependent commands follow the selection; during a scan only "Set As WP" stays.
    lvCatalogClick();
    if (!scanning)
        m_ui->lblStatus->clear();
}

void TFmImagesManger::OnScanProgress()
{
    if (!GetImagesThread)
        return;
    for (const TScanBatch& batch : GetImagesThread->takeBatches()) {
        m_scanFound += batch.found.size();
        if (!m_scanFailed) {
            try {
                appendNewPictures(batch.found);
            } catch (const std::exception& error) {
                // The library fails: the scan ends here, and the person is told once.
                m_scanFailed = true;
                m_pendingScans.clear();
                GetImagesThread->Terminate();
                MessageBoxes::error(this, QString::fromUtf8(error.what()));
            }
        }
        // How many pictures were found so far, and where the walk is.
        if (GetImagesThread)
            m_ui->lblStatus->setText(QStringLiteral("(%1) %2").arg(m_scanFound).arg(batch.lastVisited));
    }
}

void TFmImagesManger::OnGetImagesFinish()
{
    GetImagesThread->wait();
    OnScanProgress();
    GetImagesThread.reset();
    setScanning(false);
    FWallPaper.UpdatePicList();
    if (!m_pendingScans.isEmpty())
        startScan(m_pendingScans.takeFirst());
}

void TFmImagesManger::btnCancelGetImgClick()
{
    if (!GetImagesThread)
        return;
    m_pendingScans.clear();
    GetImagesThread->Terminate();
}

void TFmImagesManger::done(int result)
{
    if (GetImagesThread) {
        btnCancelGetImgClick();
        OnGetImagesFinish();
    }
    QDialog::done(result);
}

void TFmImagesManger::lblAdClick()
{
    OpenAdUrl(AdItem.AdUrl, m_openUrl);
}

bool TFmImagesManger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->lblAd && event->type() == QEvent::MouseButtonRelease) {
        lblAdClick();
        return true;
    }
    if (watched == m_ui->lbPicFile->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            dragEnterEvent(static_cast<QDragEnterEvent*>(event));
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
    if (event->mimeData()->hasUrls() && !selectedCatalog().id.isEmpty() && !IsGetImageThreadRun)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFmImagesManger::dropEvent(QDropEvent* event)
{
    QStringList files;
    QList<TSearchImageCriteria> folders;
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString path = url.toLocalFile();
        const QFileInfo info(path);
        if (path.isEmpty())
            continue;
        if (info.isDir()) {
            // The add-folder dialog's defaults: sub-folders included, no minimum size.
            TSearchImageCriteria folder;
            folder.StartFolder = path.endsWith(u'/') ? path : path + u'/';
            folders.append(folder);
        } else if (info.isFile() && isPictureName(path))
            files.append(path);
    }
    event->acceptProposedAction();
    if (!guarded([this, &files] { addPictures(files); }) || folders.isEmpty() || IsGetImageThreadRun)
        return;
    m_pendingScans = folders;
    startScan(m_pendingScans.takeFirst());
}
