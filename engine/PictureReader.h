#pragma once

#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// Reads a picture the way the user sees it: upright, as its EXIF orientation says. The size
// comes from the header alone; decoding asks the codec for the drawn size directly (JPEG
// then scales in the DCT, which is both faster and far smaller than a full decode) and, for
// a picture larger than the screen drawn at its own size, only for the part on the screen.
class PictureReader {
public:
    explicit PictureReader(const QString& path);
    // Reads from a device the caller keeps open (a picture already in memory).
    explicit PictureReader(QIODevice* device);
    PictureReader(const PictureReader&) = delete;
    PictureReader& operator=(const PictureReader&) = delete;

    // Upright size from the header; an empty size when the file is no readable picture.
    QSize uprightSize() const { return m_upright; }

    // Decodes the picture drawn at `drawSize` (upright), of which only `visible` (in the drawn
    // picture's coordinates) is needed. `into` receives at least that part, possibly at a
    // somewhat larger scale (a JPEG comes at the codec's own scale, up to twice the drawn
    // size, and is shrunk while it is drawn); its memory is reused when the size allows. The
    // result is the rectangle of the drawn picture that `into` covers. Nothing when the
    // picture could not be decoded.
    std::optional<QRect> read(QImage& into, QSize drawSize, QRect visible);

    // The whole picture at its own size, for edits; allows pictures up to `limitMegabytes`.
    bool readWhole(QImage& into, int limitMegabytes);

    QString errorString() const { return m_reader.errorString(); }

private:
    void readHeader();

    QImageReader m_reader;
    QSize m_stored;
    QSize m_upright;
    QImageIOHandler::Transformations m_transformation = QImageIOHandler::TransformationNone;
};
