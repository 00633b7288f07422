#include "options/uFmCatalogOption.h"

#include "engine/BackgroundPictures.h"
#include "library/CatalogController.h"
#include "options/BackgroundPreview.h"
#include "options/ScreensList.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "ui_uFmCatalogOption.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

#include <QFile>

TFmCatalogOption::TFmCatalogOption(QWidget* owner, TConfig& config, TLanguageObject& language,
    CatalogController& catalogs, FillPickerOpener openFillPicker)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::FmCatalogOption>())
    , m_config(config)
    , m_language(language)
    , m_catalogs(catalogs)
    , m_openFillPicker(std::move(openFillPicker))
{
    m_ui->setupUi(this);
    // It blocks the image manager it belongs to, not the program's other windows.
    setWindowModality(Qt::WindowModal);
    connect(m_ui->chkuseownopt, &QCheckBox::toggled, this, &TFmCatalogOption::chkuseownoptClick);
    connect(m_ui->cboWpPosition, &QComboBox::currentIndexChanged, this, &TFmCatalogOption::OnCboWPPosChange);
    connect(m_ui->btnSelFIBSPic, &QPushButton::clicked, this, &TFmCatalogOption::btnSelFIBSPicClick);
    connect(m_ui->btnSave, &QPushButton::clicked, this, &TFmCatalogOption::btnSaveClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->chkuseownopt->setFocus(Qt::OtherFocusReason);
    centerWhenFirstShown(this);
    WMUpdateLanguage();
}

TFmCatalogOption::~TFmCatalogOption() = default;

void TFmCatalogOption::WMUpdateLanguage()
{
    const TLanguageObject& l = m_language;
    setWindowTitle(l.FmOptCaption() + QStringLiteral("[") + Catalogname + QStringLiteral("]"));
    m_ui->chkuseownopt->setText(l.FmCatOptionchkuseownopt_Caption());
    m_ui->chkAutoFillBlankSpace->setText(l.FmOptchkAutoFillBlankSpace_Caption());
    m_ui->btnSelFIBSPic->setText(l.FmOptbtnSelFIBSPic_Caption());
    m_ui->lblPosition->setText(l.FmOptlblPosition_Caption());
    m_ui->lblImageSize->setText(l.FmOptlblImageSize_Caption());
    m_ui->btnSave->setText(l.OthersbtnSave_Caption());
    m_ui->btnCancel->setText(l.OthersbtnCancel());
    m_ui->imgFillInBlank->setAccessibleName(l.FmOptimgFillInBlank_Name());
    // Refilling must not change what a loaded catalog shows.
    const int position = m_ui->cboWpPosition->currentIndex();
    const int size = m_ui->cboImgSize->currentIndex();
    m_ui->cboWpPosition->clear();
    m_ui->cboWpPosition->addItems({ l.FmOptcboItemCenter(), l.FmOptcboitemTitled(), l.FmOptcboItemStretched() });
    m_ui->cboWpPosition->setCurrentIndex(position);
    m_ui->cboImgSize->clear();
    m_ui->cboImgSize->addItems({ l.FmOptcboImgSizeOriginal(), l.FmOptcboImgSizeAutoAdjust() });
    m_ui->cboImgSize->setCurrentIndex(size);
    const int screens = m_ui->cboSeveralScreens->currentIndex();
    fillScreensList(*m_ui->lblSeveralScreens, *m_ui->cboSeveralScreens, l);
    m_ui->cboSeveralScreens->setCurrentIndex(screens);
}

void TFmCatalogOption::setCatalogID(const QString& id)
{
    const CatalogOptions options = m_catalogs.options(id);
    FCatalogID = id;
    // The row's values are shown even when the catalog follows the global options: the
    // disabled group only keeps them from being changed.
    m_ui->chkuseownopt->setChecked(options.useownopt);
    chkuseownoptClick();
    // A code outside the list shows no item.
    m_ui->cboWpPosition->setCurrentIndex(options.wpposition < m_ui->cboWpPosition->count() ? options.wpposition : -1);
    if (options.useownopt)
        OnCboWPPosChange();
    else
        setGroupControlsEnabled(false);
    m_ui->cboImgSize->setCurrentIndex(options.wpsize < m_ui->cboImgSize->count() ? options.wpsize : -1);
    m_ui->chkAutoFillBlankSpace->setChecked(options.usebkgimg);
    // A catalog that has not chosen shows what applies to it: the setting's choice.
    m_ui->cboSeveralScreens->setCurrentIndex(
        int(options.wpscreens >= 0 ? screensModeFromCode(options.wpscreens) : m_config.SeveralScreens()));
    // A catalog starts from a copy of the global picture; its own is never overwritten here.
    using backgroundpictures::Access;
    if (!backgroundpictures::catalogFileName(FCatalogID).isEmpty()
        && !QFile::exists(backgroundpictures::catalogPath(m_config, FCatalogID, Access::Read)))
        QFile::copy(backgroundpictures::globalPath(m_config, Access::Read),
            backgroundpictures::catalogPath(m_config, FCatalogID, Access::Write));
    loadBackgroundPicture();
}

void TFmCatalogOption::setGroupControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*> { m_ui->cboImgSize, m_ui->cboWpPosition,
             m_ui->btnSelFIBSPic, m_ui->chkAutoFillBlankSpace, m_ui->lblImageSize, m_ui->lblPosition,
             m_ui->cboSeveralScreens, m_ui->lblSeveralScreens })
        control->setEnabled(enabled);
}

