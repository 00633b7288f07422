#pragma once

#include <QDBusConnection>
#include <QObject>

#include <memory>

// Tells when the machine has woken from suspend: logind announces it on the system bus with
// PrepareForSleep(false). Without a system bus (or without logind) nothing is told, and the
// wall-clock checks of the change timer stand alone.
class SleepWatcher : public QObject {
    Q_OBJECT
public:
    // Listens on `bus`; tests give a private bus of their own.
    explicit SleepWatcher(const QDBusConnection& bus, QObject* parent = nullptr);
    // The running system's bus; nullptr when there is none.
    static std::unique_ptr<SleepWatcher> onSystemBus();

    bool isListening() const { return m_listening; }

signals:
    void resumed();

private slots:
    void prepareForSleep(bool start);

private:
    bool m_listening = false;
};
