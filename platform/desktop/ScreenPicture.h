#pragma once

#include "platform/desktop/WallpaperPosition.h"

#include <QImage>
#include <QSize>
#include <QString>

// The screen-sized picture a desktop that does no drawing of its own (the bare X root
// window) shows for a wallpaper file and position code: centred in its own size on black
// (cut off on both sides where larger), tiled from the top-left corner, or stretched to the
// screen. Only what the screen shows is decoded, so a huge photo costs no more than the
// screen. A null image when the file cannot be read.
QImage composeScreenPicture(const QString& path, const QSize& screen, WallpaperPosition position);
