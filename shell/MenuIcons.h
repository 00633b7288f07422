#pragma once

#include <QIcon>

// The main window's image list: the tray menu's 14 icons by their number.
enum class MenuIcon : int {
    Previous = 0,
    Next = 1,
    ImageManager = 2,
    Options = 3,
    About = 4,
    Exit = 5,
    ShowController = 6,
    HomePage = 7,
    RotateCW = 8,
    RotateCCW = 9,
    FlipHorizontal = 10,
    FlipVertical = 11,
    EditImage = 12,
    Help = 13,
};
inline constexpr int kMenuIconCount = 14;

// Makes the pictures compiled into the window library reachable (once per process).
void InitUiResources();

QIcon menuIcon(MenuIcon icon);
// Glyphs that only the controller uses.
QIcon removeGlyph();
QIcon hideGlyph();
QIcon menuGlyph();
QIcon applicationIcon();
// The controller's background picture.
QImage controllerPicture();
