#pragma once

#include "platform/desktop/WallpaperPosition.h"

#include <QString>
#include <QStringList>

class TConfig;

// The current catalog's effective wallpaper options.
struct TWpOptions {
    WallpaperPosition WPPosition = wallpaperPositionFromCode(-1); // -1: not computed yet
    int WPSize = -1; // 0 original size, 1 fit to the screen
    bool UseBkgImg = true;
    QString bkgImg; // catalog id + "_bkg.jpg" when the catalog's own options ask for it
};

// A source of the current catalog's pictures: the list, the current position (kept in the
// setting CurrentIndex, never in memory) and the rotation steps.
class TPicFile {
public:
    explicit TPicFile(TConfig& config);
    virtual ~TPicFile();
    TPicFile(const TPicFile&) = delete;
    TPicFile& operator=(const TPicFile&) = delete;

    virtual const QStringList& LoadPicList() = 0;
    virtual void setPicList(const QStringList& list) = 0;
    virtual const QStringList& CurrentPicList() const = 0;
    virtual void DeleteWallpaper(int index);
    virtual void UpdatePicList() = 0;
    // Recomputes the current catalog's effective options.
    virtual void UpdateWpOptions() = 0;

    const QStringList& PicList() const { return FPicList; }
    // The stored position clamped to the list: -1 for an empty list or a stored -1.
    int ItemIndex() const;
    // Stored as given, without any check.
    void setItemIndex(int value);
    void Next();
    void previous();
    void DeleteCurrWallpaper();
    const TWpOptions& WpOptions() const { return FWpOptions; }

protected:
    TConfig& config() const { return m_config; }

    QStringList FPicList;
    TWpOptions FWpOptions;

private:
    void step(int direction);
    int randomIndex() const;

    TConfig& m_config;
};
