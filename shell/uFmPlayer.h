#pragma once

#include <QList>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class FmPlayer;
}
class QAction;
class QMenu;
class TConfig;
class TLanguageObject;

// The controller: a small frameless panel with the everyday commands and one line of ad
// text. Its outline is cut from its background picture, it stands at the bottom right of the
// work area whenever it is shown, and it is dragged by its background without ever leaving
// the work area. The commands themselves belong to the main window, which listens to the
// signals.
class TFmPlayer : public QWidget {
    Q_OBJECT
public:
    static constexpr double kOpacity = 230.0 / 255.0;

    TFmPlayer(TConfig& config, TLanguageObject& language, QWidget* owner = nullptr);
    ~TFmPlayer() override;

    // The ad label's text and hint, shown as plain text whatever it holds.
    void setAdText(const QString& text);
    QString adText() const;

    // A message for the user where a tray balloon would have been: it takes the ad line for
    // as long as a balloon stays, or until it is clicked; then the ad is back.
    static constexpr int kNoticeMs = 15000;
    // `onClick`, when given, is what a click on the notice does (an undo), instead of only
    // putting the ad back.
    void showNotice(const QString& text, std::function<void()> onClick = {});
    bool isShowingNotice() const { return m_noticeTimer.isActive(); }

    // The edit menu: the main window's rotate and flip commands.
    void setEditActions(const QList<QAction*>& actions);
    QMenu* editMenu() const { return m_editMenu; }
    // Without a tray icon the controller carries the whole tray menu: on a right click and on
    // a menu button that takes the hide button's place (hiding would leave no way back).
    void setTrayMenu(QMenu* menu);

    // Message 1028: the button hints.
    void WMUpdateLanguage();

    Ui::FmPlayer& ui() { return *m_ui; }

signals:
    void priorClicked();
    void nextClicked();
    void removeClicked();
    void managerClicked();
    void adClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRect workArea() const;
    void btnWallpaperActionClick();
    void lbladClick();
    void btnHideControllerClick();
    void showLine(const QString& text);
    void endNotice();

    std::unique_ptr<Ui::FmPlayer> m_ui;
    TConfig& m_config;
    TLanguageObject& m_language;
    QMenu* m_editMenu;
    QMenu* m_trayMenu = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    QString m_adText;
    QTimer m_noticeTimer;
    std::function<void()> m_noticeClick;
};
