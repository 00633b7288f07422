#pragma once

#include <QObject>
#include <QString>

#include <memory>

// Desktops cache a wallpaper by its name and ignore the same path set again, so each change
// is handed over under a fresh name: a copy (a hard link where it can be) named with a
// counter, in a cache folder of ours, written atomically (AtomicFile), so the desktop never
// reads half a copy from a full disk. The copy the desktop showed before is removed a few seconds after the next one
// was accepted, once the desktop has read the new file.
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
    // The desktop took `freshPath`: the one it showed before goes after the delay.
    void accepted(const QString& freshPath);
    // The desktop refused `freshPath`: it goes now, the one shown stays.
    void refused(const QString& freshPath);

private:
    int nextNumber();
    void removeStaleCopies(const QString& keep1, const QString& keep2) const;

    QString m_folder;
    int m_removalDelayMs;
    int m_lastNumber = -1;
    QString m_shown;
    std::unique_ptr<QObject> m_timerContext;
};
