/*
 * Runs a private X server as a child process and, on request, a window manager on it. The
 * constructor blocks until the server has reported its display number, has died or has run out of
 * time, and the outcome is kept in m_display. startWindowManager() depends on that string: it
 * refuses to run while it is empty and otherwise hands it to xfwm4 and xprop as DISPLAY. The
 * destructor ends the window manager before the server it is a client of.
 */
#include "tests/support/XvfbServer.h"

#include <QElapsedTimer>

XvfbServer::XvfbServer(const QSize& screen)
{
    // Xvfb picks a free display itself and writes its number to the descriptor we name.
    m_process.setProgram(QStringLiteral("Xvfb"));
    m_process.setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset") });
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return;
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    // The number can arrive in pieces, so only the newline proves it complete: "9" may still
    // become "99". A server that exits ends the wait early.
    while (!number.endsWith('\n') && clock.elapsed() < 15000 && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        number += m_process.readAllStandardOutput();
    }
    // "99\n" becomes ":99"; without the newline m_display stays empty, which is how callers see
    // the failure.
    if (number.endsWith('\n'))
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

bool XvfbServer::startWindowManager()
{
    if (m_display.isEmpty())
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // No compositor: nothing on Xvfb to composite with, and windows show at once.
    m_windowManager.start(QStringLiteral("xfwm4"), { QStringLiteral("--compositor=off") });
    if (!m_windowManager.waitForStarted(5000))
        return false;
    // A window manager announces itself on the root window once it manages the screen.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 15000 && m_windowManager.state() == QProcess::Running) {
        QProcess property;
        property.setProcessEnvironment(environment);
        property.start(
            QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
        property.waitForFinished(5000);
        // While the property is not set, xprop prints a message without "window id", so the text
        // and not the exit status decides.
        if (property.readAllStandardOutput().contains("window id"))
            return true;
        // This is the pause between two tries; it ends early if the window manager exits, and the
        // loop condition then gives up.
        m_windowManager.waitForFinished(200);
    }
    return false;
}

XvfbServer::~XvfbServer()
{
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(5000))
            m_windowManager.kill();
        m_windowManager.waitForFinished(2000);
    }
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    // After a kill the process still has to be waited for, or QProcess would be destroyed while it
    // counts as running.
    m_process.waitForFinished(2000);
}
