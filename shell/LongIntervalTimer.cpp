#include "shell/LongIntervalTimer.h"

#include "platform/SleepWatcher.h"

#include <QAbstractEventDispatcher>
#include <QDateTime>

#include <algorithm>

LongIntervalTimer::LongIntervalTimer(QObject* parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_step.setSingleShot(true);
    m_step.setTimerType(Qt::CoarseTimer);
    connect(&m_step, &QTimer::timeout, this, &LongIntervalTimer::check);
    // Reading the clock costs next to nothing, so every wake of the loop looks.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread()))
        connect(loop, &QAbstractEventDispatcher::awake, this, &LongIntervalTimer::check);
}

void LongIntervalTimer::setInterval(qint64 milliseconds)
{
    m_interval = std::max<qint64>(0, milliseconds);
    if (m_enabled)
        setEnabled(true);
}

void LongIntervalTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setDeadline(running() ? m_clock() + m_interval : -1);
}

void LongIntervalTimer::startUntil(qint64 deadline)
{
    m_enabled = true;
    if (!running()) {
        setDeadline(-1);
        return;
    }
    // A deadline further away than a whole interval is of a longer interval, or of a clock
    // put back since.
    setDeadline(std::min(deadline, m_clock() + m_interval));
}

qint64 LongIntervalTimer::remaining() const
{
    if (!running())
        return -1;
    return std::clamp<qint64>(m_deadline - m_clock(), 0, m_interval);
}

void LongIntervalTimer::setDeadline(qint64 deadline)
{
    const bool changed = deadline != m_deadline;
    m_deadline = deadline;
    waitForDeadline();
    if (changed)
        emit deadlineChanged(deadline);
}

void LongIntervalTimer::waitForDeadline()
{
    if (!running()) {
        m_step.stop();
        return;
    }
    m_step.start(int(std::clamp<qint64>(m_deadline - m_clock(), 0, m_maxStep)));
}

void LongIntervalTimer::check()
{
    if (!running())
        return;
    const qint64 now = m_clock();
    if (now < m_deadline) {
        if (m_deadline - now > m_interval)
            setDeadline(now + m_interval); // the clock was put back
        else if (!m_step.isActive())
            waitForDeadline();
        return;
    }
    // The next deadline first: a check from inside the handler's own loop finds it ahead.
    setDeadline(now + m_interval);
    emit timeout();
}

void LongIntervalTimer::watchResume(SleepWatcher* watcher)
{
    if (watcher)
        connect(watcher, &SleepWatcher::resumed, this, &LongIntervalTimer::check);
}
