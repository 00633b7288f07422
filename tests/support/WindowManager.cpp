/*
 * Starts xfwm4 on the given display and blocks until the root window shows that a manager has
 * taken over. managed() asks through a separate xprop process with its own DISPLAY, so this
 * process's environment is untouched. The outcome is kept in m_running and not refreshed later.
 */
#include "tests/support/WindowManager.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

namespace {

// A window manager announces itself on the root window.
bool managed(const QString& display)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK") });
    probe.waitForFinished(5000);
    // If xprop is missing, fails or takes over 5 s, the text is not found and the display counts
    // as unmanaged.
    return probe.readAllStandardOutput().contains("window id");
}

} // namespace

WindowManager::WindowManager(const QString& display)
{
    if (display.isEmpty())
        return;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(
        QStringLiteral("xfwm4"), { QStringLiteral("--compositor=off"), QStringLiteral("--sm-client-disable") });
    if (!m_process.waitForStarted(5000))
        return;
    const QDeadlineTimer deadline(10000);
    // The probe comes first, so m_running holds the latest answer when the loop ends. It also
    // stops once xfwm4 has exited, rather than waiting out the 10 s.
    while (!(m_running = managed(display)) && !deadline.hasExpired() && m_process.state() == QProcess::Running)
        QThread::msleep(100);
}

WindowManager::~WindowManager()
{
    // A polite request first, then a kill after 5 s; the last wait collects the killed process. If
    // nothing was started, the waits return at once.
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}