void TFmCatalogOption::chkuseownoptClick()
{
    const bool own = m_ui->chkuseownopt->isChecked();
    m_ui->GroupBox1->setEnabled(own);
    setGroupControlsEnabled(own);
    if (own)
        OnCboWPPosChange();
}

void TFmCatalogOption::OnCboWPPosChange()
{
    // Stretching leaves no size to choose and no blank space; tiling leaves no blank space.
    const int position = m_ui->cboWpPosition->currentIndex();
    const bool sizeApplies = position != 2;
    const bool fillApplies = position != 1 && position != 2;
    m_ui->lblPosition->setEnabled(true);
    m_ui->cboImgSize->setEnabled(sizeApplies);
    m_ui->lblImageSize->setEnabled(sizeApplies);
    m_ui->chkAutoFillBlankSpace->setEnabled(fillApplies);
    m_ui->imgFillInBlank->setEnabled(fillApplies);
    m_ui->btnSelFIBSPic->setEnabled(fillApplies && m_openFillPicker);
}

void TFmCatalogOption::btnSelFIBSPicClick()
{
    const QString own = backgroundpictures::catalogFileName(FCatalogID);
    if (!m_openFillPicker || own.isEmpty())
        return;
    m_openFillPicker(this, own);
    loadBackgroundPicture();
}

void TFmCatalogOption::loadBackgroundPicture()
{
    showBackgroundPicture(
        m_ui->imgFillInBlank, backgroundpictures::catalogPath(m_config, FCatalogID, backgroundpictures::Access::Read));
}

void TFmCatalogOption::btnSaveClick()
{
    // Every column is written whatever the controls' state: a catalog without its own options
    // keeps what its disabled group shows, a tiled one keeps its fill choice.
    const bool saved = MessageBoxes::guard(this, [this] {
        m_catalogs.setOptions(FCatalogID,
            { m_ui->cboWpPosition->currentIndex(), m_ui->cboImgSize->currentIndex(),
                m_ui->chkAutoFillBlankSpace->isChecked(), m_ui->chkuseownopt->isChecked(),
                m_ui->cboSeveralScreens->currentIndex() });
    });
    // After a failure the dialog stays open, so the user can try again or cancel.
    if (saved)
        accept();
}
