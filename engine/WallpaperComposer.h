#pragma once

#include "platform/desktop/WallpaperPosition.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>

class PictureDecoder;

// What the desktop should show for one picture with one set of options.
struct CompositionRequest {
    QString picture;
    WallpaperPosition position = WallpaperPosition::Centre;
    int sizeCode = 0; // 0 original size, 1 fit
    QString background; // tiled under a centred picture; empty leaves the blank space black
    QSize screen; // the size of the whole wallpaper: a screen, or the box around all of them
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
    // Draws the part `part` (in the wallpaper's own coordinates) of the wallpaper the request
    // describes, as the desktop would show it there, and writes it as a bitmap of the part's
    // size: always a bitmap, for one screen of several or for its part of one picture spanning
    // them all. Centred and fitted as compose() does, tiled from the wallpaper's top-left
    // corner, or stretched over the whole wallpaper; only the part is decoded. A background
    // that cannot be used leaves the blank space black; a picture that cannot be read leaves
    // the part without it. appliedPath is the picture itself when the bitmap could not be
    // written.
    CompositionResult composePart(const CompositionRequest& request, const QRect& part);
    // The bitmap the last composePart() drew, until the next composition.
    const QImage& lastPart() const { return m_canvas; }
    // Gives back the memory of the bitmaps kept beyond the size of a common screen, so that a
    // change over several large screens holds one screen's bitmap at a time, and none after.
    void releaseLarge();

private:
    bool loadTile(const QString& background);
    // The background (or black) over `region` of the canvas, whose top-left corner is `origin`
    // in the wallpaper: the tiles start at the wallpaper's top-left corner.
    void paintBackground(const QRegion& region, bool tiled, QPoint origin = QPoint(0, 0));
    // Draws the picture centred at `drawSize` over the background; false when the background
    // cannot be used (nothing is drawn then). `pictureShown`: whether the picture is on it.
    bool paintCentred(
        const CompositionRequest& request, PictureDecoder& picture, QSize drawSize, QPoint origin, bool& pictureShown);

    QImage m_canvas;
    QImage m_tile;
    QImage m_picture;
};
