#pragma once

class QWidget;

// Puts a window in the middle of the primary screen's free area, where the program's dialogs
// open.
void centerOnScreen(QWidget* window);

// Shows a window, or brings it to the front with the keyboard focus when it is open already.
void showInFront(QWidget* window);
