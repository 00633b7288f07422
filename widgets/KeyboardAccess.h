#pragma once

#include <QList>

#include <functional>

class QLabel;
class QToolBar;
class QWidget;

// What lets a person reach every command of a window with the keyboard alone.
namespace keyboardaccess {

// Shift+F10 opens the focused control's context menu, as the Menu key does (Qt turns only the
// Menu key into a context menu request). For the whole application; once is enough.
void openContextMenusOnShiftF10();

// Puts a toolbar's buttons into the Tab order: a toolbar's buttons take no focus of their own.
// A click still leaves the focus where it was, on the list the command acts on.
void focusableToolBar(QToolBar* toolBar);

// Tab goes through `controls` in this order.
void tabOrder(const QList<QWidget*>& controls);

// A label that acts as a link: a click, or Enter or Space while it has the focus, runs
// `activate`. It joins the Tab order and shows in the selection's colours while it has the focus.
void makeLinkLabel(QLabel* label, std::function<void()> activate);

} // namespace keyboardaccess
