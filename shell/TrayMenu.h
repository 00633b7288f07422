#pragma once

#include "shell/MenuIcons.h"

#include <QList>
#include <QObject>

#include <optional>

class QAction;
class QMenu;
class TLanguageObject;

// The tray menu PopupMenu1 and the commands behind it, built in the menu's row order. The
// main window owns it and connects the commands to its handlers; the controller reuses the
// four edit commands.
class TTrayMenu : public QObject {
    Q_OBJECT
public:
    explicit TTrayMenu(QObject* parent = nullptr);
    ~TTrayMenu() override;

    QMenu* PopupMenu1 = nullptr;
    QMenu* ools1 = nullptr; // the edit submenu, carrying actEditImage's caption and icon
    QMenu* mnuCatalog = nullptr; // rebuilt from the library at every opening
    QMenu* mnuFileAndPath = nullptr;

    QAction* mnuChangeAuto = nullptr;
    QAction* mnuPrevPic = nullptr;
    QAction* mnuNextPic = nullptr;

    // The command list ActionList1.
    QAction* actRotateCW = nullptr;
    QAction* actRotateCCW = nullptr;
    QAction* actFlipX = nullptr;
    QAction* actFlipY = nullptr;
    QAction* actEditImage = nullptr;
    QAction* actRemoveCurrPic = nullptr;
    QAction* actOpenAppDir = nullptr;
    QAction* actOpenPicDir = nullptr;
    QAction* actImgManager = nullptr;
    QAction* actShowController = nullptr;
    QAction* actOptions = nullptr;
    QAction* actHomePage = nullptr;
    QAction* actAbout = nullptr;
    QAction* actHelp = nullptr;
    QAction* actExit = nullptr;

    QList<QAction*> editActions() const;

    // Message 1028: the captions from the language texts.
    void applyLanguage(const TLanguageObject& language);

private:
    QAction* command(const char* name, const QString& designCaption, std::optional<MenuIcon> icon = std::nullopt);
};

// A text shown as a menu caption exactly as it stands: "&" marks no accelerator.
QString LiteralMenuText(QString text);
