#pragma once

#include "base/AtomicFile.h"

#include <QString>

// A new background picture, written as it arrives into a temporary file beside the target
// and put in place only when the whole of it decodes as a JPEG, PNG or BMP picture. Until
// then, and after any failure, the target is left byte for byte; a replacement that is
// dropped or destroyed unfinished leaves no file behind.
class BackgroundReplacement {
public:
    explicit BackgroundReplacement(const QString& target);

    // Creates the temporary file; false, with the reason in `error`, when it cannot be made.
    bool begin(QString* error);
    bool append(const char* data, qint64 size, QString* error);
    qint64 size() const { return m_size; }
    // Checks the temporary file and renames it over the target. `notAPictureText` is the
    // reason for bytes of another kind; a failed write or rename gives the system's reason.
    bool finish(const QString& notAPictureText, QString* error);
    void cancel() { m_file.cancel(); }

private:
    AtomicFile m_file;
    qint64 m_size = 0;
};
