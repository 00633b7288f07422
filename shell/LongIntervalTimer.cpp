#include "shell/LongIntervalTimer.h"

#include <algorithm>

LongIntervalTimer::LongIntervalTimer(QObject* parent)
    : QObject(parent)
{
    m_step.setSingleShot(true);
    m_step.setTimerType(Qt::CoarseTimer);
    connect(&m_step, &QTimer::timeout, this, &LongIntervalTimer::stepEnded);
}

void LongIntervalTimer::setInterval(qint64 milliseconds)
{
    m_interval = std::max<qint64>(0, milliseconds);
    if (m_enabled)
        restart();
}

void LongIntervalTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        restart();
    else
        m_step.stop();
}

qint64 LongIntervalTimer::remaining() const
{
    if (!m_step.isActive())
        return -1;
    // A coarse timer may report a little more than it will wait.
    return std::min(m_interval, m_left + m_step.remainingTime());
}

void LongIntervalTimer::restart()
{
    m_step.stop();
    if (m_interval == 0)
        return;
    m_left = m_interval;
    stepEnded();
}

void LongIntervalTimer::stepEnded()
{
    if (m_left == 0) {
        // The whole interval has passed: fire, and begin the next one unless the handler
        // stopped or restarted us.
        m_left = m_interval;
        emit timeout();
        if (!m_enabled || m_step.isActive())
            return;
    }
    const qint64 now = std::min<qint64>(m_left, m_maxStep);
    m_left -= now;
    m_step.start(static_cast<int>(now));
}
