#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

// A timer ticking on the thread that made it (every 100 ms unless told), keeping the longest
// time between two ticks (or since the last): how long that thread's event loop did not answer.
class TickWatch {
public:
    explicit TickWatch(int intervalMs = 100)
    {
        m_tick.setInterval(intervalMs);
        QObject::connect(
            &m_tick, &QTimer::timeout, [this] { m_largestGap = std::max(m_largestGap, m_clock.restart()); });
        m_clock.start();
        m_tick.start();
    }

    qint64 largestGapMs() const { return std::max(m_largestGap, m_clock.elapsed()); }

private:
    QTimer m_tick;
    QElapsedTimer m_clock;
    qint64 m_largestGap = 0;
};
