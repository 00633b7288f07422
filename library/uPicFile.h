#pragma once

#include "platform/desktop/WallpaperPosition.h"
#include "settings/ScreensMode.h"

#include <QString>
#include <QStringList>

#include <optional>

class TConfig;

// The current catalog's effective wallpaper options.
struct TWpOptions {
    WallpaperPosition WPPosition = wallpaperPositionFromCode(-1); // -1: not computed yet
    int WPSize = -1; // 0 original size, 1 fit to the screen
    bool UseBkgImg = true;
    QString bkgImg; // catalog id + "_bkg.jpg" when the catalog's own options ask for it
    ScreensMode Screens = ScreensMode::SamePicture; // how several screens are used
};

// A source of the current catalog's pictures: the list, the current position (kept in the
// setting CurrentIndex, never in memory) and the rotation steps. The list is counted when it
// loads; a path is read when its position is asked for. In order, a step moves to the next or
// the previous position; in random order the source decides where a step goes.
class TPicFile {
public:
    explicit TPicFile(TConfig& config);
    virtual ~TPicFile();
    TPicFile(const TPicFile&) = delete;
    TPicFile& operator=(const TPicFile&) = delete;

    virtual void LoadPicList() = 0;
    virtual int count() const = 0;
    // The path at `index`; empty outside the list.
    virtual QString pathAt(int index) const = 0;
    // The whole list, read when asked for (for the windows that show it; the rotation never
    // needs it).
    virtual QStringList CurrentPicList() const = 0;
    virtual void DeleteWallpaper(int index) = 0;
    virtual void UpdatePicList() = 0;
    // Recomputes the current catalog's effective options.
    virtual void UpdateWpOptions() = 0;

    // The stored position clamped to the list: -1 for an empty list or a stored -1.
    int ItemIndex() const;
    // Stored as given, without any check.
    void setItemIndex(int value);
    void Next();
    void previous();
    void DeleteCurrWallpaper();
    // The path at ItemIndex; empty when there is no current picture.
    QString CurrentPicFileName() const;
    const TWpOptions& WpOptions() const { return FWpOptions; }

protected:
    TConfig& config() const { return m_config; }
    // The stored position was set: the current picture is whatever it now names.
    virtual void currentMoved() { }
    // A step in random order: the position to move to, or nothing to stay.
    virtual std::optional<int> randomStep(int direction) = 0;
    // A step in order has made the picture at the stored position current.
    virtual void movedInOrder() { }

    TWpOptions FWpOptions;

private:
    void step(int direction);

    TConfig& m_config;
};
