#pragma once

#include <QString>
#include <QTemporaryDir>

// A tiny tmpfs of our own for one test, so that a full or read-only disk is real: writes
// fail with ENOSPC or EROFS exactly as on a full or read-only partition. Mounting needs
// root; isMounted() is false otherwise and skipReason() says why, for GTEST_SKIP.
class TinyTmpfs {
public:
    // Mounted on a temporary folder of its own, or over `mountPoint` (an existing folder, whose
    // content is hidden until the unmount).
    explicit TinyTmpfs(int kibibytes = 128, const QString& mountPoint = QString());
    ~TinyTmpfs();
    TinyTmpfs(const TinyTmpfs&) = delete;
    TinyTmpfs& operator=(const TinyTmpfs&) = delete;

    bool isMounted() const { return m_mounted; }
    const QString& skipReason() const { return m_skipReason; }
    // The mount point, without a trailing separator.
    const QString& path() const { return m_path; }

    // Takes every free block with a filler file, until a write fails.
    void fill();
    // Gives the filler's blocks back.
    void release();
    // Remounts read-only (true) or writable again (false).
    bool setReadOnly(bool readOnly);

private:
    QString fillerPath() const { return path() + QStringLiteral("/.filler"); }

    QTemporaryDir m_dir;
    QString m_path;
    QString m_options;
    bool m_mounted = false;
    QString m_skipReason;
};
