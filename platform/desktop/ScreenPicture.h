#pragma once

#include "platform/desktop/DesktopScreens.h"
#include "platform/desktop/WallpaperPosition.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

// The screen-sized picture a desktop that does no drawing of its own (the bare X root
// window) shows for a wallpaper file and position code: centred in its own size on black
// (cut off on both sides where larger), tiled from the top-left corner, or stretched to the
// screen. Only what the screen shows is decoded, so a huge photo costs no more than the
// screen. A null image when the file cannot be read.
QImage composeScreenPicture(const QString& path, const QSize& screen, WallpaperPosition position);

// Receives the rows top..top+count-1 of a screen's picture: opaque 32-bit pixels
// (QImage::Format_RGB32 in memory), each `stride` bytes after the one before. False stops.
using ScreenRows = std::function<bool(int top, int count, const uchar* rows, qsizetype stride)>;

// Hands what `screen` shows, at the size of its geometry, to `take` a slice of rows at a time:
// a bitmap made for the screen is streamed from its file without ever being held whole,
// anything else is composed as composeScreenPicture does. False when the picture could not
// be read (or `take` stopped).
bool screenPictureRows(const ScreenWallpaper& screen, const ScreenRows& take);
