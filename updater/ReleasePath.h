#pragma once

#include <QString>

#include <optional>

// A manifest names each file by a path relative to the program folder. These checks keep a
// broken or hostile manifest from reaching anything outside that folder.

// The name of the updater's working folder below the program folder.
inline const QString kWorkingFolderName = QStringLiteral("Update");

// True for a plain relative path: not empty, "/" between non-empty folder names, no "." or
// ".." part, no leading "/", no backslash, NUL or other control character, and not inside
// the working folder.
bool IsPlainReleasePath(const QString& relativePath);

// True when `folder` + `relativePath` stays inside `folder` on disk too: every part of the
// path that already exists, symbolic links followed, lies inside the folder.
bool StaysInsideFolder(const QString& folder, const QString& relativePath);

// The path below `folder` that `relativePath` really names: its folders with every symbolic
// link resolved, its last part as it is (a link there is replaced, never written through).
// nullopt when the path is not plain, or its folders lead outside `folder` or into the
// working folder.
std::optional<QString> RealReleasePath(const QString& folder, const QString& relativePath);
