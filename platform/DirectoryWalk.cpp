#include "platform/DirectoryWalk.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <set>
#include <utility>

namespace platform {
namespace {

    struct DirCloser {
        void operator()(DIR* dir) const { closedir(dir); }
    };
    using DirHandle = std::unique_ptr<DIR, DirCloser>;

    bool isDotEntry(const char* name)
    {
        return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
    }

    class Walker {
    public:
        Walker(bool subFolders, const std::atomic<bool>& stop, const std::function<void(const WalkEntry&)>& visit)
            : m_subFolders(subFolders)
            , m_stop(stop)
            , m_visit(visit)
        {
        }

        // Takes `fd` (an open folder) when it names a folder not entered before; false, with
        // `fd` closed, otherwise.
        bool claim(int fd)
        {
            struct stat st;
            if (fstat(fd, &st) != 0 || !m_entered.emplace(st.st_dev, st.st_ino).second) {
                close(fd);
                return false;
            }
            return true;
        }

        // Reads the claimed folder `fd`, whose path is `prefix` (ending with "/"); `whole` tells
        // whether that path names it exactly.
        void walk(int fd, const QString& prefix, bool whole = true)
        {
            const DirHandle dir(fdopendir(fd));
            if (!dir) {
                close(fd);
                return;
            }
            while (!m_stop.load(std::memory_order_relaxed)) {
                const dirent* entry = readdir(dir.get());
                if (!entry)
                    break;
                if (isDotEntry(entry->d_name))
                    continue;
                WalkEntry visited;
                const QString name = QFile::decodeName(entry->d_name);
                visited.path = prefix + name;
                visited.pathKeptWhole = whole && QFile::encodeName(name) == entry->d_name;
                visited.folderFd = dirfd(dir.get());
                visited.name = entry->d_name;
                visited.type = entry->d_type;
                const int sub = m_subFolders ? openFolder(dirfd(dir.get()), *entry) : -1;
                visited.enteredFolder = sub >= 0;
                m_visit(visited);
                if (sub >= 0)
                    walk(sub, visited.path + u'/', visited.pathKeptWhole);
            }
        }

    private:
        // The entry opened as a folder to enter; -1 for a file, a folder seen before or one that
        // cannot be opened. Only links and entries of unknown type need a look at the target.
        int openFolder(int parent, const dirent& entry)
        {
            if (entry.d_type != DT_DIR && entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
                return -1;
            if (entry.d_type != DT_DIR) {
                struct stat target;
                if (fstatat(parent, entry.d_name, &target, 0) != 0 || !S_ISDIR(target.st_mode))
                    return -1;
            }
            const int fd = openat(parent, entry.d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            return fd >= 0 && claim(fd) ? fd : -1;
        }

        const bool m_subFolders;
        const std::atomic<bool>& m_stop;
        const std::function<void(const WalkEntry&)>& m_visit;
        std::set<std::pair<dev_t, ino_t>> m_entered;
    };

} // namespace

ReadOnlyFile::~ReadOnlyFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

qint64 ReadOnlyFile::readAt(qint64 offset, char* into, qint64 size) const
{
    return pread(m_fd, into, size_t(size), off_t(offset));
}

qint64 ReadOnlyFile::size() const
{
    struct stat st;
    return fstat(m_fd, &st) == 0 ? qint64(st.st_size) : -1;
}

ReadOnlyFile WalkEntry::openFile() const
{
    if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN)
        return ReadOnlyFile();
    // Not waiting for a writer should the name turn out to be a pipe.
    const int fd = openat(folderFd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return ReadOnlyFile();
    struct stat st;
    if (type != DT_REG && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd);
        return ReadOnlyFile();
    }
    return ReadOnlyFile(fd);
}

void walkDirectory(const QString& folder, bool subFolders, const std::atomic<bool>& stop,
    const std::function<void(const WalkEntry&)>& visit)
{
    if (stop.load(std::memory_order_relaxed))
        return;
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    Walker walker(subFolders, stop, visit);
    if (walker.claim(fd))
        walker.walk(fd, folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace platform
