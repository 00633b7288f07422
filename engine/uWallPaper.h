#pragma once

#include "engine/WallpaperChanger.h"
#include "library/CatalogController.h"
#include "library/uLocalSQLitePicFile.h"

#include <QSize>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class DesktopBackend;

// What the engine asks of the machine it runs on; tests and the benchmark set their own.
struct TWallPaperEnvironment {
    // The primary screen's size in device pixels; an empty size when there is no screen.
    std::function<QSize()> screenSize;
    // The old systems whose desktop reads only BMP files: JPEG pictures are converted first.
    bool legacyOs = false;

    static TWallPaperEnvironment fromSystem();
};

// The primary screen's size in device pixels (empty without a screen).
QSize primaryScreenSize();

// The wallpaper engine: the one object through which the wallpaper changes. It owns the
// library's catalogs with the picture-list source of the catalog in use, moves through it at
// once, and shows the current picture again whenever the catalogs say it changed; the picture
// is composed and handed to the desktop on a worker, and the hints and the change event follow
// through the event loop.
class TWallPaper {
public:
    using TShowhintInfo = std::function<void(const QString& Msg)>;
    using TChangeWallpaperEvent = std::function<void(TWallPaper* Sender)>;

    // desktop: where the result goes; nullptr picks the running session's backend.
    // dftCatalogName and photoCatalogName: the names the two catalogs of an empty library get.
    TWallPaper(const QString& dftCatalogName, const QString& photoCatalogName, const QSqlDatabase& conn,
        TConfig& config, std::unique_ptr<DesktopBackend> desktop = nullptr,
        TWallPaperEnvironment environment = TWallPaperEnvironment::fromSystem());
    ~TWallPaper();
    TWallPaper(const TWallPaper&) = delete;
    TWallPaper& operator=(const TWallPaper&) = delete;

    void Next();
    void previous();
    // Removes the current picture from its catalog (the file stays) and moves on. What was
    // removed, for an undo.
    RemovedPictures DeleteCurrentPicture();
    // The current picture's full path; empty when there is none.
    QString CurrentPicFileName() const;

    // Asks for the current picture to be composed as the options say and the desktop pointed
    // at the result. A change asked for while one runs replaces any other that waits.
    void ChangeWallpaper();
    // Returns once every change asked for is made and its hints and event are delivered.
    void waitForIdle();

    // Edits of the current picture file, followed by a change of the wallpaper; both are
    // made on the worker, in the order asked.
    void RotateCW();
    void RotateCCW();
    void FlipX();
    void FlipY();

    void setOnShowHintInfo(TShowhintInfo handler) { FOnShowhintInfo = std::move(handler); }
    void setOnChangeWallpaper(TChangeWallpaperEvent handler) { FOnChangeWallpaper = std::move(handler); }

    // The catalogs, through which every change of the library goes.
    CatalogController& catalogs() { return *FCatalogs; }
    TSQLitePicFile& picFile() { return FCatalogs->rotation(); }

    // The program folder's composed wallpaper.
    QString composedWallpaperPath() const;
    // The background tiled under a centred picture: the catalog's own when it exists, else
    // the global one.
    QString backgroundPicturePath(const QString& catalogId) const;

private:
    void showHint(const QString& text) const;
    void editCurrentPicture(PictureEdit edit);
    // The path is read once per change: with a big catalog, reading it is a query.
    void requestChange(const QString& picture, QList<PictureEditJob> edits);
    void changeMade(const ChangeOutcome& outcome);

    std::unique_ptr<CatalogController> FCatalogs;
    TShowhintInfo FOnShowhintInfo;
    QString FdftCatalogName;
    TChangeWallpaperEvent FOnChangeWallpaper;

    TConfig& m_config;
    TWallPaperEnvironment m_environment;
    // Last, so that its worker stops before anything it reports to goes.
    WallpaperChanger m_changer;
};
