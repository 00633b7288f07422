#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

// Replaces a file all at once or not at all. The bytes go to a fresh temporary file beside
// the target (created exclusively, so a link planted at its name is never followed); every
// write is checked, the data reach the disk (fsync) and only then does a rename put the file
// in place. On any failure the temporary file goes away, the old file stays byte for byte and
// errorString() says why in the system's words ("No space left on device").
//
// The target keeps its permission bits. A symbolic link at the target is replaced by the new
// file, never written through.
class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(QString target);
    ~AtomicFile() override; // an uncommitted file is discarded

    const QString& target() const { return m_target; }
    // The temporary file while open, for a check of what was written before it is committed.
    const QString& temporaryPath() const { return m_temporary; }

    // Creates the temporary file; false (with the reason) when that is not possible.
    bool open(OpenMode mode = WriteOnly) override;
    // Syncs, closes and renames into place. False, with the reason, when anything failed
    // along the way: the target is then as it was.
    bool commit();
    // Drops what was written; the target stays as it was.
    void cancel();
    // The temporary file's descriptor while open, for writers that gather their writes.
    int handle() const { return m_fd; }
    // Records a failure found by a caller that wrote through handle().
    void setWriteError(int errnoValue);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    void fail(const QString& what, int errnoValue);
    void discardTemporary();

    QString m_target;
    QString m_temporary;
    int m_fd = -1;
    bool m_failed = false;
};

// The whole of `data` as the new content of `target`; the reason of a failure goes to
// `error` when given.
bool writeFileAtomically(const QString& target, const QByteArray& data, QString* error = nullptr);
