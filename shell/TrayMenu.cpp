/*
 * Builds the tray popup menu and its commands once, then only changes captions and states in
 * place. The constructor creates the actions with fixed English captions and arranges them into
 * one menu with three submenus; applyLanguage later puts the language texts over those captions.
 * Menus and other users hold the same action objects, so a new text or a disabled state shows
 * wherever an action appears. The actions are children of the object, while the top menu has no
 * parent and is deleted by hand.
 */
#include "shell/TrayMenu.h"

#include "settings/uLanguageObject.h"

#include <QAction>
#include <QMenu>

TTrayMenu::TTrayMenu(QObject* parent)
    : QObject(parent)
{
    actRotateCW = command("actRotateCW", QStringLiteral("Rotate CW"), MenuIcon::RotateCW);
    actRotateCCW = command("actRotateCCW", QStringLiteral("Rotate CCW"), MenuIcon::RotateCCW);
    actFlipX = command("actFlipX", QStringLiteral("Flip Horizontal"), MenuIcon::FlipHorizontal);
    actFlipY = command("actFlipY", QStringLiteral("Flip Vertical"), MenuIcon::FlipVertical);
    actEditImage = command("actEditImage", QStringLiteral("Edit Image"), MenuIcon::EditImage);
    actRemoveCurrPic = command("actRemoveCurrPic", QStringLiteral("Remove Current Picture"));
    actOpenAppDir = command("actOpenAppDir", QStringLiteral("Open Program Folder"));
    actOpenPicDir = command("actOpenPicDir", QStringLiteral("Open Folder of Current Picture"));
    actImgManager = command("actImgManager", QStringLiteral("Images Manager"), MenuIcon::ImageManager);
    actShowController = command("actShowController", QStringLiteral("Show Controller"), MenuIcon::ShowController);
    actOptions = command("actOptions", QStringLiteral("Options"), MenuIcon::Options);
    actHomePage = command("actHomePage", QStringLiteral("HomePage"), MenuIcon::HomePage);
    actAbout = command("actAbout", QStringLiteral("About"), MenuIcon::About);
    actHelp = command("actHelp", QStringLiteral("Help"), MenuIcon::Help);
    actExit = command("actExit", QStringLiteral("Exit"), MenuIcon::Exit);

    mnuChangeAuto = command("mnuChangeAuto", QStringLiteral("&Change Wallpaper Automatically"));
    mnuChangeAuto->setCheckable(true);
    // Ticked before anything can be connected to the action, so no handler hears of this first
    // state. TFmMain::OnWpTessalyWallpaper reads the tick to decide whether the change timer
    // starts over.
    mnuChangeAuto->setChecked(true);
    mnuPrevPic = command("mnuPrevPic", QStringLiteral("&Previous"), MenuIcon::Previous);
    mnuNextPic = command("mnuNextPic", QStringLiteral("&Next"), MenuIcon::Next);

    // A menu without a parent widget: the tray icon and the controller both open it.
    PopupMenu1 = new QMenu;
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setSeparatorsCollapsible(false); // the menu starts with a separator line
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    PopupMenu1->addAction(mnuChangeAuto);
    PopupMenu1->addAction(mnuPrevPic);
    PopupMenu1->addAction(mnuNextPic);

    // The submenu has an action of its own for its row; actEditImage is never added to a menu and
    // only lends its icon and text, copied here once.
    ools1 = PopupMenu1->addMenu(actEditImage->icon(), actEditImage->text());
    ools1->setObjectName(QStringLiteral("ools1"));
    ools1->addActions({ actRotateCW, actRotateCCW, actFlipX, actFlipY });

    mnuCatalog = PopupMenu1->addMenu(QStringLiteral("Catalog"));
    mnuCatalog->setObjectName(QStringLiteral("mnuCatalog"));

    mnuFileAndPath = PopupMenu1->addMenu(QStringLiteral("Files and Path"));
    mnuFileAndPath->setObjectName(QStringLiteral("mnuFileAndPath"));
    // The property belongs to each menu separately, so the value set on PopupMenu1 does not reach
    // this submenu.
    mnuFileAndPath->setSeparatorsCollapsible(false);
    mnuFileAndPath->addAction(actRemoveCurrPic);
    mnuFileAndPath->addSeparator()->setObjectName(QStringLiteral("N12"));
    mnuFileAndPath->addAction(actOpenAppDir);
    mnuFileAndPath->addAction(actOpenPicDir);

    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N9"));
    PopupMenu1->addActions({ actImgManager, actShowController, actOptions });
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N4"));
    PopupMenu1->addActions({ actHomePage, actAbout, actHelp, actExit });

    // Keeps the edit row in step with actEditImage. Without this the row would keep its first
    // caption after a language change and stay enabled when the command is disabled. The icon is
    // not followed.
    connect(actEditImage, &QAction::changed, this, [this] {
        ools1->setTitle(actEditImage->text());
        ools1->menuAction()->setEnabled(actEditImage->isEnabled());
    });
}

