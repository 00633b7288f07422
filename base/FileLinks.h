#pragma once

#include <QString>

// Name operations on files that never follow a symbolic link and never copy bytes, so they
// need no free space and cannot leave half a file behind.
namespace platform {

// Gives the file `existing` a second name `linkName` in the same file system (a hard link;
// a link at `existing` is linked itself). Whatever had the name `linkName` before is removed
// first. On failure `error` receives the reason in the system's words.
bool addHardLink(const QString& existing, const QString& linkName, QString* error);

// Moves `from` over `to` in one step, replacing what `to` was (a link at `to` included), and
// makes the change reach the disk with the folder.
bool renameOver(const QString& from, const QString& to, QString* error);

// Removes the name `path` (a file or a link, never what a link points to). A name that does
// not exist counts as removed.
bool removeName(const QString& path, QString* error);

} // namespace platform
