/*
 * Fills the About dialog from the configuration and opens its two links through a function the
 * caller supplies. The constructor prepares both targets, ties the link labels to their click
 * handlers and finishes with WMUpdateLanguage, which can run again whenever the language changes.
 * Each handler passes its target to the opener and then closes the dialog.
 */
#include "shell/uFmAbout.h"

#include "platform/uFunctions.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/MenuIcons.h"
#include "ui_uFmAbout.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/WindowPlacement.h"

QUrl HomePageAddress(const QString& webSiteUrl, const QString& version)
{
    QString site = webSiteUrl;
    // The suffix brings its own slash, so all trailing ones go first: "host//" with version "1.2"
    // becomes "host/?from=app&version=1.2".
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return QUrl(site + QStringLiteral("/?from=app&version=") + version);
}

// The language is kept by reference and must outlive the dialog, while config is read only during
// construction. openUrl must hold a function, as the click handlers call it unchecked.
TFmAbout::TFmAbout(QWidget* owner, const TConfig& config, const TLanguageObject& language, UrlOpener openUrl)
    : QDialog(owner, Qt::Tool)
    , m_ui(std::make_unique<Ui::FmAbout>())
    , m_language(language)
    , m_homePage(HomePageAddress(config.WebSiteUrl(), GetAppVersion()))
    , m_supportAddress(config.SupportAddress())
    , m_openUrl(std::move(openUrl))
{
    m_ui->setupUi(this);
    // Shown over the hidden main window: it blocks no window of the program's.
    setWindowModality(Qt::WindowModal);
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    m_ui->Image1->setPixmap(applicationIcon().pixmap(64, 64));
    m_ui->Image1->setContentsMargins(12, 0, 0, 0);
    // QUrl finds a host only after a scheme; a bare host name would parse as a path and leave this
    // label empty.
    m_ui->Label1->setText(QUrl(config.WebSiteUrl()).host());

    m_ui->lblProductName->setText(TConfig::kProductName);
    m_ui->lblHomePage->setText(config.WebSiteUrl());
    m_ui->Label2->setText(m_supportAddress);
    m_ui->lblVersion->setText(GetAppVersion());
    keyboardaccess::makeLinkLabel(m_ui->lblHomePage, [this] { lblHomePageClick(); });
    keyboardaccess::makeLinkLabel(m_ui->Label2, [this] { Label2Click(); });
    connect(m_ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    m_ui->OKButton->setFocus(Qt::OtherFocusReason);
    centerWhenFirstShown(this);
    WMUpdateLanguage();
}

// Defined here because unique_ptr needs the complete Ui::FmAbout to delete it, and the header only
// declares that type.
TFmAbout::~TFmAbout() = default;

void TFmAbout::WMUpdateLanguage()
{
    setWindowTitle(m_language.FmAboutCaption());
    m_ui->Label3->setText(m_language.FmAboutLabel3_Caption());
    m_ui->Label4->setText(m_language.FmAboutLabel4_Caption());
    m_ui->OKButton->setText(m_language.OthersbtnOK_Caption());
    m_ui->lblHomePage->setAccessibleDescription(m_language.FmAboutLink_Description());
    m_ui->Label2->setAccessibleDescription(m_language.FmAboutLink_Description());
}

void TFmAbout::lblHomePageClick()
{
    m_openUrl(m_homePage);
    close();
}

void TFmAbout::Label2Click()
{
    m_openUrl(QUrl(QStringLiteral("mailto:") + m_supportAddress));
    close();
}
