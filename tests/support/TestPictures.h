#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Real picture files for the engine tests, made on the spot and kept small.
namespace testpictures {

QImage solid(QSize size, QColor colour);
// Top half `top`, bottom half `bottom`: tells upright from turned.
QImage halves(QSize size, QColor top, QColor bottom);
// A picture whose every pixel differs from its neighbours: shows any lost or moved pixel.
QImage pattern(QSize size);

// Writes `image` in `format` ("png", "jpeg", "bmp") to `path` (folders created).
QString write(const QString& path, const QImage& image, const char* format, int quality = 95);
// The picture with a text of its own, written into the file (a JPEG comment, a PNG text
// chunk): two pictures of the same pixels and other labels are different files, not copies.
QImage labelled(QImage image, const QString& label);

// An APP1 EXIF segment with just an orientation tag.
QByteArray exifSegment(int orientation, bool bigEndian = false);
// An APP2 segment holding the sRGB profile.
QByteArray iccSegment();
// A JPEG of `image` with those two segments.
QString writeJpegWithMetadata(const QString& path, const QImage& image, int orientation);

// A PNG with a valid header claiming `size` (Adam7-interlaced when asked) and next to no
// picture data.
QByteArray pngHeaderOnly(QSize size, bool interlaced = false);
// A valid PNG whose picture data chunk has one byte changed (its CRC no longer matches).
QByteArray pngWithBrokenChunk(const QImage& image);

// The pixel of a BMP file at (x, y) as the file stores it: blue, green, red, alpha.
struct BmpPixel {
    int blue, green, red, alpha;
};
BmpPixel bmpPixel(const QByteArray& bmp, int x, int y);
// The colour (alpha left out) at (x, y) of the BMP file at `path`.
QColor bmpColorAt(const QString& path, int x, int y);

// An animated GIF of `size`: one frame of each colour, in order, looping. Qt writes no GIF;
// the picture data is stored without compression.
QByteArray animatedGif(QSize size, const QList<QColor>& frames);
// An animated WebP of `size`: one lossless frame of each colour, in order, looping. Qt writes
// single pictures only; its frames are wrapped here.
QByteArray animatedWebP(QSize size, const QList<QColor>& frames);

// Colour distance small enough for JPEG round trips.
bool near(QColor a, QColor b, int tolerance = 40);

} // namespace testpictures
