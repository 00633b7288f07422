#pragma once

#include <QObject>
#include <QTimer>

// A repeating timer whose interval may exceed what QTimer holds (an int of milliseconds, about
// 24.8 days): a long interval is waited out in steps, and `timeout` fires once per whole
// interval. An interval of 0 never fires. Stopping and starting again begins a full interval.
class LongIntervalTimer : public QObject {
    Q_OBJECT
public:
    explicit LongIntervalTimer(QObject* parent = nullptr);

    void setInterval(qint64 milliseconds);
    qint64 interval() const { return m_interval; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Milliseconds left in the interval now running; -1 when not running.
    qint64 remaining() const;

    // Longest single wait; tests shorten it to see the chaining.
    void setMaxStep(int milliseconds) { m_maxStep = milliseconds; }

signals:
    void timeout();

private:
    void restart();
    void stepEnded();

    QTimer m_step;
    qint64 m_interval = 0;
    qint64 m_left = 0;
    bool m_enabled = false;
    int m_maxStep = 24 * 60 * 60 * 1000;
};
