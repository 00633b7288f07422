/*
 * Gathers picture paths handed over one at a time and, on OK, writes the whole list to the catalog
 * chosen in the combo box. appendPath feeds the list model, which is both what the view shows and
 * what btnOKClick sends to CatalogController. The combo is rebuilt from the controller by
 * fillCatalogs, each item carrying its catalog id, so that a choice can be found again after the
 * rebuild. The buttons and the context menu lead to the same slots.
 */
#include "manager/uFmAddWPFromExplorer.h"

#include "library/CatalogController.h"
#include "manager/ManagerLog.h"
#include "manager/NewCatalogPrompt.h"
#include "manager/PictureListModel.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "ui_uFmAddWPFromExplorer.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/MessageBoxes.h"

#include "widgets/WindowPlacement.h"
#include <QAction>

// CustomizeWindowHint drops the default title bar buttons, so only those hinted here appear.
TFmAddWPFromExplorer::TFmAddWPFromExplorer(
    QWidget* owner, TConfig& config, TLanguageObject& language, CatalogController& catalogs)
    : QDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::FmAddWPFromExplorer>())
    , m_config(config)
    , m_language(language)
    , m_catalogs(catalogs)
    , m_pictures(new PictureListModel(this))
{
    m_ui->setupUi(this);
    // Closing frees the dialog, so it has to be created on the heap and no plain pointer to it may
    // be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_ui->lbPicFile->setModel(m_pictures);
    // setModel gives the view its selection model, so this connection must come after it.
    connect(
        m_ui->lbPicFile->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { lbPicFileClick(); });
    connect(m_ui->btnOK, &QPushButton::clicked, this, &TFmAddWPFromExplorer::btnOKClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ui->btnCreateNewCat, &QPushButton::clicked, this, &TFmAddWPFromExplorer::btnCreateNewCatClick);
    // The list's context menu: the two things to do with the pictures listed.
    keyboardaccess::openContextMenusOnShiftF10();
    m_addPictures = new QAction(this);
    m_newCatalog = new QAction(this);
    connect(m_addPictures, &QAction::triggered, this, &TFmAddWPFromExplorer::btnOKClick);
    connect(m_newCatalog, &QAction::triggered, this, &TFmAddWPFromExplorer::btnCreateNewCatClick);
    m_ui->lbPicFile->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_ui->lbPicFile->addActions({ m_addPictures, m_newCatalog });
    // Enter adds the pictures: the person came to say where they go.
    m_ui->btnOK->setFocus(Qt::OtherFocusReason);

    // No catalog is preferred yet, so the choice falls to the catalog in use or else the first
    // one.
    fillCatalogs(QString());
    // Catalogs created, renamed or removed elsewhere meanwhile show here too.
    connect(&m_catalogs, &CatalogController::catalogsChanged, this, [this] { fillCatalogs(chosenCatalogId()); });
    centerWhenFirstShown(this);
    // Comes last because it sets texts on both actions, which must exist by then.
    WMUpdateLanguage();
}

TFmAddWPFromExplorer::~TFmAddWPFromExplorer() = default;

void TFmAddWPFromExplorer::WMUpdateLanguage()
{
    const TLanguageObject& l = m_language;
    setWindowTitle(l.FmAddWPFromExplorerCaption());
    updateGroupCaption();
    m_ui->lblSelectCatalog->setText(l.FmAddWPFromExplorerlblSelectCatalog_Caption());
    m_ui->btnCreateNewCat->setText(l.FmAddWPFromExplorerbtnCreateNewCat_Caption());
    m_ui->preview->applyLanguage(l);
    m_ui->btnOK->setText(l.OthersbtnOK_Caption());
    m_ui->btnCancel->setText(l.OthersbtnClose_Caption());
    m_addPictures->setText(l.FmAddWPFromExploreractAddPictures_Caption());
    m_newCatalog->setText(l.FmAddWPFromExplorerbtnCreateNewCat_Caption());
    m_pictures->setMissingFileDescription(l.FmImgMgrFileMissing());
}

