#pragma once

#include "engine/ScreenLayout.h"
#include "engine/WallpaperChanger.h"
#include "library/CatalogController.h"
#include "library/uLocalSQLitePicFile.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

class DesktopBackend;

// What the engine asks of the machine it runs on; tests and the benchmark set their own.
struct TWallPaperEnvironment {
    // The screens in physical pixels, the primary first; empty when there is none.
    std::function<QList<DesktopScreen>()> screens;
    // The old systems whose desktop reads only BMP files: JPEG pictures are converted first.
    bool legacyOs = false;
    // Monitors added, removed, rotated or rescaled get a new composition (through Qt's
    // screen signals).
    bool followScreens = false;

    static TWallPaperEnvironment fromSystem();
};

// The wallpaper engine: the one object through which the wallpaper changes. It owns the
// library's catalogs with the picture-list source of the catalog in use, moves through it at
// once, and shows the current picture again whenever the catalogs say it changed; the picture
// is composed and handed to the desktop on a worker, and the hints and the change event follow
// through the event loop.
//
// With several screens the catalog's options say how they are used (ScreensMode): the same
// picture composed for each screen's size, each screen its own picture (the catalog's position
// then moves by one step a screen), or one picture over all of them. A change of the screens
// themselves composes the pictures shown again, without moving the position.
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

    // Every screen moves on (or back).
    void Next();
    void previous();
    // Only the screen of that name moves on, where each screen shows its own picture; where
    // they share one, every screen does. A name no screen has changes nothing but a hint.
    void nextOnScreen(const QString& screenName);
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

    // How several screens are used now (the catalog's own choice, or the setting's).
    ScreensMode screensMode() const;
    // Each screen, left to right, with the picture it shows (or is about to).
    QList<std::pair<QString, QString>> screenPictures() const;
    // The desktop's name and whether it is asked afterwards what it shows.
    const QString& desktopName() const { return m_changer.desktopName(); }
    bool desktopReadsBack() const { return m_changer.desktopReadsBack(); }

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
    // Every screen one step on (or back): one step of the rotation, or one a screen where each
    // shows its own picture.
    void step(bool forward);
    void editCurrentPicture(PictureEdit edit);
    // The path is read once per change: with a big catalog, reading it is a query.
    // announce: the change event follows (not for a change of the screens alone).
    void requestChange(const QString& picture, QList<PictureEditJob> edits, bool announce = true);
    // The screens that show their own pictures, left to right; empty where they share one.
    QList<DesktopScreen> screensWithOwnPictures() const;
    // The pictures each screen got, by screen name, for the catalog in use.
    void rememberScreenPictures(const QList<DesktopScreen>& screens, const QStringList& pictures);
    void changeMade(const ChangeOutcome& outcome);

    std::unique_ptr<CatalogController> FCatalogs;
    TShowhintInfo FOnShowhintInfo;
    QString FdftCatalogName;
    TChangeWallpaperEvent FOnChangeWallpaper;

    TConfig& m_config;
    TWallPaperEnvironment m_environment;
    // Where each screen shows its own picture: the picture of each screen, by name, and the
    // catalog they came from.
    QHash<QString, QString> m_screenPictures;
    QString m_screenPicturesCatalog;
    std::unique_ptr<ScreenWatcher> m_screenWatcher;
    // Last, so that its worker stops before anything it reports to goes.
    WallpaperChanger m_changer;
};
