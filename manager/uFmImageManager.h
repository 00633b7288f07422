#pragma once

#include "library/CatalogStore.h"
#include "library/uGetLocalImagesThread.h"
#include "online/uQuorlyAds.h"
#include "options/FillPicker.h"

#include <QDialog>
#include <QSqlDatabase>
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
class TWallPaper;

// The image manager: catalogs on the left (the one in use marked), the selected catalog's
// pictures on the right with a preview, and the commands that create, rename, delete and use
// catalogs and add, remove and apply pictures. Modal; it changes the library itself and tells
// the engine about each change.
class TFmImagesManger : public QDialog {
    Q_OBJECT
public:
    TFmImagesManger(QWidget* owner, TConfig& config, TLanguageObject& language, TWallPaper& engine, QSqlDatabase db,
        std::function<void(const QUrl&)> openUrl, FillPickerOpener openFillPicker = {});
    ~TFmImagesManger() override;

    // Message 1028: captions and hints from the language texts.
    void WMUpdateLanguage();

    Ui::FmImagesManger& ui() { return *m_ui; }
    PictureListModel& pictures() { return *m_pictures; }
    // The selected catalog; empty when none is.
    CatalogEntry selectedCatalog() const;
    // A folder import is running.
    bool scanning() const { return IsGetImageThreadRun; }

    QAction* actNewCatalog = nullptr;
    QAction* actRenameCatalog = nullptr;
    QAction* actDelCatalog = nullptr;
    QAction* actSetDftCatalog = nullptr;
    QAction* actCatalogOptions = nullptr;
    QAction* actAddWallpaper = nullptr;
    QAction* actAddFolder = nullptr;
    QAction* actDelWallpaper = nullptr;
    QAction* actSetWallpaper = nullptr;

    // Closing while a folder import runs stops it and waits for its end, keeping what it found.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* command(const char* name, const QString& icon);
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
    void btnCancelGetImgClick();
    void startScan(const TSearchImageCriteria& criteria);
    void setScanning(bool scanning);
    void OnScanProgress();
    void OnGetImagesFinish();
    void lblAdClick();

    // Appends the paths the list does not hold yet, in one transaction, and tells the engine.
    void addPictures(const QStringList& paths);
    // The same without telling the engine, for each batch of a folder import.
    void appendNewPictures(const QStringList& paths);
    QTreeWidgetItem* addCatalogRow(const CatalogEntry& catalog);
    void markInUse(const QString& id);
    void setDefaultCatalog(const QString& id);
    void selectRow(QTreeWidgetItem* row);
    // Runs a command; a library error is shown in the program's words and the window goes on.
    // False when the command failed.
    bool guarded(const std::function<void()>& command);

    std::unique_ptr<Ui::FmImagesManger> m_ui;
    TConfig& m_config;
    TLanguageObject& m_language;
    TWallPaper& FWallPaper;
    CatalogStore m_store;
    std::function<void(const QUrl&)> m_openUrl;
    FillPickerOpener m_openFillPicker;
    PictureListModel* m_pictures;
    TAdItem AdItem;
    bool IsGetImageThreadRun = false;
    bool m_shown = false;
    // Folders dropped together are imported one after the other.
    QList<TSearchImageCriteria> m_pendingScans;
    qsizetype m_scanFound = 0;
    bool m_scanFailed = false;
    // Last, so that it is stopped and waited for before anything it reports to goes away.
    std::unique_ptr<TGetLocalImagesThread> GetImagesThread;
};
