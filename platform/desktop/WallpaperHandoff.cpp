#include "platform/desktop/WallpaperHandoff.h"

#include "base/AtomicFile.h"
#include "base/Product.h"
#include "decode/BmpRows.h"
#include "decode/PictureFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTimer>

#include <unistd.h>

namespace {

const QString kPrefix = QStringLiteral("wallpaper-");

QString defaultCacheFolder()
{
    QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cacheHome.isEmpty())
        cacheHome = QDir::homePath() + QStringLiteral("/.cache");
    return cacheHome + QLatin1Char('/') + product::kFolder + QStringLiteral("/desktop");
}

const QRegularExpression& copyNamePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^wallpaper-(\\d+)\\.[A-Za-z0-9]+$"));
    return pattern;
}

// The format a picture of `format` is rewritten in; none when it goes over as it is. Every
// desktop reads JPEG and PNG; the other formats taken need readers not every desktop has
// (GNOME's needs an extra loader for WebP), so they go over as a PNG of what the program shows.
const char* rewriteFormat(std::optional<picturefiles::Format> format, WallpaperHandoff::Bitmaps bitmaps)
{
    using picturefiles::Format;
    if (!format || *format == Format::Jpeg || *format == Format::Png)
        return nullptr;
    if (*format == Format::Bmp)
        return bitmaps == WallpaperHandoff::Bitmaps::AsPng ? "PNG" : "BMP";
    return "PNG";
}

// Writes the picture in the given format, without alpha when asked; a PNG with quick
// compression, as the file lives for one change. A bitmap becomes a bitmap a slice of rows at
// a time: a canvas spanning several screens is never held whole.
bool writeRewritten(const QString& source, const QString& target, const char* format, bool opaque, QString* error)
{
    if (opaque && qstrcmp(format, "BMP") == 0 && bmprows::Reader(source).isOpen())
        return bmprows::copyAsOpaque(source, target, error);
    // Read by its content alone: the name may say another format.
    QFile input(source);
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    QImage image = input.open(QIODevice::ReadOnly) ? reader.read() : QImage();
    if (image.isNull()) {
        *error = source + QStringLiteral(" cannot be read");
        return false;
    }
    if (opaque && image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    AtomicFile file(target);
    QImageWriter writer(&file, format);
    writer.setQuality(qstrcmp(format, "PNG") == 0 ? 80 : -1);
    if (!file.open() || !writer.write(image) || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

// A hard link costs no room; across file systems the bytes are copied.
bool linkOrCopy(const QString& source, const QString& target, QString* error)
{
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read ") + source + QStringLiteral(": ") + input.errorString();
        return false;
    }
    return writeFileAtomically(target, input.readAll(), error);
}

} // namespace

WallpaperHandoff::WallpaperHandoff(QString cacheFolder, int removalDelayMs)
    : m_folder(cacheFolder.isEmpty() ? defaultCacheFolder() : std::move(cacheFolder))
    , m_removalDelayMs(removalDelayMs)
    , m_timerContext(std::make_unique<QObject>())
{
}

WallpaperHandoff::~WallpaperHandoff() = default;

int WallpaperHandoff::nextNumber()
{
    // Continue after the highest number on disk: the copy the desktop shows from an earlier
    // run is still there, and its name must not come back.
    if (m_lastNumber < 0) {
        m_lastNumber = 0;
        const QStringList names = QDir(m_folder).entryList(QDir::Files);
        for (const QString& name : names) {
            const auto match = copyNamePattern().match(name);
            if (match.hasMatch() && match.captured(1).toInt() > m_lastNumber) {
                m_lastNumber = match.captured(1).toInt();
                // The newest copy is the one the desktop shows: it goes like any previous one.
                m_shown = { QDir(m_folder).filePath(name) };
            }
        }
    }
    return ++m_lastNumber;
}

QString WallpaperHandoff::freshPath(const QString& suffix)
{
    QString kept = suffix.toLower();
    if (kept.isEmpty() || !copyNamePattern().match(kPrefix + QStringLiteral("0.") + kept).hasMatch())
        kept = QStringLiteral("img");
    if (!QDir().mkpath(m_folder))
        return QString();
    return QDir(m_folder).filePath(kPrefix + QString::number(nextNumber()) + QLatin1Char('.') + kept);
}

QString WallpaperHandoff::prepare(const QString& finalPath, Bitmaps bitmaps, QString* reason)
{
    QString unasked;
    QString* error = reason ? reason : &unasked;
    if (!QDir().mkpath(m_folder)) {
        *error = QStringLiteral("Cannot create the folder ") + m_folder;
        return QString();
    }
    if (!QFileInfo(finalPath).isFile()) {
        *error = finalPath + QStringLiteral(" does not exist");
        return QString();
    }
    const std::optional<picturefiles::Format> format = picturefiles::fileFormat(finalPath);
    const char* rewriteAs = rewriteFormat(format, bitmaps);
    const QString target = freshPath(rewriteAs ? QString::fromLatin1(rewriteAs) : QFileInfo(finalPath).suffix());
    const bool written = rewriteAs
        ? writeRewritten(finalPath, target, rewriteAs, format == picturefiles::Format::Bmp, error)
        : linkOrCopy(finalPath, target, error);
    return written ? target : QString();
}

void WallpaperHandoff::accepted(const QStringList& freshPaths)
{
    const QStringList previous = m_shown;
    m_shown = freshPaths;
    // Copies older than the previous ones (left by an earlier run) go at once.
    removeStaleCopies(freshPaths + previous);
    QStringList going;
    for (const QString& path : previous) {
        if (!freshPaths.contains(path))
            going << path;
    }
    if (going.isEmpty())
        return;
    QTimer::singleShot(m_removalDelayMs, m_timerContext.get(), [going] {
        for (const QString& path : going)
            QFile::remove(path);
    });
}

void WallpaperHandoff::refused(const QStringList& freshPaths)
{
    for (const QString& path : freshPaths) {
        if (!m_shown.contains(path))
            QFile::remove(path);
    }
}

void WallpaperHandoff::removeStaleCopies(const QStringList& keep) const
{
    const QDir folder(m_folder);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (keep.contains(path))
            continue;
        // Temporary files of a copy that a crash cut short start with ".wallpaper-".
        if (copyNamePattern().match(name).hasMatch() || name.startsWith(QLatin1Char('.') + kPrefix))
            QFile::remove(path);
    }
}
