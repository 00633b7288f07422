#include "manager/uFmAddWPFromExplorer.h"

#include "engine/uWallPaper.h"
#include "manager/ManagerLog.h"
#include "manager/NewCatalogPrompt.h"
#include "manager/PictureListModel.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "ui_uFmAddWPFromExplorer.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

TFmAddWPFromExplorer::TFmAddWPFromExplorer(
    QWidget* owner, TConfig& config, TLanguageObject& language, TWallPaper& engine, QSqlDatabase db)
    : QDialog(owner,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::FmAddWPFromExplorer>())
    , m_config(config)
    , m_language(language)
    , FWallPaper(engine)
    , m_store(std::move(db))
    , m_pictures(new PictureListModel(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_ui->lbPicFile->setModel(m_pictures);
    connect(
        m_ui->lbPicFile->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { lbPicFileClick(); });
    connect(m_ui->btnOK, &QPushButton::clicked, this, &TFmAddWPFromExplorer::btnOKClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_ui->btnCreateNewCat, &QPushButton::clicked, this, &TFmAddWPFromExplorer::btnCreateNewCatClick);

    try {
        for (const CatalogEntry& catalog : m_store.catalogs())
            m_ui->cboCatalogs->addItem(catalog.name, catalog.id);
    } catch (const std::exception& error) {
        MessageBoxes::error(this, QString::fromUtf8(error.what()));
    }
    // The catalog in use is chosen; without one, the first.
    const int inUse = m_ui->cboCatalogs->findData(m_config.DftCatalogID());
    m_ui->cboCatalogs->setCurrentIndex(inUse >= 0 ? inUse : (m_ui->cboCatalogs->count() > 0 ? 0 : -1));
    cboCatalogsChange();
    connect(m_ui->cboCatalogs, &QComboBox::activated, this, &TFmAddWPFromExplorer::cboCatalogsChange);
    centerOnScreen(this);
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
}

void TFmAddWPFromExplorer::updateGroupCaption()
{
    m_ui->grpSelectedPics->setTitle(QString(m_language.FmAddWPFromExplorergrpSelectedPics_Caption())
                                        .replace(QStringLiteral("%d"), QString::number(m_pictures->rowCount())));
}

bool TFmAddWPFromExplorer::appendPath(const QString& path)
{
    if (m_pictures->contains(path))
        return false;
    if (m_pictures->rowCount() >= kMaxPaths) {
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

QString TFmAddWPFromExplorer::chosenCatalogId() const
{
    return m_ui->cboCatalogs->currentData().toString();
}

void TFmAddWPFromExplorer::cboCatalogsChange()
{
    // The set always belongs to the catalog shown as chosen.
    slWPFiles.clear();
    const QString id = chosenCatalogId();
    if (id.isEmpty())
        return;
    try {
        const QStringList pictures = m_store.pictures(id);
        slWPFiles = QSet<QString>(pictures.begin(), pictures.end());
    } catch (const std::exception& error) {
        MessageBoxes::error(this, QString::fromUtf8(error.what()));
    }
}

void TFmAddWPFromExplorer::btnCreateNewCatClick()
{
    try {
        const auto catalog = askAndCreateCatalog(this, m_store, m_language);
        if (!catalog)
            return;
        m_ui->cboCatalogs->addItem(catalog->name, catalog->id);
        m_ui->cboCatalogs->setCurrentIndex(m_ui->cboCatalogs->count() - 1);
        cboCatalogsChange();
    } catch (const std::exception& error) {
        MessageBoxes::error(this, QString::fromUtf8(error.what()));
    }
}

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
    try {
        QStringList added;
        for (const QString& path : m_pictures->paths()) {
            if (!slWPFiles.contains(path))
                added.append(path);
        }
        m_store.addPictures(id, added);
        if (id != m_config.DftCatalogID()) {
            const QString question = QString(m_language.FmAddWPFromExplorerAlertAddSuccAndChangeCat())
                                         .replace(QStringLiteral("%s"), m_ui->cboCatalogs->currentText());
            if (MessageBoxes::question(this, QString(), question) == QMessageBox::Yes) {
                FWallPaper.SetCatalogId(id, 0);
                m_config.setDftCatalogID(id);
            }
        } else {
            MessageBoxes::show(this, QMessageBox::Information, QString(), m_language.FmAddWPFromExplorerAlertAddSucc());
            FWallPaper.UpdatePicList();
        }
    } catch (const std::exception& error) {
        // Nothing of this batch was added; the person is told why, and the list is kept for
        // another try.
        MessageBoxes::error(this, QString::fromUtf8(error.what()));
        return;
    }
    close();
}
