#pragma once

#include "library/CatalogStore.h"
#include "platform/instance/InstanceProtocol.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FmAddWPFromExplorer;
}
class CatalogController;
class PictureListModel;
class QAction;
class TConfig;
class TLanguageObject;

// Collects the pictures sent from the file managers' "Add To" entry and, on OK, adds those the
// chosen catalog lacks, offering to switch to that catalog when it is not the one in use.
// Modeless and on top; one at a time (the main window keeps it), freed when it closes.
class TFmAddWPFromExplorer : public QDialog {
    Q_OBJECT
public:
    TFmAddWPFromExplorer(QWidget* owner, TConfig& config, TLanguageObject& language, CatalogController& catalogs);
    ~TFmAddWPFromExplorer() override;

    // Another program can hand over paths without end; past this many the dialog takes no more.
    static constexpr int kMaxPaths = instanceprotocol::kMaxForwardedPaths;

    // Lists `path` unless it is listed already (paths compared exactly) or the list is full;
    // true when appended.
    bool appendPath(const QString& path);
    const QStringList& listedPaths() const;

    // Message 1028.
    void WMUpdateLanguage();

    Ui::FmAddWPFromExplorer& ui() { return *m_ui; }

private:
    // Lists the catalogs, `chosen` chosen when it is there, else the catalog in use, else the
    // first.
    void fillCatalogs(const QString& chosen);
    void btnCreateNewCatClick();
    void btnOKClick();
    void lbPicFileClick();
    void updateGroupCaption();
    QString chosenCatalogId() const;

    std::unique_ptr<Ui::FmAddWPFromExplorer> m_ui;
    TConfig& m_config;
    TLanguageObject& m_language;
    CatalogController& m_catalogs;
    PictureListModel* m_pictures;
    QAction* m_addPictures;
    QAction* m_newCatalog;
};
