#pragma once

#include "engine/WallpaperComposer.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPictures.h"

// The composition that shows most of a decode: `picture` centred on `screen` over a green
// background tile, the bitmap written to the home's program folder.
inline CompositionRequest centredOverGreen(const TempHome& home, const QString& picture, QSize screen, int sizeCode = 0)
{
    CompositionRequest request;
    request.picture = picture;
    request.position = WallpaperPosition::Centre;
    request.sizeCode = sizeCode;
    request.background = testpictures::write(
        home.appPath() + QStringLiteral("images/bg.png"), testpictures::solid({ 8, 8 }, Qt::green), "png");
    request.screen = screen;
    request.output = home.appPath() + QStringLiteral("Wallpaper.bmp");
    return request;
}
