#pragma once

#include <QProcess>
#include <QString>

// A real window manager (xfwm4) on an X server of the tests, as a person's desktop has one:
// it decorates, stacks and focuses the windows. Gone with the object.
class WindowManager {
public:
    explicit WindowManager(const QString& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // True once it manages the screen.
    bool isRunning() const { return m_running; }

private:
    QProcess m_process;
    bool m_running = false;
};
