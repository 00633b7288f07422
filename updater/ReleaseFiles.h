#pragma once

#include <QString>

class ConfinedFolder;

// The file work of an update: digests, putting files in place, the working folder, and
// starting the files a release marks for it.

// MD5 of the file's bytes as 32 lower-case hexadecimal digits; empty when it cannot be read.
QString FileMD5(const QString& path);
// SHA-256 of the file's bytes as 64 lower-case hexadecimal digits; empty when it cannot be read.
QString FileSha256(const QString& path);

// Puts `source`'s bytes at `relativePath` in `folder` all at once (ConfinedFolder::replace), so
// the destination is never half-written and a failure leaves it as it was. An existing
// destination keeps its permissions (a link there is replaced, not written through); a new
// file that is a program (ELF or "#!") is made executable. On failure `error` says why.
bool InstallFile(ConfinedFolder& folder, const QString& source, const QString& relativePath, QString* error);

// Removes the working folder: to the trash where the desktop has one, otherwise deleted. A
// symbolic link in its place is removed itself, never followed.
void RemoveWorkingFolder(const QString& path);

// Removes whatever stands at `path` and creates it anew as an empty real folder of ours, so
// that nothing is ever written through a link planted there. On failure `error` says why.
bool CreateFreshWorkingFolder(const QString& path, QString* error);

// Starts an installed file the release marked for it: a program directly with no arguments
// (no shell), any other file with the desktop's opener.
bool StartInstalledFile(const QString& path, const QString& workingDirectory);
