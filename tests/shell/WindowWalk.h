#pragma once

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class MainWindowFixture;
class QMenu;
class QWidget;

// Walks what a person meets in the program's windows: the accessible objects a screen reader
// reaches, and the texts on the screen.
namespace windowwalk {

// One accessible object below a window, with the path of roles and names that leads to it.
struct Node {
    QAccessibleInterface* object;
    QString path;
};

// Every accessible object of `window` that is on show, depth first, the window first. A menu
// item's submenu is left to its own walk.
QList<Node> accessibleNodes(QWidget* window);

// The controls a person works (buttons, check boxes, lists, trees and their rows, combo
// boxes, edits, spin boxes, tabs, menu items) that a screen reader can name no name, and the
// column headers named by a bare number. Each as its path.
QStringList unnamedControls(QWidget* window);

// Check marks a screen reader is told otherwise than the screen shows them: check boxes and
// menu items whose accessible state is not their checked state.
QStringList misreportedCheckMarks(QWidget* window);

// The names of the objects reported as checked.
QStringList checkedNames(QWidget* window);

// The names and descriptions a screen reader gives of the objects of `window`.
QStringList accessibleTexts(QWidget* window);

// Every text on show in `window`: its title, the texts, titles, hints and items of its
// visible controls, as a person reads them (accelerator marks and rich text taken out). The
// rows of lists of files and folders are the user's names and are left out.
QStringList visibleTexts(QWidget* window);

// The texts of `texts` that hold Latin letters once the allowed ones are taken out: the
// product's name, picture format names and patterns, sizes in KB and MB, paths, web and mail
// addresses, and the texts in `allowed`.
QStringList untranslated(const QStringList& texts, const QStringList& allowed = {});

// Opens each of the program's windows in turn on the fixture's running main window, as the
// program opens them, and hands it to `visit` shown, under a name for messages: the
// controller, the tray menu and its submenus, about, alert, image manager, add folder,
// catalog options, the add dialog, and the options once for each tab.
void forEachWindow(MainWindowFixture& fixture, const std::function<void(const QString& name, QWidget& window)>& visit);

} // namespace windowwalk
