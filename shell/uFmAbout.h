#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui {
class FmAbout;
}
class TConfig;

// The product name, its version, the product web site and the support address. Its texts
// are fixed; a click on the web site or the mail address opens it and closes the dialog.
class TFmAbout : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    TFmAbout(QWidget* owner, const TConfig& config, UrlOpener openUrl);
    ~TFmAbout() override;

    // Message 1028: the dialog's texts do not come from the language file.
    void WMUpdateLanguage() { }

    Ui::FmAbout& ui() { return *m_ui; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lblHomePageClick();
    void Label2Click();

    std::unique_ptr<Ui::FmAbout> m_ui;
    QUrl m_homePage;
    QString m_supportAddress;
    UrlOpener m_openUrl;
};

// The product web site's address as the home-page commands open it.
QUrl HomePageAddress(const QString& webSiteUrl, const QString& version);
