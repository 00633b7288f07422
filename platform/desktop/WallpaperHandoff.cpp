#include "platform/desktop/WallpaperHandoff.h"

#include "platform/base/Product.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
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

bool isBmp(const QString& path)
{
    return QImageReader::imageFormat(path) == "bmp";
}

// Writes the picture without alpha in the given format; a PNG with quick compression, as the
// file lives for one change.
bool writeOpaque(const QString& source, const QString& target, const char* format)
{
    QImage image(source);
    if (image.isNull())
        return false;
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    return image.save(target, format, qstrcmp(format, "PNG") == 0 ? 80 : -1);
}

bool linkOrCopy(const QString& source, const QString& target)
{
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    return QFile::copy(source, target);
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
                m_shown = QDir(m_folder).filePath(name);
            }
        }
    }
    return ++m_lastNumber;
}

QString WallpaperHandoff::prepare(const QString& finalPath, Bitmaps bitmaps)
{
    if (!QDir().mkpath(m_folder) || !QFileInfo(finalPath).isFile())
        return QString();
    const char* rewriteAs = !isBmp(finalPath) ? nullptr : bitmaps == Bitmaps::AsPng ? "PNG" : "BMP";
    QString suffix = rewriteAs ? QString::fromLatin1(rewriteAs).toLower() : QFileInfo(finalPath).suffix().toLower();
    if (suffix.isEmpty() || !copyNamePattern().match(kPrefix + QStringLiteral("0.") + suffix).hasMatch())
        suffix = QStringLiteral("img");
    const QString target = QDir(m_folder).filePath(kPrefix + QString::number(nextNumber()) + QLatin1Char('.') + suffix);
    const QString temporary
        = QDir(m_folder).filePath(QLatin1Char('.') + QFileInfo(target).fileName() + QStringLiteral(".part"));
    QFile::remove(temporary);
    const bool written = rewriteAs ? writeOpaque(finalPath, temporary, rewriteAs) : linkOrCopy(finalPath, temporary);
    if (!written || !QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        return QString();
    }
    return target;
}

void WallpaperHandoff::accepted(const QString& freshPath)
{
    const QString previous = m_shown;
    m_shown = freshPath;
    // Copies older than the previous one (left by an earlier run) go at once.
    removeStaleCopies(freshPath, previous);
    if (previous.isEmpty() || previous == freshPath)
        return;
    QTimer::singleShot(m_removalDelayMs, m_timerContext.get(), [previous] { QFile::remove(previous); });
}

void WallpaperHandoff::refused(const QString& freshPath)
{
    if (freshPath != m_shown)
        QFile::remove(freshPath);
}

void WallpaperHandoff::removeStaleCopies(const QString& keep1, const QString& keep2) const
{
    const QDir folder(m_folder);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (path == keep1 || path == keep2)
            continue;
        if (copyNamePattern().match(name).hasMatch()
            || (name.startsWith(QLatin1Char('.')) && name.endsWith(QStringLiteral(".part"))))
            QFile::remove(path);
    }
}
