#pragma once

#include "library/PictureSizes.h"

#include <QList>
#include <QStringList>

class TSQLitePicFile;

// Each screen its own picture, taken from the rotation of the catalog in use.
namespace screenpictures {

// The pictures for screens of these shapes, in the order the screens are given (left to
// right), each screen taking one step of the rotation (Next): the picture the step lands on
// when it fits the screen's shape, otherwise the nearest one after it in the catalog's order
// that does, to which the position then moves. A screen whose shape the catalog has no
// picture of takes the one the step landed on. No two screens get one picture, nor one of
// `keepApart` (the pictures other screens show), while the catalog has enough pictures. The
// position ends on the last screen's picture, so it moves by the number of screens. Empty for
// an empty catalog. A change reads at most PictureSizes::kHeaderReadsPerChange headers.
QStringList next(TSQLitePicFile& rotation, PictureSizes& sizes, const QList<PictureShape>& screens,
    const QStringList& keepApart = {});

// The pictures the screens showed before the last next(): the position goes back by two
// rounds of screens, then moves on by one as next() does.
QStringList previous(TSQLitePicFile& rotation, PictureSizes& sizes, const QList<PictureShape>& screens);

} // namespace screenpictures
