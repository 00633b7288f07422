#pragma once

#include "platform/desktop/DesktopBackend.h"

// For a session without a desktop (a server, a test run): applies nothing and always
// succeeds, so the engine's record of the applied wallpaper is all there is.
class HeadlessBackend final : public DesktopBackend {
public:
    HeadlessBackend() = default;
    QString name() const override { return QStringLiteral("headless"); }
    bool readsBack() const override { return false; }

    bool applyWallpaper(const DesktopWallpaper&) override { return true; }
};
