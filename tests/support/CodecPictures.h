#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <optional>
#include <vector>

// Picture files of the kinds Qt cannot write, made with libjpeg and libpng themselves.
namespace codecpictures {

// A CMYK JPEG of `image`, its inks stored inverted as Adobe's programs write them.
QByteArray cmykJpeg(const QImage& image);

struct Rgb16 {
    quint16 red, green, blue;
};
// A 16-bit RGB PNG of `pixels` (row by row), with `transparent` marked as the transparent
// colour by a tRNS chunk when given; Adam7-interlaced when asked.
QByteArray rgb16Png(QSize size, const std::vector<Rgb16>& pixels, std::optional<Rgb16> transparent, bool interlaced);

} // namespace codecpictures
