#pragma once

#include <QWebEnginePage>

#include <functional>

// The browser page of the picker: navigations that ask for a picture are stopped and handed
// to `onPick` with the picture's name; everything else goes on.
class SelectionPage : public QWebEnginePage {
    Q_OBJECT
public:
    SelectionPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QString&)> onPick);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    std::function<void(const QString&)> m_onPick;
};
