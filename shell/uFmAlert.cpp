/*
 * Asks a yes/no question and reports the answer as the dialog's result code. The buttons, Esc and
 * the frame's close button all end in done(), while the check box is separate from that code and
 * is read through doNotShowAgain(). WMUpdateLanguage leaves the text from setMessage alone, so a
 * language change does not translate the question.
 */
#include "shell/uFmAlert.h"

#include "settings/uLanguageObject.h"
#include "ui_uFmAlert.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QStyle>

TFmAlert::TFmAlert(QWidget* owner, TLanguageObject& language)
    : QDialog(owner, Qt::Tool)
    , m_ui(std::make_unique<Ui::FmAlert>())
    , m_language(language)
{
    m_ui->setupUi(this);
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    connect(m_ui->btnYes, &QPushButton::clicked, this, [this] { done(kResultYes); });
    connect(m_ui->btnNo, &QPushButton::clicked, this, [this] { done(kResultNo); });
    centerWhenFirstShown(this);
    WMUpdateLanguage();
}

TFmAlert::~TFmAlert() = default;

void TFmAlert::setMessage(const QString& text)
{
    m_ui->lblAlert->setText(text);
}

bool TFmAlert::doNotShowAgain() const
{
    return m_ui->chkDoNotShowAgain->isChecked();
}

void TFmAlert::WMUpdateLanguage()
{
    setWindowTitle(m_language.FmAlertCaption());
    m_ui->chkDoNotShowAgain->setText(m_language.FmAlertchkDoNotShowAgain_Caption());
    m_ui->btnYes->setText(m_language.OthersbtnYes_Caption());
    m_ui->btnNo->setText(m_language.OthersbtnNo_Caption());
}

// QDialog's own handler is not called, since it would reject with result 0 instead of 2.
void TFmAlert::closeEvent(QCloseEvent* event)
{
    // The frame's close button answers neither Yes nor No.
    done(kResultCancel);
    event->accept();
}

void TFmAlert::keyPressEvent(QKeyEvent* event)
{
    // Caught before QDialog sees it, because its Esc handling would also give 0, not 7.
    if (event->key() == Qt::Key_Escape) {
        done(kResultNo); // Esc is the No button's
        return;
    }
    QDialog::keyPressEvent(event);
}
