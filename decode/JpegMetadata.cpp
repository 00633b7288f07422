/*
 * Finds the EXIF and ICC segments of a JPEG held in memory, copies them out or puts others in
 * their place, and checks that the picture data ends properly. headerSegments() walks the markers
 * and yields offsets into the byte array; the functions that take a whole JPEG start from it and
 * treat a failed walk as no metadata, an incomplete file or a reason to return the input
 * unchanged. The two orientation functions take a single cut-out segment and share
 * findOrientation().
 */
#include "decode/JpegMetadata.h"

#include <QtEndian>

#include <optional>

namespace jpegmeta {

namespace {

    constexpr uchar kApp0 = 0xE0;
    constexpr uchar kApp1 = 0xE1;
    constexpr uchar kApp2 = 0xE2;
    constexpr uchar kStartOfScan = 0xDA;
    constexpr uchar kEndOfImage = 0xD9;
    constexpr quint16 kOrientationTag = 0x0112;
    constexpr quint16 kTypeShort = 3;

    const QByteArray kExifId("Exif\0\0", 6);
    const QByteArray kIccId("ICC_PROFILE\0", 12);
    const QByteArray kJfifId("JFIF\0", 5);

    struct Segment {
        qsizetype start; // the 0xFF of its marker
        qsizetype end; // one past its last byte
        uchar marker;
    };

    // The segments in front of the first scan; nothing when `jpeg` does not start like a JPEG
    // or a length runs past the end.
    std::optional<QList<Segment>> headerSegments(const QByteArray& jpeg)
    {
        if (jpeg.size() < 4 || uchar(jpeg[0]) != 0xFF || uchar(jpeg[1]) != 0xD8)
            return std::nullopt;
        QList<Segment> segments;
        qsizetype at = 2;
        while (at + 1 < jpeg.size()) {
            if (uchar(jpeg[at]) != 0xFF)
                return std::nullopt;
            qsizetype markerAt = at;
            while (markerAt + 1 < jpeg.size() && uchar(jpeg[markerAt + 1]) == 0xFF) // fill bytes
                ++markerAt;
            if (markerAt + 1 >= jpeg.size())
                return std::nullopt;
            const uchar marker = uchar(jpeg[markerAt + 1]);
            // Reaching one of these markers is the only way the walk succeeds; data that runs out
            // earlier gives nothing.
            if (marker == kStartOfScan || marker == kEndOfImage)
                return segments;
            if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // markers without a length
                at = markerAt + 2;
                continue;
            }
            if (markerAt + 3 >= jpeg.size())
                return std::nullopt;
            // The length counts its own two bytes but not the marker, so a marker at 2 with length
            // 16 ends at 2 + 2 + 16 = 20, and a length below 2 cannot be valid.
            const qsizetype length = qFromBigEndian<quint16>(jpeg.constData() + markerAt + 2);
            const qsizetype end = markerAt + 2 + length;
            if (length < 2 || end > jpeg.size())
                return std::nullopt;
            segments.append(Segment { at, end, marker });
            at = end;
        }
        return std::nullopt;
    }

    bool hasId(const QByteArray& jpeg, const Segment& segment, const QByteArray& id)
    {
        const qsizetype payloadAt = segment.start + 4;
        // The size is tested first so that a short segment is not compared with bytes of the one
        // after it.
        return segment.end - payloadAt >= id.size() && jpeg.mid(payloadAt, id.size()) == id;
    }

    bool isMetadata(const QByteArray& jpeg, const Segment& segment)
    {
        return (segment.marker == kApp1 && hasId(jpeg, segment, kExifId))
            || (segment.marker == kApp2 && hasId(jpeg, segment, kIccId));
    }

    // Where the orientation entry's value sits in an EXIF segment, and the TIFF byte order.
    struct OrientationEntry {
        qsizetype valueAt;
        bool bigEndian;
    };

