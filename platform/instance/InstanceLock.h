#pragma once

#include <QString>

// The per-user instance lock: an exclusive flock on a file, taken once and held until the
// object is destroyed or the process ends (the kernel drops it with the process, so a
// killed instance never leaves a lock behind). The descriptor is closed on exec, so a
// program we start (the updater) never inherits the lock.
class InstanceLock {
public:
    enum class Result {
        Acquired, // this process is the instance
        AlreadyRunning, // another process holds the lock
        Unavailable, // the lock file could not be opened
    };

    explicit InstanceLock(const QString& lockFile);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once, without waiting.
    Result tryAcquire();
    bool isHeld() const { return m_held; }
    const QString& fileName() const { return m_fileName; }

private:
    QString m_fileName;
    int m_fd = -1;
    bool m_held = false;
};
