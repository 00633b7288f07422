#pragma once

class QWidget;

// Where the program's windows open: in the middle of their owner's window when that is on
// screen, else in the middle of the free area of the screen (the owner's, or the primary one).
void centerWindow(QWidget* window);
// Places `window` so the first time it is shown, before it reaches the screen.
void centerWhenFirstShown(QWidget* window);

// Shows a window, or brings it to the front with the keyboard focus when it is open already.
void showInFront(QWidget* window);
