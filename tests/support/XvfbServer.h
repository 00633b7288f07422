#pragma once

#include <QProcess>
#include <QSize>
#include <QString>

// A real X server for one test suite: Xvfb on a display it picks itself, kept from resetting
// when its last client leaves (so a root pixmap stays), gone with the object.
class XvfbServer {
public:
    explicit XvfbServer(const QSize& screen);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when the server did not start.
    QString display() const { return m_display; }

    // Starts a window manager (xfwm4) on the server and waits until it manages the screen, so
    // that windows get frames, focus and stacking as on a desktop. False when none could run.
    bool startWindowManager();

private:
    QProcess m_process;
    QString m_display;
    QProcess m_windowManager;
};
