#include "decode/PictureFiles.h"

#include "decode/PictureDecoder.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

#include <array>

namespace picturefiles {
namespace {

    struct Kind {
        Format format;
        const char* name;
        // Qt's name for its reader when it comes as a plugin that may be missing; none for the
        // formats always read: ours, and BMP, which Qt's own library reads.
        const char* qtReader;
        const char* caption;
        const char* mimeType;
        std::initializer_list<const char*> suffixes;
        bool (*marks)(QByteArrayView firstBytes);
    };

    const std::array<Kind, 6> kKinds = { {
        { Format::Jpeg, "JPEG", nullptr, "JPEG Image File", "image/jpeg", { "jpg", "jpeg", "jpe" },
            [](QByteArrayView b) { return b.startsWith("\xFF\xD8\xFF"); } },
        { Format::Png, "PNG", nullptr, "PNG Image File", "image/png", { "png" },
            [](QByteArrayView b) { return b.startsWith(QByteArrayView("\x89PNG\r\n\x1A\n", 8)); } },
        { Format::Bmp, "BMP", nullptr, "Bitmaps", "image/bmp", { "bmp" },
            [](QByteArrayView b) { return b.startsWith("BM"); } },
        { Format::Gif, "GIF", "gif", "GIF Image File", "image/gif", { "gif" },
            [](QByteArrayView b) { return b.startsWith("GIF87a") || b.startsWith("GIF89a"); } },
        { Format::WebP, "WebP", "webp", "WebP Image File", "image/webp", { "webp" },
            [](QByteArrayView b) { return b.startsWith("RIFF") && b.size() >= 12 && b.sliced(8, 4) == "WEBP"; } },
        // Classic TIFF and BigTIFF, in either byte order.
        { Format::Tiff, "TIFF", "tiff", "TIFF Image File", "image/tiff", { "tif", "tiff" },
            [](QByteArrayView b) {
                return b.startsWith(QByteArrayView("II*\0", 4)) || b.startsWith(QByteArrayView("MM\0*", 4))
                    || b.startsWith(QByteArrayView("II+\0", 4)) || b.startsWith(QByteArrayView("MM\0+", 4));
            } },
    } };

    // Whether the format is read here. Qt's list of readers is asked once, and only about a
    // format read by a plugin: "--add photo.jpg" does not wait for the plugins to be listed.
    bool taken(const Kind& kind)
    {
        if (!kind.qtReader)
            return true;
        static const QList<QByteArray> readers = QImageReader::supportedImageFormats();
        return readers.contains(kind.qtReader);
    }

    const Kind& kindOf(Format format)
    {
        for (const Kind& kind : kKinds) {
            if (kind.format == format)
                return kind;
        }
        Q_UNREACHABLE();
    }

    QString patternsOf(const Kind& kind)
    {
        QStringList patterns;
        for (const char* suffix : kind.suffixes)
            patterns.append(QStringLiteral("*.") + QLatin1String(suffix));
        return patterns.join(QLatin1Char(' '));
    }

} // namespace

QList<Format> formats()
{
    QList<Format> result;
    for (const Kind& kind : kKinds) {
        if (taken(kind))
            result.append(kind.format);
    }
    return result;
}

QString name(Format format)
{
    return QLatin1String(kindOf(format).name);
}

QStringList suffixes()
{
    QStringList result;
    for (const Kind& kind : kKinds) {
        if (!taken(kind))
            continue;
        for (const char* suffix : kind.suffixes)
            result.append(QLatin1String(suffix));
    }
    return result;
}

QStringList namePatterns()
{
    QStringList result;
    for (const QString& suffix : suffixes())
        result.append(QStringLiteral("*.") + suffix);
    return result;
}

QStringList mimeTypes()
{
    QStringList result;
    for (const Kind& kind : kKinds) {
        if (taken(kind))
            result.append(QLatin1String(kind.mimeType));
    }
    return result;
}

QString dialogFilter(const QString& allCaption, const std::function<QString(Format)>& caption)
{
    QStringList filters { allCaption + QStringLiteral(" (") + namePatterns().join(QLatin1Char(' '))
        + QLatin1Char(')') };
    for (const Kind& kind : kKinds) {
        if (taken(kind))
            filters.append((caption ? caption(kind.format) : QLatin1String(kind.caption)) + QStringLiteral(" (")
                + patternsOf(kind) + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

bool isPictureName(const QString& path)
{
    // Compared in place: the scan asks this of every entry of a tree.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QStringView suffix = QStringView(path).sliced(dot + 1);
    for (const Kind& kind : kKinds) {
        for (const char* known : kind.suffixes) {
            if (suffix.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
                return taken(kind);
        }
    }
    return false;
}

std::optional<Format> contentFormat(QByteArrayView firstBytes)
{
    for (const Kind& kind : kKinds) {
        if (kind.marks(firstBytes))
            return taken(kind) ? std::optional(kind.format) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<Format> fileFormat(const QString& path)
{
    // Only a plain file: opening a pipe for reading would wait for a writer.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return contentFormat(QByteArrayView(file.read(kContentBytes)));
}

bool isPictureFile(const QString& path)
{
    return isPictureName(path) && fileFormat(path).has_value();
}

QSize uprightSize(const pictureheader::ReadAt& readAt, const QString& path)
{
    if (const std::optional<QSize> header = pictureheader::uprightSize(readAt))
        return header->isValid() ? *header : QSize();
    char firstBytes[kContentBytes];
    const qint64 read = readAt(0, firstBytes, kContentBytes);
    const std::optional<Format> format = read > 0 ? contentFormat(QByteArrayView(firstBytes, read)) : std::nullopt;
    if (!format)
        return QSize();
    // A GIF's size is its logical screen's, in the bytes just read; Qt's reader would walk every
    // frame of an animation to tell it.
    if (*format == Format::Gif) {
        if (read < 10)
            return QSize();
        const QSize screen(qFromLittleEndian<quint16>(firstBytes + 6), qFromLittleEndian<quint16>(firstBytes + 8));
        return screen.isEmpty() ? QSize() : screen;
    }
    const QSize size = PictureDecoder(path).uprightSize();
    return size.isValid() ? size : QSize();
}

QSize uprightSize(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return QSize();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QSize();
    return uprightSize([&file](qint64 offset, char* into,
                           qint64 length) { return file.seek(offset) ? file.read(into, length) : qint64(-1); },
        path);
}

} // namespace picturefiles
