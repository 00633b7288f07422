#include "options/uFmOptions.h"

#include "engine/BackgroundPictures.h"
#include "library/CatalogController.h"
#include "options/BackgroundPreview.h"
#include "options/ScreensList.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "ui_uFmOptions.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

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
    m_ui->seInterval->setRange(kMinMinutes, kMaxMinutes);
    connect(m_ui->cboWpPosition, &QComboBox::currentIndexChanged, this, &TFmOptions::cboWpPositionChange);
    connect(m_ui->chkAutoFillBlankSpace, &QCheckBox::toggled, this, &TFmOptions::chkAutoFillBlankSpaceClick);
    connect(m_ui->btnSelFIBSPic, &QPushButton::clicked, this, &TFmOptions::btnSelFIBSPicClick);
    connect(m_ui->btnSave, &QPushButton::clicked, this, &TFmOptions::btnSaveClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    m_ui->PageControl1->setCurrentWidget(m_ui->tsGeneral);
    m_ui->chkRawss->setFocus(Qt::OtherFocusReason);
    loadBackgroundPicture();
    // Decided before the dialog takes its size, so it opens at its size and in its place.
    m_ui->lblWPOptionNote->setVisible(catalogInUseHasOwnOptions());
    centerWhenFirstShown(this);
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
    m_ui->chkCountAcrossRestarts->setText(l.FmOptchkCountAcrossRestarts_Caption());
    m_ui->lblmins->setText(l.FmOptlblmins_Caption());
    m_ui->lblPosition->setText(l.FmOptlblPosition_Caption());
    m_ui->lblImageSize->setText(l.FmOptlblImageSize_Caption());
    m_ui->chkAutoFillBlankSpace->setText(l.FmOptchkAutoFillBlankSpace_Caption());
    m_ui->btnSelFIBSPic->setText(l.FmOptbtnSelFIBSPic_Caption());
    m_ui->lblWPOptionNote->setText(l.FmOptlblWPOptionNote_Caption());
    m_ui->imgFillInBlank->setAccessibleName(l.FmOptimgFillInBlank_Name());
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
    m_ui->chkCountAcrossRestarts->setChecked(m_config.CountIntervalAcrossRestarts());
    m_ui->cboImgSize->setCurrentIndex(m_config.ImageSize());
    m_ui->chkAutoFillBlankSpace->setChecked(m_config.AutoFillBlankSpace());
    m_ui->cboSeveralScreens->setCurrentIndex(int(m_config.SeveralScreens()));
    // Last, so that on opening the picker button follows the fill setting alone, whatever
    // the position: a tiled wallpaper with the fill on can still have its picture changed.
    m_ui->btnSelFIBSPic->setEnabled(m_config.AutoFillBlankSpace() && m_openFillPicker);
}

bool TFmOptions::catalogInUseHasOwnOptions()
{
    bool own = false;
    if (m_catalogs) {
        MessageBoxes::guard(this, [this, &own] {
            const QString inUse = m_catalogs->catalogInUse();
            own = !m_catalogs->catalogName(inUse).isEmpty() && m_catalogs->options(inUse).useownopt;
        });
    }
    return own;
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
    // A write that fails is told with the file and the reason, and the dialog stays open with
    // what was typed, to try again or cancel. Once written, the settings are kept even when
    // applying them fails.
    if (!MessageBoxes::guard(this, [this] { saveSettings(); }))
        return;
    if (MessageBoxes::guard(this, [this] { applySettings(); }))
        MessageBoxes::information(this, m_language.OthersHint(), m_language.FmOptAlertSaveSucc());
    accept();
}

void TFmOptions::saveSettings()
{
    // Every value is written even after a failure, so the file holds as much as it can take.
    bool written = m_config.setRunAppWhenOsBoot(m_ui->chkRawss->isChecked());
    written &= m_config.setChangePicRandom(m_ui->chkChangePicRandom->isChecked());
    // A field left without a whole number counts as the lowest interval.
    written &= m_config.setPicChangeInterVal(
        m_ui->seInterval->hasAcceptableInput() ? m_ui->seInterval->value() : kMinMinutes);
    written &= m_config.setAppWpPosition(m_ui->cboWpPosition->currentIndex());
    written &= m_config.setAutoFillBlankSpace(m_ui->chkAutoFillBlankSpace->isChecked());
    written &= m_config.setChangeOnStart(m_ui->chkChangeOnStart->isChecked());
    written &= m_config.setCountIntervalAcrossRestarts(m_ui->chkCountAcrossRestarts->isChecked());
    written &= m_config.setImageSize(m_ui->cboImgSize->currentIndex());
    written &= m_config.setSeveralScreens(screensModeFromCode(m_ui->cboSeveralScreens->currentIndex()));
    m_config.requireWritten(written);
}

void TFmOptions::applySettings()
{
    // Read back, so the timer runs on exactly what the settings now hold.
    if (m_setChangeInterval)
        m_setChangeInterval(m_config.PicChangeInterVal());
    if (m_catalogs)
        m_catalogs->globalOptionsChanged();
}
