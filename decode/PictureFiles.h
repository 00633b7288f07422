#pragma once

#include "decode/PictureHeader.h"

#include <QByteArrayView>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Which files are pictures, in one place for every way a picture comes in: the file dialogs,
// a drop, the folder scan, "--add", the file managers' entries and the picture information.
//
// JPEG and PNG (our own decoders) and BMP are always taken; GIF, WebP and TIFF when Qt has a
// reader for them on this machine. An animated GIF or WebP shows its first frame, a TIFF its
// first page. Left out on purpose: SVG (a drawing without a size of its own, and a document
// that may pull in other files), the icon formats ICO, CUR and ICNS (a set of small sizes to
// pick from), the netpbm, XBM and XPM formats (icons and tool output, no one's photos), WBMP
// and TGA (no mark in their first bytes to tell them by) and MNG (animation only).
namespace picturefiles {

enum class Format { Jpeg, Png, Bmp, Gif, WebP, Tiff };

// How many first bytes the content test looks at.
constexpr qsizetype kContentBytes = 12;

// The formats taken on this machine, in the order they are offered.
QList<Format> formats();
// "JPEG", "PNG", ...: for messages.
QString name(Format format);

// The suffixes of the formats taken, lower case without the dot: "jpg", "jpeg", "jpe", "png"...
QStringList suffixes();
// The same as patterns: "*.jpg", "*.jpeg", ...
QStringList namePatterns();
// The MIME types of the formats taken: "image/jpeg", "image/png", ...
QStringList mimeTypes();
// A file dialog's filter: every picture first, under `allCaption`, then one filter a format,
// under the caption `caption` gives it (without one, its English caption):
// "All (*.jpg *.jpeg *.jpe *.png ...);;JPEG Image File (*.jpg *.jpeg *.jpe);;...".
QString dialogFilter(
    const QString& allCaption = QStringLiteral("All"), const std::function<QString(Format)>& caption = {});

// The name alone, no file opened: for walks over thousands of entries. Any letter case; a
// folder with such a name passes too.
bool isPictureName(const QString& path);

// The format the first bytes of a file show (at least kContentBytes of them when the file is
// that long), if it is one taken on this machine. The content decides, not the name: a PNG
// saved as "x.jpg" is a PNG, and drawn as one.
std::optional<Format> contentFormat(QByteArrayView firstBytes);
std::optional<Format> fileFormat(const QString& path);

// The name and the content: a file (not a folder) with a picture's name whose first bytes are
// a format taken here, not necessarily the one its name says.
bool isPictureFile(const QString& path);

// A picture's upright size from its file: the header alone for JPEG, PNG and BMP, Qt's reader
// (through the file at `path`) for the other formats taken. An empty size when the file holds
// none of them, or its header is broken.
QSize uprightSize(const pictureheader::ReadAt& readAt, const QString& path);
QSize uprightSize(const QString& path);

} // namespace picturefiles
