#include "options/picker/SelectionPage.h"

#include "options/picker/PickAddress.h"

#include <QTimer>

SelectionPage::SelectionPage(QWebEngineProfile* profile, QObject* parent, std::function<void(const QString&)> onPick)
    : QWebEnginePage(profile, parent)
    , m_onPick(std::move(onPick))
{
}

bool SelectionPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    if (const auto name = pickedPictureName(url)) {
        // Handled once the engine is out of its navigation call: the pick opens a dialog.
        QTimer::singleShot(0, this, [this, name = *name] { m_onPick(name); });
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* SelectionPage::createWindow(WebWindowType)
{
    // No new windows (Ctrl+N, target="_blank"): the picker is the only one.
    return nullptr;
}
