#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

class SleepWatcher;

// The change timer. The next change is a deadline on the wall clock, so time spent in suspend
// counts: the timer fires when the deadline has passed, looked at whenever the event loop
// wakes, when the machine reports its waking (SleepWatcher) and at the end of each wait (a
// wait counts on a clock that stops in suspend, so it only keeps the timer from sleeping past
// the deadline when nothing else wakes it). However long the deadline has passed, the timer
// fires once, and the next deadline counts a full interval from then: no burst after a
// suspend, nor after the system clock jumps ahead; a clock put back moves a deadline that is
// then more than an interval away to one interval from now. Milliseconds since 1970 UTC, so a
// change of time zone changes nothing. An interval of 0 never fires; any interval QTimer
// cannot hold (more than about 24.8 days) is waited out in steps. Stopping and starting again
// begins a full interval.
class LongIntervalTimer : public QObject {
    Q_OBJECT
public:
    // Milliseconds since 1970 UTC.
    using Clock = std::function<qint64()>;

    explicit LongIntervalTimer(QObject* parent = nullptr);

    void setInterval(qint64 milliseconds);
    qint64 interval() const { return m_interval; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Enabled with a deadline kept from before (the program's last run); one already passed
    // fires at the next check.
    void startUntil(qint64 deadline);
    // The time of the next firing on the clock; -1 when not running.
    qint64 deadline() const { return running() ? m_deadline : -1; }
    // Milliseconds left until the deadline; -1 when not running.
    qint64 remaining() const;

    // The time on the timer's clock.
    qint64 now() const { return m_clock(); }
    // Looks at the clock: fires once when the deadline has passed.
    void check();
    // Checks at once whenever the machine reports waking from suspend.
    void watchResume(SleepWatcher* watcher);

    // Longest single wait; tests shorten it to see the chaining.
    void setMaxStep(int milliseconds) { m_maxStep = milliseconds; }
    // Tests set a clock of their own.
    void setClock(Clock clock) { m_clock = std::move(clock); }

signals:
    void timeout();
    // A new deadline was set (-1: none), for whoever keeps it.
    void deadlineChanged(qint64 deadline);

private:
    bool running() const { return m_enabled && m_interval > 0; }
    void setDeadline(qint64 deadline);
    void waitForDeadline();

    QTimer m_step;
    Clock m_clock;
    qint64 m_interval = 0;
    qint64 m_deadline = -1;
    bool m_enabled = false;
    int m_maxStep = 24 * 60 * 60 * 1000;
};