TTrayMenu::~TTrayMenu()
{
    // This runs before the QObject base deletes the child actions, so the menu goes while its
    // actions still exist. The submenus are children of PopupMenu1 and go with it.
    delete PopupMenu1;
}

// Makes one action owned by this object; placing it in a menu is left to the caller. Without an
// icon the action is also told to show none.
QAction* TTrayMenu::command(const char* name, const QString& designCaption, std::optional<MenuIcon> icon)
{
    auto* action = new QAction(designCaption, this);
    action->setObjectName(QLatin1String(name));
    if (icon)
        action->setIcon(menuIcon(*icon));
    // Menu icons are part of the design, whatever the desktop's habit.
    action->setIconVisibleInMenu(icon.has_value());
    return action;
}

// Hands out the same four actions, in the same order, that the edit submenu holds. They stay owned
// by this object, so a receiver must not delete them.
QList<QAction*> TTrayMenu::editActions() const
{
    return { actRotateCW, actRotateCCW, actFlipX, actFlipY };
}

// Replaces texts only, so connections, ticks and enabled states survive and it can run again at
// each language change.
void TTrayMenu::applyLanguage(const TLanguageObject& language)
{
    actExit->setText(language.FmMainactExit_Caption());
    actAbout->setText(language.FmMainactAbout_Caption());
    actHelp->setText(language.FmMainactHelp_Caption());
    actOptions->setText(language.FmMainactOptions_Caption());
    actShowController->setText(language.FmMainactShowController_Caption());
    actImgManager->setText(language.FmMainactImgManager_Caption());
    actRemoveCurrPic->setText(language.FmMainactRemoveCurrPic_Caption());
    actOpenAppDir->setText(language.FmMainactOpenAppDir_Caption());
    actOpenPicDir->setText(language.FmMainactOpenPicDir());
    // Also renames the ools1 submenu, through the changed signal connected in the constructor.
    actEditImage->setText(language.FmMainactEditImage_Caption());
    actRotateCW->setText(language.FmMainactRotateCW_Caption());
    actRotateCCW->setText(language.FmMainactRotateCCW_Caption());
    actFlipX->setText(language.FmMainactFlipX_Caption());
    actFlipY->setText(language.FmMainactFlipY_Caption());
    actHomePage->setText(language.OthersoHomePage());
    mnuPrevPic->setText(language.FmMainmnuPrevPic_Caption());
    mnuNextPic->setText(language.FmMainmnuNextPic_Caption());
    mnuChangeAuto->setText(language.FmMainmnuChangeAuto_Caption());
    // These two submenus have no command to follow, so their titles are set directly.
    mnuFileAndPath->setTitle(language.FmMainmnuFileAndPath_Caption());
    mnuCatalog->setTitle(language.FmMainmnuCatalog_Caption());
}

// Doubles each ampersand: "Black & White" becomes "Black && White", which a menu draws with a
// single one. Apply it once, to the raw text, since a second pass would double the marks again.
QString LiteralMenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}
