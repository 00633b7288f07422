#include "shell/uFmAbout.h"

#include "platform/uFunctions.h"
#include "settings/uConfig.h"
#include "shell/MenuIcons.h"
#include "ui_uFmAbout.h"

#include <QMouseEvent>

QUrl HomePageAddress(const QString& webSiteUrl, const QString& version)
{
    QString site = webSiteUrl;
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return QUrl(site + QStringLiteral("/?from=app&version=") + version);
}

TFmAbout::TFmAbout(QWidget* owner, const TConfig& config, UrlOpener openUrl)
    : QDialog(owner, Qt::Tool)
    , m_ui(std::make_unique<Ui::FmAbout>())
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
    m_ui->Label1->setText(QUrl(config.WebSiteUrl()).host());

    m_ui->lblProductName->setText(TConfig::kProductName);
    m_ui->lblHomePage->setText(config.WebSiteUrl());
    m_ui->Label2->setText(m_supportAddress);
    m_ui->lblVersion->setText(GetAppVersion());
    m_ui->lblHomePage->installEventFilter(this);
    m_ui->Label2->installEventFilter(this);
    connect(m_ui->OKButton, &QPushButton::clicked, this, &QDialog::accept);
    WMUpdateLanguage();
}

TFmAbout::~TFmAbout() = default;

bool TFmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == m_ui->lblHomePage) {
            lblHomePageClick();
            return true;
        }
        if (watched == m_ui->Label2) {
            Label2Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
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
