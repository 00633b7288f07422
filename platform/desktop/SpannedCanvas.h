#pragma once

#include "platform/desktop/DesktopScreens.h"

#include <QString>

// One opaque 24-bit bitmap of the screens' bounding box with each screen's picture at its
// place (black in the gaps between screens), for a desktop that spans one picture over all
// its screens. Written a screen and a slice of rows at a time, and atomically. False, with
// the reason, when a picture could not be read or the file written.
bool writeSpannedCanvas(const DesktopWallpaper& wallpaper, const QString& target, QString* error = nullptr);
