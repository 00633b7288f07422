#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui {
class FmAbout;
}
class TConfig;
class TLanguageObject;

// The product name, its version, the product web site and the support address. A click on
// the web site or the mail address, or Enter on it, opens it and closes the dialog.
class TFmAbout : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    TFmAbout(QWidget* owner, const TConfig& config, const TLanguageObject& language, UrlOpener openUrl);
    ~TFmAbout() override;

    // Message 1028: the caption, the two field names and the button in the chosen language.
    void WMUpdateLanguage();

    Ui::FmAbout& ui() { return *m_ui; }

private:
    void lblHomePageClick();
    void Label2Click();

    std::unique_ptr<Ui::FmAbout> m_ui;
    const TLanguageObject& m_language;
    QUrl m_homePage;
    QString m_supportAddress;
    UrlOpener m_openUrl;
};

// The product web site's address as the home-page commands open it.
QUrl HomePageAddress(const QString& webSiteUrl, const QString& version);
