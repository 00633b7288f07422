#include "options/uFmOptions.h"

#include "engine/BackgroundPictures.h"
#include "library/CatalogController.h"
#include "options/BackgroundPreview.h"
#include "options/ScreensList.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "ui_uFmOptions.h"
#include "widgets/MessageBoxes.h"

#include <QShowEvent>

#include <algorithm>

TFmOptions::TFmOptions(QWidget* owner, TConfig& config, TLanguageObject& language, CatalogController* catalogs,
    std::function<void(qint64 milliseconds)> setChangeInterval, FillPickerOpener openFillPicker)
    : QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::FmOptions>())
    , m_config(config)
    , m_language(language)
    , m_catalogs(catalogs)
    , m_setChangeInterval(std::move(setChangeInterval))
    , m_openFillPicker(std::move(openFillPicker))
{
    m_ui->setupUi(this);
    setModal(true);
    m_ui->seInterval->setRange(kMinMinutes, kMaxMinutes);
    connect(m_ui->cboWpPosition, &QComboBox::currentIndexChanged, this, &TFmOptions::cboWpPositionChange);
    connect(m_ui->chkAutoFillBlankSpace, &QCheckBox::toggled, this, &TFmOptions::chkAutoFillBlankSpaceClick);
    connect(m_ui->btnSelFIBSPic, &QPushButton::clicked, this, &TFmOptions::btnSelFIBSPicClick);
    connect(m_ui->btnSave, &QPushButton::clicked, this, &TFmOptions::btnSaveClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_ui->PageControl1->setCurrentWidget(m_ui->tsGeneral);
    loadBackgroundPicture();
    WMUpdateLanguage();
}

TFmOptions::~TFmOptions() = default;

void TFmOptions::WMUpdateLanguage()
{
    const TLanguageObject& l = m_language;
    setWindowTitle(l.FmOptCaption());
    m_ui->PageControl1->setTabText(m_ui->PageControl1->indexOf(m_ui->tsGeneral), l.FmOpttsGeneral_Caption());
    m_ui->PageControl1->setTabText(
        m_ui->PageControl1->indexOf(m_ui->tsWallpaperOpts), l.FmOpttsWallpaperOpts_Caption());
    m_ui->chkRawss->setText(l.FmOptchkRawss_Caption());
    m_ui->chkChangeOnStart->setText(l.FmOptchkChangeOnStart_Caption());
    m_ui->chkChangePicRandom->setText(l.FmOptchkChangePicRandom_Caption());
    m_ui->lblChangeIntervals->setText(l.FmOptlblChangeIntervals_Caption());
    m_ui->lblmins->setText(l.FmOptlblmins_Caption());
    m_ui->lblPosition->setText(l.FmOptlblPosition_Caption());
    m_ui->lblImageSize->setText(l.FmOptlblImageSize_Caption());
    m_ui->chkAutoFillBlankSpace->setText(l.FmOptchkAutoFillBlankSpace_Caption());
    m_ui->btnSelFIBSPic->setText(l.FmOptbtnSelFIBSPic_Caption());
    m_ui->lblWPOptionNote->setText(l.FmOptlblWPOptionNote_Caption());
    m_ui->btnSave->setText(l.OthersbtnSave_Caption());
    m_ui->btnCancel->setText(l.OthersbtnCancel());
    m_ui->cboWpPosition->clear();
    m_ui->cboWpPosition->addItems({ l.FmOptcboItemCenter(), l.FmOptcboitemTitled(), l.FmOptcboItemStretched() });
    m_ui->cboImgSize->clear();
    m_ui->cboImgSize->addItems({ l.FmOptcboImgSizeOriginal(), l.FmOptcboImgSizeAutoAdjust() });
    fillScreensList(*m_ui->lblSeveralScreens, *m_ui->cboSeveralScreens, l);
}

void TFmOptions::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFmOptions::FormShow()
{
    m_ui->chkRawss->setChecked(m_config.RunAppWhenOsBoot());
    m_ui->chkChangePicRandom->setChecked(m_config.ChangePicRandom());
    // A stored 0 (or anything past the field's range) is pulled to the nearest bound.
    const qint64 minutes = m_config.PicChangeInterVal() / 60000;
    m_ui->seInterval->setValue(static_cast<int>(std::clamp<qint64>(minutes, kMinMinutes, kMaxMinutes)));
    m_ui->cboWpPosition->setCurrentIndex(m_config.AppWpPosition());
    cboWpPositionChange();
    m_ui->chkChangeOnStart->setChecked(m_config.ChangeOnStart());
    m_ui->cboImgSize->setCurrentIndex(m_config.ImageSize());
    m_ui->chkAutoFillBlankSpace->setChecked(m_config.AutoFillBlankSpace());
    m_ui->cboSeveralScreens->setCurrentIndex(int(m_config.SeveralScreens()));
    // Last, so that on opening the picker button follows the fill setting alone, whatever
    // the position: a tiled wallpaper with the fill on can still have its picture changed.
    m_ui->btnSelFIBSPic->setEnabled(m_config.AutoFillBlankSpace() && m_openFillPicker);
}

void TFmOptions::cboWpPositionChange()
{
    // Stretching leaves no size to choose and no blank space; tiling leaves no blank space.
    // The labels stay enabled.
    const int position = m_ui->cboWpPosition->currentIndex();
    const bool fillApplies = position != 1 && position != 2;
    m_ui->cboImgSize->setEnabled(position != 2);
    m_ui->chkAutoFillBlankSpace->setEnabled(fillApplies);
    m_ui->imgFillInBlank->setEnabled(fillApplies);
    m_ui->btnSelFIBSPic->setEnabled(fillApplies && m_openFillPicker);
}

void TFmOptions::chkAutoFillBlankSpaceClick()
{
    m_ui->btnSelFIBSPic->setEnabled(m_ui->chkAutoFillBlankSpace->isChecked() && m_openFillPicker);
}

void TFmOptions::btnSelFIBSPicClick()
{
    if (!m_openFillPicker)
        return;
    m_openFillPicker(this, backgroundpictures::kGlobalFileName);
    loadBackgroundPicture();
}

void TFmOptions::loadBackgroundPicture()
{
    showBackgroundPicture(
        m_ui->imgFillInBlank, backgroundpictures::globalPath(m_config, backgroundpictures::Access::Read));
}

void TFmOptions::btnSaveClick()
{
    // What was written before a failure stays written; the dialog closes all the same.
    if (MessageBoxes::guard(this, [this] { saveSettings(); }))
        MessageBoxes::information(this, m_language.OthersHint(), m_language.FmOptAlertSaveSucc());
    accept();
}

void TFmOptions::saveSettings()
{
    m_config.setRunAppWhenOsBoot(m_ui->chkRawss->isChecked());
    m_config.setChangePicRandom(m_ui->chkChangePicRandom->isChecked());
    // A field left without a whole number counts as the lowest interval.
    m_config.setPicChangeInterVal(m_ui->seInterval->hasAcceptableInput() ? m_ui->seInterval->value() : kMinMinutes);
    m_config.setAppWpPosition(m_ui->cboWpPosition->currentIndex());
    m_config.setAutoFillBlankSpace(m_ui->chkAutoFillBlankSpace->isChecked());
    // Read back, so the timer runs on exactly what the settings now hold.
    if (m_setChangeInterval)
        m_setChangeInterval(m_config.PicChangeInterVal());
    m_config.setChangeOnStart(m_ui->chkChangeOnStart->isChecked());
    m_config.setImageSize(m_ui->cboImgSize->currentIndex());
    m_config.setSeveralScreens(screensModeFromCode(m_ui->cboSeveralScreens->currentIndex()));
    if (m_catalogs)
        m_catalogs->globalOptionsChanged();
}
