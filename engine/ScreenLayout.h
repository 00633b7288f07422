#pragma once

#include "platform/desktop/DesktopScreens.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QScreen;

// The screens as the wallpaper needs them: each one's connector name, its place in the
// virtual desktop and its size in physical pixels. Qt gives a screen's top-left corner in
// physical pixels and its size in scaled ones; the physical size is the scaled one times the
// device pixel ratio, rounded to the nearest pixel as Qt and the desktops round it (a
// 3840 x 2160 screen at 1.5 is 2560 x 1440 scaled and 3840 x 2160 again). On X11 the server's
// own place of each monitor is taken, exact at any scale.
namespace screenlayout {

// The screens Qt knows, the primary first, then the others left to right; empty without a
// GUI application.
QList<DesktopScreen> fromQt();

// The order in which the screens take their pictures: left to right, then top to bottom.
QList<DesktopScreen> leftToRight(QList<DesktopScreen> screens);

// A connector name as it may stand in a file name ("DP-1" stays, a '/' becomes '_').
QString fileNamePart(const QString& screenName);

} // namespace screenlayout

// Tells when the screens change: a monitor added or removed, rotated, moved or rescaled. The
// signals of one change come in bursts (a rotation moves the screens beside it too), so they
// are gathered for a moment, and only a layout that differs from the one before is told.
class ScreenWatcher : public QObject {
    Q_OBJECT
public:
    // How long a burst of screen signals is gathered.
    static constexpr int kSettleMs = 400;

    ScreenWatcher(
        std::function<QList<DesktopScreen>()> screens, std::function<void()> changed, QObject* parent = nullptr);

private:
    void watch(QScreen* screen);
    void settle();

    std::function<QList<DesktopScreen>()> m_screens;
    std::function<void()> m_changed;
    QList<DesktopScreen> m_last;
    QTimer m_settle;
};
