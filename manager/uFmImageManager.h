#pragma once

#include "library/CatalogController.h"
#include "library/FolderImport.h"
#include "online/uQuorlyAds.h"
#include "options/FillPicker.h"

#include <QDialog>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui {
class FmImagesManger;
}
class PictureListModel;
class QAction;
class QTreeWidgetItem;
class TConfig;
class TLanguageObject;

// The image manager: catalogs on the left (the one in use marked), the selected catalog's
// pictures on the right with a preview, and the commands that create, rename, delete and use
// catalogs and add, remove and apply pictures. Modal. Its commands go to the catalogs, and it
// redraws from what they announce.
class TFmImagesManger : public QDialog {
    Q_OBJECT
public:
    TFmImagesManger(QWidget* owner, TConfig& config, TLanguageObject& language, CatalogController& catalogs,
        std::function<void(const QUrl&)> openUrl, FillPickerOpener openFillPicker = {});
    ~TFmImagesManger() override;

    // Message 1028: captions and hints from the language texts.
    void WMUpdateLanguage();

    Ui::FmImagesManger& ui() { return *m_ui; }
    PictureListModel& pictures() { return *m_pictures; }
    // The selected catalog; empty when none is.
    CatalogEntry selectedCatalog() const;
    // A folder import is running.
    bool scanning() const { return m_import.running(); }
    // How long the undo of a removal is offered.
    static constexpr int kUndoMs = 15000;

    QAction* actNewCatalog = nullptr;
    QAction* actRenameCatalog = nullptr;
    QAction* actDelCatalog = nullptr;
    QAction* actSetDftCatalog = nullptr;
    QAction* actCatalogOptions = nullptr;
    QAction* actAddWallpaper = nullptr;
    QAction* actAddFolder = nullptr;
    QAction* actDelWallpaper = nullptr;
    QAction* actSetWallpaper = nullptr;
    QAction* actFindDuplicates = nullptr;

    // Closing while a folder import runs stops it and waits for its end, keeping what it found.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* command(const char* name, const QString& icon);
    // Tab order, context menus and keys of the lists.
    void setUpKeyboard();
    void FormShow();
    void lvCatalogSelectItem();
    void lvCatalogClick();
    void lbPicFileClick();
    void actNewCatalogExecute();
    void actRenameCatalogExecute();
    void actDelCatalogExecute();
    void actSetDftCatalogExecute();
    void actCatalogOptionsExecute();
    void actSetWallpaperExecute();
    void actAddWallpaperExecute();
    void actDelWallpaperExecute();
    void actAddFolderExecute();
    void actFindDuplicatesExecute();
    void btnCancelGetImgClick();
    void setScanning(bool scanning);
    void lblAdClick();

    // What the catalogs announce.
    void catalogsChanged();
    void picturesAdded(const QString& catalogId, const QStringList& paths);
    void picturesRemoved(const QString& catalogId, const QStringList& paths);
    void picturesRestored(const QString& catalogId);
    // Offers to put the removed rows back, in the status line.
    void offerUndo(const RemovedPictures& removed, const QString& catalogName);
    void undoRemoval();
    void endUndoOffer();
    void scanFinished(qsizetype added, qsizetype unreadableNames, bool cancelled, const QString& error);

    // Adds pictures to the selected catalog.
    void addPictures(const QStringList& paths);
    // Rebuilds the catalog list, keeping the selected catalog selected when it is still there.
    void fillCatalogs(const QString& select);
    void markInUse(const QString& id);
    void selectRow(QTreeWidgetItem* row);

    std::unique_ptr<Ui::FmImagesManger> m_ui;
    TConfig& m_config;
    TLanguageObject& m_language;
    CatalogController& m_catalogs;
    std::function<void(const QUrl&)> m_openUrl;
    FillPickerOpener m_openFillPicker;
    PictureListModel* m_pictures;
    TAdItem AdItem;
    bool m_shown = false;
    RemovedPictures m_lastRemoval;
    QTimer m_undoOffer;
    // Last, so that a running scan is stopped and waited for before anything it reports to goes.
    FolderImport m_import;
};
