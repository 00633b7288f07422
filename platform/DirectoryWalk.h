#pragma once

#include <QString>

#include <atomic>
#include <functional>

namespace platform {

// One directory entry as the walk meets it.
struct WalkEntry {
    QString path; // the start folder as given, followed by the names below it
    bool enteredFolder = false; // a folder whose own entries come next
};

// Walks `folder` depth-first: each folder's entries in the order the file system returns them,
// a sub-folder's entries before the rest of its parent's; "." and ".." are left out. With
// `subFolders` off only the folder's own entries come. Links to folders are followed, so
// pictures kept behind a link are found, but no folder is entered twice (folders are known by
// device and inode), so a link cycle ends and a folder reached by two ways is read once; such a
// folder is reported without being entered. `stop` is read before every entry: once it is set,
// no further entry is visited on any level. A folder that cannot be read has no entries.
void walkDirectory(const QString& folder, bool subFolders, const std::atomic<bool>& stop,
    const std::function<void(const WalkEntry&)>& visit);

} // namespace platform