void TFmAddWPFromExplorer::updateGroupCaption()
{
    // replace works in place, hence the copy of the text. With three pictures listed, "%d" becomes
    // 3.
    const QString caption = QString(m_language.FmAddWPFromExplorergrpSelectedPics_Caption())
                                .replace(QStringLiteral("%d"), QString::number(m_pictures->rowCount()));
    m_ui->grpSelectedPics->setTitle(caption);
    // The group's caption names the list in it.
    m_ui->lbPicFile->setAccessibleName(WithoutMnemonic(caption));
}

bool TFmAddWPFromExplorer::appendPath(const QString& path)
{
    // Tested before the limit, so a repeated path sent to a full list is dropped without a log
    // line.
    if (m_pictures->contains(path))
        return false;
    if (m_pictures->rowCount() >= kMaxPaths) {
        // The path comes from outside, so at most its first 200 characters reach the log.
        qCWarning(lcManager).noquote() << "A forwarded path was refused:" << kMaxPaths
                                       << "are listed already:" << path.left(200);
        return false;
    }
    m_pictures->append({ path });
    updateGroupCaption();
    return true;
}

const QStringList& TFmAddWPFromExplorer::listedPaths() const
{
    return m_pictures->paths();
}

// An empty combo has no current data, which gives an empty id; btnOKClick takes that as no catalog
// chosen.
QString TFmAddWPFromExplorer::chosenCatalogId() const
{
    return m_ui->cboCatalogs->currentData().toString();
}

// The choice is lost with clear(), so callers that want to keep it must read its id before the
// call, as the catalogsChanged handler does.
void TFmAddWPFromExplorer::fillCatalogs(const QString& chosen)
{
    m_ui->cboCatalogs->clear();
    MessageBoxes::guard(this, [this] {
        for (const CatalogEntry& catalog : m_catalogs.catalogs())
            m_ui->cboCatalogs->addItem(catalog.name, catalog.id);
    });
    int index = m_ui->cboCatalogs->findData(chosen);
    if (index < 0)
        index = m_ui->cboCatalogs->findData(m_catalogs.catalogInUse());
    // If the catalog in use stands at row 2 and `chosen` is not found, the index is 2; if neither
    // is found it is 0, and with no catalogs at all it is -1.
    m_ui->cboCatalogs->setCurrentIndex(index >= 0 ? index : (m_ui->cboCatalogs->count() > 0 ? 0 : -1));
}

// The refill is done here with the new id because the catalogsChanged handler keeps the earlier
// choice. Without a new catalog the combo stays as it is.
void TFmAddWPFromExplorer::btnCreateNewCatClick()
{
    MessageBoxes::guard(this, [this] {
        if (const auto catalog = askAndCreateCatalog(this, m_catalogs, m_language))
            fillCatalogs(catalog->id);
    });
}

// Without a current row the preview keeps what it shows.
void TFmAddWPFromExplorer::lbPicFileClick()
{
    const QModelIndex caret = m_ui->lbPicFile->currentIndex();
    if (caret.isValid())
        m_ui->preview->showPicture(caret.data().toString());
}

void TFmAddWPFromExplorer::btnOKClick()
{
    const QString id = chosenCatalogId();
    if (id.isEmpty()) {
        MessageBoxes::show(this, QMessageBox::Information, QString(), m_language.FmAddWPFromExplorerAlertSelACat());
        return;
    }
    // On a failure nothing of this batch was added; the person is told why, and the list is
    // kept for another try.
    const bool added = MessageBoxes::guard(this, [this, &id] {
        m_catalogs.addPictures(id, m_pictures->paths());
        // Only a catalog that is not in use brings the offer to switch; a Yes starts it at index
        // 0, the first picture.
        if (id != m_catalogs.catalogInUse()) {
            const QString question = QString(m_language.FmAddWPFromExplorerAlertAddSuccAndChangeCat())
                                         .replace(QStringLiteral("%s"), m_ui->cboCatalogs->currentText());
            if (MessageBoxes::question(this, QString(), question) == QMessageBox::Yes)
                m_catalogs.useCatalog(id, 0);
        } else {
            MessageBoxes::show(this, QMessageBox::Information, QString(), m_language.FmAddWPFromExplorerAlertAddSucc());
        }
    });
    if (added)
        close();
}
