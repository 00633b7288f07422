#pragma once

#include "platform/desktop/DesktopBackend.h"

// The backend of a session without a desktop (a server, a test run): nothing is touched;
// the engine's record of the applied wallpaper is all there is.
class FileBackend final : public DesktopBackend {
public:
    FileBackend() = default;
    QString name() const override { return QStringLiteral("file"); }

    bool apply(const QString&, WallpaperPosition) override { return true; }
};