    std::optional<OrientationEntry> findOrientation(const QByteArray& segment)
    {
        const qsizetype tiffAt = 4 + kExifId.size();
        // The eight bytes are the TIFF header: byte order, magic number and the offset of the
        // first directory.
        if (segment.size() < tiffAt + 8 || segment.mid(4, kExifId.size()) != kExifId)
            return std::nullopt;
        const char* tiff = segment.constData() + tiffAt;
        const qsizetype tiffSize = segment.size() - tiffAt;
        bool bigEndian;
        if (tiff[0] == 'I' && tiff[1] == 'I')
            bigEndian = false;
        else if (tiff[0] == 'M' && tiff[1] == 'M')
            bigEndian = true;
        else
            return std::nullopt;
        auto read16 = [&](qsizetype at) {
            return bigEndian ? qFromBigEndian<quint16>(tiff + at) : qFromLittleEndian<quint16>(tiff + at);
        };
        auto read32 = [&](qsizetype at) {
            return bigEndian ? qFromBigEndian<quint32>(tiff + at) : qFromLittleEndian<quint32>(tiff + at);
        };
        // Offsets in TIFF data count from the byte order mark, not from the start of the segment.
        // One below 8 would point back into the header, and the entry count itself needs two
        // bytes.
        const qsizetype ifdAt = read32(4);
        if (ifdAt < 8 || ifdAt + 2 > tiffSize)
            return std::nullopt;
        const int entries = read16(ifdAt);
        for (int i = 0; i < entries; ++i) {
            // An entry takes 12 bytes: tag, type, count and value. With the directory at 8, the
            // second entry starts at 8 + 2 + 12 = 22 and its value at 30, which is 40 from the
            // start of the segment.
            const qsizetype entryAt = ifdAt + 2 + qsizetype(i) * 12;
            if (entryAt + 12 > tiffSize)
                return std::nullopt;
            if (read16(entryAt) == kOrientationTag) {
                if (read16(entryAt + 2) != kTypeShort)
                    return std::nullopt;
                return OrientationEntry { tiffAt + entryAt + 8, bigEndian };
            }
        }
        return std::nullopt;
    }

} // namespace

QList<QByteArray> metadataSegments(const QByteArray& jpeg)
{
    QList<QByteArray> found;
    const auto segments = headerSegments(jpeg);
    if (!segments)
        return found;
    for (const Segment& segment : *segments) {
        if (isMetadata(jpeg, segment))
            found.append(jpeg.mid(segment.start, segment.end - segment.start));
    }
    return found;
}

bool isComplete(const QByteArray& jpeg)
{
    const auto segments = headerSegments(jpeg);
    if (!segments)
        return false;
    // Header segments are skipped because an EXIF thumbnail, itself a JPEG, can hold an end marker
    // of its own.
    const qsizetype scanAt = segments->isEmpty() ? 2 : segments->last().end;
    // Inside the scan data a 0xFF byte is always followed by 0x00 or a restart marker, so the
    // first FF D9 after the scan marker is the end of the image.
    return jpeg.indexOf(QByteArray("\xFF\xD9", 2), scanAt) >= 0;
}

int orientation(const QByteArray& segment)
{
    const auto entry = findOrientation(segment);
    if (!entry)
        return 0;
    const char* value = segment.constData() + entry->valueAt;
    return entry->bigEndian ? qFromBigEndian<quint16>(value) : qFromLittleEndian<quint16>(value);
}

void resetOrientation(QByteArray& segment)
{
    const auto entry = findOrientation(segment);
    if (!entry)
        return;
    // data() detaches the array, so copies that shared its bytes keep the old value. The size does
    // not change, which leaves the segment's length field correct.
    char* value = segment.data() + entry->valueAt;
    if (entry->bigEndian)
        qToBigEndian<quint16>(1, value);
    else
        qToLittleEndian<quint16>(1, value);
}

QByteArray withMetadata(const QByteArray& jpeg, const QList<QByteArray>& segments)
{
    const auto own = headerSegments(jpeg);
    if (!own)
        return jpeg;
    QByteArray result = jpeg.left(2);
    // Everything in front of copiedUpTo has been copied or deliberately dropped. With a JFIF
    // header ending at 20 and an EXIF segment from 20 to 120, the loop moves it to 120 and the
    // final append copies the rest.
    qsizetype copiedUpTo = 2;
    qsizetype first = 0;
    // A JFIF header must stay the first segment.
    if (!own->isEmpty() && own->first().marker == kApp0 && hasId(jpeg, own->first(), kJfifId)) {
        result.append(jpeg.mid(copiedUpTo, own->first().end - copiedUpTo));
        copiedUpTo = own->first().end;
        first = 1;
    }
    for (const QByteArray& added : segments)
        result.append(added);
    for (qsizetype i = first; i < own->size(); ++i) {
        const Segment& segment = own->at(i);
        if (!isMetadata(jpeg, segment))
            continue;
        result.append(jpeg.mid(copiedUpTo, segment.start - copiedUpTo));
        copiedUpTo = segment.end;
    }
    result.append(jpeg.mid(copiedUpTo));
    return result;
}

} // namespace jpegmeta
