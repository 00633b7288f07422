#pragma once

#include <QString>

// Root reads and writes any file whatever its mode bits. While this object lives, the calling
// thread works without that override (CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH leave its
// effective set), so a file at mode 0200 is as unreadable to it as to a normal user. The
// capabilities come back when it ends. isActive() is false, with the reason in failure(),
// when the kernel refused the change.
class NoFileAccessOverride {
public:
    NoFileAccessOverride();
    ~NoFileAccessOverride();
    NoFileAccessOverride(const NoFileAccessOverride&) = delete;
    NoFileAccessOverride& operator=(const NoFileAccessOverride&) = delete;

    bool isActive() const { return m_active; }
    const QString& failure() const { return m_failure; }

private:
    bool m_active = false;
    QString m_failure;
};

// For a child process started as root (QProcess::setChildProcessModifier): the program it
// runs gets no file access override, even as root. Async-signal-safe; false on failure.
bool dropFileAccessOverrideForExec();
