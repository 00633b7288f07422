#pragma once

#include "platform/desktop/WallpaperPosition.h"

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QString>

// What the desktop should show for one picture with one set of options.
struct CompositionRequest {
    QString picture;
    WallpaperPosition position = WallpaperPosition::Centre;
    int sizeCode = 0; // 0 original size, 1 fit
    QString background; // tiled under a centred picture; empty leaves the blank space black
    QSize screen;
    QString output; // where a composed bitmap is written
};

struct CompositionResult {
    QString appliedPath; // the composed bitmap, or the picture file itself
    bool pictureReadable = true; // false when the picture could not be decoded (it counts as 0 x 0)
    QString writeError; // why the composed bitmap could not be written (the picture is then applied)
};

// Composes the wallpaper bitmap: a centred picture that leaves part of the screen bare is
// drawn over the tiled background on a screen-sized canvas; a tiled picture that had to
// shrink is written at its new size; everything else goes to the desktop as it is. The
// picture is decoded straight onto the canvas at its drawn size. The canvas, the tile and the
// shrunk picture are kept between changes so that their memory is reused.
class WallpaperComposer {
public:
    CompositionResult compose(const CompositionRequest& request);

private:
    bool loadTile(const QString& background);
    void paintBackground(const QRegion& region, bool tiled);

    QImage m_canvas;
    QImage m_tile;
    QImage m_picture;
};
