#pragma once

#include "engine/PictureEdit.h"
#include "engine/WallpaperComposer.h"
#include "platform/desktop/DesktopScreens.h"
#include "settings/ScreensMode.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <optional>

class DesktopBackend;

// An edit of a picture file, done on the worker just before the change that follows it, so
// that it never races the worker reading the same file.
struct PictureEditJob {
    QString path;
    PictureEdit edit;
};

// What one screen is to show.
struct ScreenJob {
    DesktopScreen screen;
    QString picture;
};

// One change as plain values: the worker never sees the settings or the library.
struct ChangeRequest {
    QList<PictureEditJob> edits; // done first, in order
    // The primary screen's picture and the options; its output is "Wallpaper.bmp", and the
    // other screens' bitmaps go beside it as "Wallpaper-<connector>.bmp".
    CompositionRequest composition;
    // Every screen, the primary first; with one (or none known) the change is the one of a
    // single screen.
    QList<ScreenJob> screens;
    ScreensMode screensMode = ScreensMode::SamePicture;
    bool jpegAsBitmap = false; // the old systems: a JPEG is handed over as a converted BMP
    bool announce = true; // the change event follows this change
};

// What became of one change, delivered on the thread that asked for it.
struct ChangeOutcome {
    QStringList hints; // in the order they arose: edits, composing, the desktop
    QStringList edited; // the picture files rewritten by the change's edits
    bool made = false; // false when the picture file was missing: nothing was handed over
    bool accepted = false; // the desktop took `applied`
    QString applied; // the primary screen's file, or the picture spanning all screens
    WallpaperPosition position = WallpaperPosition::Centre;
    bool announce = true;
};

// Runs the wallpaper changes on a worker thread of its own, so that decoding, composing,
// writing the bitmap and waiting for a desktop tool never hold the menus. One change runs
// at a time; those asked for meanwhile collapse into the newest (their edits all stay).
// Outcomes come back in order through the event loop of the thread that made this object.
// Several screens are composed one after the other, each at its own size, so that a change
// holds one screen's bitmap at a time.
class WallpaperChanger {
public:
    using Delivery = std::function<void(const ChangeOutcome&)>;

    WallpaperChanger(std::unique_ptr<DesktopBackend> desktop, Delivery deliver);
    // Finishes as finish() does; nothing is delivered.
    ~WallpaperChanger();
    WallpaperChanger(const WallpaperChanger&) = delete;
    WallpaperChanger& operator=(const WallpaperChanger&) = delete;

    void request(ChangeRequest request);
    // The desktop's name and whether it is asked afterwards what it shows.
    const QString& desktopName() const { return m_desktopName; }
    bool desktopReadsBack() const { return m_desktopReadsBack; }
    // Blocks until every change asked for is made and delivered.
    void waitForIdle();
    // Waits for a running change and returns its outcome undelivered; a waiting one is made
    // too when it carries edits, and dropped otherwise. No change is taken after this. For
    // closing the program.
    std::optional<ChangeOutcome> finish();

private:
    void start(ChangeRequest request);
    void workLoop();
    ChangeOutcome make(const ChangeRequest& request);
    // The screens' bitmaps when they differ; the primary's path is first.
    DesktopWallpaper composeScreens(const ChangeRequest& request, ChangeOutcome& outcome, QStringList& written);
    std::optional<ChangeOutcome> takeDone(bool wait);
    void collect();
    void advance(const ChangeOutcome& done);

    std::unique_ptr<DesktopBackend> m_desktop;
    QString m_desktopName;
    bool m_desktopReadsBack = false;
    WallpaperComposer m_composer;
    Delivery m_deliver;
    ChangeOutcome* m_making = nullptr; // the worker's current outcome, for the desktop's hints

    // The asking thread's side.
    QObject m_receiver;
    bool m_running = false;
    bool m_finished = false;
    std::optional<ChangeRequest> m_pending;

    // Shared with the worker, under m_mutex.
    QMutex m_mutex;
    QWaitCondition m_wake;
    std::optional<ChangeRequest> m_job;
    std::optional<ChangeOutcome> m_done;
    bool m_stopping = false;

    std::unique_ptr<QThread> m_thread;
};
