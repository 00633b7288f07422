#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <utility>

namespace platform {

// A plain file open for reading at any offset, closed when the object goes.
class ReadOnlyFile {
public:
    ReadOnlyFile() = default;
    explicit ReadOnlyFile(int fd)
        : m_fd(fd)
    {
    }
    ReadOnlyFile(ReadOnlyFile&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    ReadOnlyFile& operator=(ReadOnlyFile&&) = delete;
    ~ReadOnlyFile();

    bool isOpen() const { return m_fd >= 0; }
    // Up to `size` bytes at `offset` into `into`: the number read, fewer at the end, -1 on an
    // error.
    qint64 readAt(qint64 offset, char* into, qint64 size) const;
    // The file's size in bytes; -1 when it cannot be told.
    qint64 size() const;

private:
    int m_fd = -1;
};

// One directory entry as the walk meets it; valid during the visit only.
struct WalkEntry {
    QString path; // the start folder as given, followed by the names below it
    bool enteredFolder = false; // a folder whose own entries come next
    // False when a name of the path below the start folder is not valid in the file names'
    // encoding (UTF-8): `path` then names another file, or none.
    bool pathKeptWhole = true;

    // The entry opened by its name in its folder, which costs far less than opening its
    // path; closed (not open) unless it is a plain file or a link to one.
    ReadOnlyFile openFile() const;

    int folderFd = -1; // where the walk found it
    const char* name = nullptr;
    unsigned char type = 0; // as the folder listing tells it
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
