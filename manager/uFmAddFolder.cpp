#include "manager/uFmAddFolder.h"

#include "settings/uLanguageObject.h"
#include "ui_uFmAddFolder.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

#include <limits>

TFmAddFolder::TFmAddFolder(QWidget* owner, const TLanguageObject& language)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_ui(std::make_unique<Ui::FmAddFolder>())
    , m_language(language)
{
    m_ui->setupUi(this);
    // It blocks the image manager it belongs to, not the program's other windows.
    setWindowModality(Qt::WindowModal);
    // A minimum is any whole number; 0 means none.
    for (QSpinBox* minimum : { m_ui->seImageWidth, m_ui->seImageHeight }) {
        minimum->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        minimum->setValue(0);
    }
    Timer1.setSingleShot(true);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &TFmAddFolder::btnSelectFolderClick);
    connect(m_ui->btnSelectFolder, &QPushButton::clicked, this, &TFmAddFolder::btnSelectFolderClick);
    connect(m_ui->btnStart, &QPushButton::clicked, this, &TFmAddFolder::btnStartClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    centerWhenFirstShown(this);
    WMUpdateLanguage();
}

TFmAddFolder::~TFmAddFolder() = default;

void TFmAddFolder::WMUpdateLanguage()
{
    const TLanguageObject& l = m_language;
    setWindowTitle(l.FmAddFolderCaption());
    m_ui->lblFolder->setText(l.FmAddFolderlblFolder_Caption());
    m_ui->chkSubFolder->setText(l.FmAddFolderchkSubFolder_Caption());
    m_ui->lblImgWidth->setText(l.FmAddFolderlblImgWidth_Caption());
    m_ui->lblImgHeight->setText(l.FmAddFolderlblImgHeight_Caption());
    m_ui->btnCancel->setText(l.OthersbtnCancel());
    m_ui->btnStart->setText(l.FmAddFolderbtnStart_Caption());
    // The browse button shows only "...": its hint and its name say what it does.
    m_ui->btnSelectFolder->setToolTip(l.FmAddFolderbtnSelectFolder_Hint());
    m_ui->btnSelectFolder->setAccessibleName(l.FmAddFolderbtnSelectFolder_Hint());
    // A hint is also what a screen reader gives as a control's description.
    m_ui->seImageWidth->setToolTip(l.FmAddFolderseImageWidth_Hint());
    m_ui->seImageHeight->setToolTip(l.FmAddFolderseImageHeight_Hint());
}

void TFmAddFolder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The person came here to pick a folder: the chooser opens by itself, once.
    Timer1.start();
}

void TFmAddFolder::btnSelectFolderClick()
{
    QString folder = FileDialogs::existingFolder(this, m_language.FmAddFolderSelectFolderTitle());
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    m_ui->edtFolder->setText(folder);
}

void TFmAddFolder::btnStartClick()
{
    if (m_ui->edtFolder->text().trimmed().isEmpty()) {
        MessageBoxes::show(this, QMessageBox::Warning, m_language.FmAddFolderAlertNoFolderCaption(),
            m_language.FmAddFolderAlertNoFolder());
        return;
    }
    SearchCriteria.StartFolder = m_ui->edtFolder->text();
    SearchCriteria.WidthValue = m_ui->seImageWidth->value();
    SearchCriteria.HeightValue = m_ui->seImageHeight->value();
    SearchCriteria.IncludeSubFolder = m_ui->chkSubFolder->isChecked();
    accept();
}
