#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// Desktops cache a wallpaper by its name and ignore the same path set again, so each change
// is handed over under a fresh name: a copy (a hard link where it can be) named with a
// counter, in a cache folder of ours, written atomically (AtomicFile), so the desktop never
// reads half a copy from a full disk. The copies the desktop showed before are removed a few
// seconds after the next ones were accepted, once the desktop has read the new files.
//
// A BMP is rewritten without its alpha channel: the composed BMP leaves untouched pixels
// transparent, which the desktops' readers (gdk-pixbuf, Qt) honour and the desktop it was
// made for ignores (they are black there). Desktops that read BMP get a 24-bit BMP (quick
// to write); the others a PNG. A GIF, WebP or TIFF goes over as a PNG: not every desktop reads
// them. JPEG and PNG go as they are.
class WallpaperHandoff {
public:
    // How a BMP reaches the desktop.
    enum class Bitmaps { AsOpaqueBmp, AsPng };

    // cacheFolder empty: $XDG_CACHE_HOME (else ~/.cache) + "/Quorly/Wallpaper Tessaly/desktop".
    explicit WallpaperHandoff(QString cacheFolder = QString(), int removalDelayMs = 5000);
    ~WallpaperHandoff();
    WallpaperHandoff(WallpaperHandoff&&) noexcept = default;
    WallpaperHandoff& operator=(WallpaperHandoff&&) noexcept = default;

    QString cacheFolder() const { return m_folder; }

    // A fresh file with the picture of `finalPath`; empty, with the reason in `error` when
    // given, when none could be written.
    QString prepare(const QString& finalPath, Bitmaps bitmaps, QString* error = nullptr);
    // A fresh name in the cache folder with that suffix, for a picture written there directly;
    // empty when the folder cannot be made.
    QString freshPath(const QString& suffix);
    // The desktop took the fresh files (one per screen where each has its own): the ones it
    // showed before go after the delay.
    void accepted(const QStringList& freshPaths);
    void accepted(const QString& freshPath) { accepted(QStringList { freshPath }); }
    // The desktop refused them: they go now, the ones shown stay.
    void refused(const QStringList& freshPaths);
    void refused(const QString& freshPath) { refused(QStringList { freshPath }); }

private:
    int nextNumber();
    void removeStaleCopies(const QStringList& keep) const;

    QString m_folder;
    int m_removalDelayMs;
    int m_lastNumber = -1;
    QStringList m_shown;
    std::unique_ptr<QObject> m_timerContext;
};
