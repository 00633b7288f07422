#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The record an install keeps in the working folder while it changes the program folder, from
// which an install that was cut off is undone (or, once it was complete, tidied up). A first
// line marks the format; then one line per change, in the order the install makes them:
//
//     mirevo-install-journal 1
//     D <folder>            a folder the install creates
//     A <sha256> <file>     a file the install adds; the digest is of its new bytes
//     R <sha256> <file>     a file the install replaces; the digest is of its old bytes, which
//                           wait in the backup beside it (BackupName)
//
// Names are paths below the program folder, "/" between parts, in UTF-8; a digest is 64
// lower-case hexadecimal digits.
struct InstallJournal {
    struct Entry {
        enum class Kind : char { Folder = 'D', Added = 'A', Replaced = 'R' };
        Kind kind;
        QString path;
        QByteArray digest; // empty for a folder
    };

    QList<Entry> entries;

    QByteArray toBytes() const;
    // nullopt when `bytes` are not a journal of this format, down to the last line.
    static std::optional<InstallJournal> parse(const QByteArray& bytes);
};

// The name beside a file under which its old bytes wait during an install: ".NAME.update-old".
QString BackupName(const QString& relativePath);
// True for the backup name of `fileName` in the same folder.
bool IsBackupOf(const QString& candidate, const QString& fileName);
