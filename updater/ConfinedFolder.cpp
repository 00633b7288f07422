/*
 * Performs reads and changes on names below one open folder. An operation on a name first has
 * openParent() walk from m_fd to the folder that holds the last part; the system call then acts on
 * that part relative to the descriptor, so renaming folders on the path meanwhile cannot divert
 * it. Operations that add, rename or remove a name call beforeChange() just before the system call
 * and sync the folder after success, so that the change reaches the disk. Failures come back as
 * false, nullopt or an empty list, usually with the reason in m_error.
 */
#include "updater/ConfinedFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::atomic<qint64> g_killStep { 0 };
std::atomic<qint64> g_changes { 0 };

// Every folder on the way is opened like this: a link in its place fails the open.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr qint64 kChunk = 1 << 20;

// A descriptor that is closed with its holder.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    {
    }
    // The swap leaves the old descriptor in the other object. In current = Descriptor(next) that
    // is a temporary, so the previous folder is closed at the end of the statement.
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

// Splitting at '/' turns "/etc" into "" and "etc", and "images/" into "images" and "", so refusing
// empty parts covers both. An empty name is refused too.
bool isOrdinaryPart(const QString& part)
{
    return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..");
}

QString systemError(int errnoValue)
{
    return QString::fromLocal8Bit(std::strerror(errnoValue));
}

// Six letters and digits, as mkstemp() picks them.
QByteArray randomSuffix()
{
    // sizeof counts the closing zero byte, 63 in all, so bounded() gets 62 and yields 0 to 61.
    // Keep to ASCII letters and digits: isTemporaryOf() recognizes nothing else.
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(6, '\0');
    for (char& c : suffix)
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))];
    return suffix;
}

bool writeAll(int fd, const QByteArray& data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace

// The way to a name, as openParent() found it. The folder stays open as long as this object lives,
// and leaf is the encoded last part, to be used with that descriptor. Reach starts as Failed, so
// an early return reports failure unless it sets something else.
struct ConfinedFolder::Parent {
    Descriptor folder;
    QByteArray leaf;
    Reach reach = Reach::Failed;
};

ConfinedFolder::ConfinedFolder(const QString& path)
    : m_path(path)
{
    // The folder's own path may pass through links (an installation reached through one);
    // only what lies below it is confined.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        fail(QStringLiteral("Cannot open"), QString(), errno);
}

ConfinedFolder::~ConfinedFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ConfinedFolder::killBeforeStep(qint64 step)
{
    g_killStep = step;
    g_changes = 0;
}

qint64 ConfinedFolder::changesMade()
{
    return g_changes;
}

void ConfinedFolder::beforeChange()
{
    // SIGKILL cannot be caught, so no destructor or cleanup runs, as in a real crash. With step 3
    // the first two changes are carried out and the process ends before the third.
    const qint64 step = g_killStep;
    if (++g_changes == step && step > 0)
        ::kill(::getpid(), SIGKILL);
}

// Path and name are joined as they stand, so a path ending in '/' gives a readable message. The
// error number comes as an argument because later calls may overwrite errno. The result is false
// so that callers can return it directly.
bool ConfinedFolder::fail(const QString& what, const QString& name, int errnoValue)
{
    m_error = what + QLatin1Char(' ') + m_path + name + QStringLiteral(": ") + systemError(errnoValue);
    return false;
}

// For "images/icons/a.png" this opens the folder itself, then images, then icons, and returns
// icons with the leaf a.png. The leaf is not looked at, so Reachable does not mean that it exists.
ConfinedFolder::Parent ConfinedFolder::openParent(const QString& name)
{
    Parent parent;
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (!isOrdinaryPart(part)) {
            m_error = name + QStringLiteral(" leads outside ") + m_path;
            parent.reach = Reach::Refused;
            return parent;
        }
    }
    // A description of its own, so that reading a folder never moves another's position.
    Descriptor current(::openat(m_fd, ".", kFolderFlags));
    if (current.get() < 0) {
        fail(QStringLiteral("Cannot open"), QString(), errno);
        return parent;
    }
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray part = QFile::encodeName(parts[i]);
        const int next = ::openat(current.get(), part.constData(), kFolderFlags);
        if (next < 0) {
            // Saved at once, since the fstatat() below may change errno. That call only picks the
            // answer: a link and a plain file can both fail the open with ENOTDIR, and only the
            // link counts as Refused.
            const int error = errno;
            const QString reached = parts.mid(0, i + 1).join(QLatin1Char('/'));
            struct stat info { };
            if (::fstatat(current.get(), part.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
                m_error = name + QStringLiteral(" passes through the symbolic link ") + m_path + reached;
                parent.reach = Reach::Refused;
            } else if (error == ENOENT || error == ENOTDIR) {
                // Nothing can lie below a name that does not exist or is not a folder.
                fail(QStringLiteral("Cannot find"), reached, error);
                parent.reach = Reach::Missing;
            } else {
                fail(QStringLiteral("Cannot open"), reached, error);
            }
            return parent;
        }
        current = Descriptor(next);
    }
    parent.folder = std::move(current);
    parent.leaf = QFile::encodeName(parts.last());
    parent.reach = Reach::Reachable;
    return parent;
}

ConfinedFolder::Reach ConfinedFolder::reach(const QString& name)
{
    if (!isOpen())
        return Reach::Failed;
    return openParent(name).reach;
}

ConfinedFolder::Kind ConfinedFolder::kind(const QString& name)
{
    if (!isOpen())
        return Kind::Unreachable;
    const Parent parent = openParent(name);
    if (parent.reach == Reach::Missing)
        return Kind::Missing;
    if (parent.reach != Reach::Reachable)
        return Kind::Unreachable;
    struct stat info { };
    if (::fstatat(parent.folder.get(), parent.leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return Kind::Missing;
        fail(QStringLiteral("Cannot read"), name, errno);
        return Kind::Unreachable;
    }
    if (S_ISREG(info.st_mode))
        return Kind::File;
    if (S_ISLNK(info.st_mode))
        return Kind::Link;
    return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::Other;
}

std::optional<QByteArray> ConfinedFolder::fingerprint(const QString& name)
{
    if (!isOpen())
        return std::nullopt;
    const Parent parent = openParent(name);
    if (parent.reach != Reach::Reachable)
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    struct stat info { };
    if (::fstatat(parent.folder.get(), parent.leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        fail(QStringLiteral("Cannot read"), name, errno);
        return std::nullopt;
    }
    if (S_ISLNK(info.st_mode)) {
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(parent.folder.get(), parent.leaf.constData(), target, sizeof target);
        if (length < 0) {
            fail(QStringLiteral("Cannot read"), name, errno);
            return std::nullopt;
        }
        // Marked, so that no file's bytes give the same digest as a link.
        hash.addData(QByteArrayView("symbolic link\0", 14));
        hash.addData(QByteArrayView(target, length));
        return hash.result().toHex();
    }
    const bool read = readFile(parent, name, [&hash](QByteArrayView chunk) {
        hash.addData(chunk);
        return true;
    });
    return read ? std::optional(hash.result().toHex()) : std::nullopt;
}

std::optional<QByteArray> ConfinedFolder::read(const QString& name, qint64 maxSize)
{
    if (!isOpen())
        return std::nullopt;
    const Parent parent = openParent(name);
    if (parent.reach != Reach::Reachable)
        return std::nullopt;
    QByteArray bytes;
    const bool read = readFile(parent, name, [&bytes, maxSize](QByteArrayView chunk) {
        bytes.append(chunk);
        // With maxSize 10 and a file of 25 bytes, the chunk brings 25, truncate() leaves 11, and
        // the caller sees from a size above 10 that the file is too large. The result is still a
        // value, not nullopt.
        if (maxSize < 0 || bytes.size() <= maxSize)
            return true;
        bytes.truncate(maxSize + 1);
        return false;
    });
    return read ? std::optional(bytes) : std::nullopt;
}

bool ConfinedFolder::readFile(
    const Parent& parent, const QString& name, const std::function<bool(QByteArrayView chunk)>& take)
{
    const Descriptor file(::openat(parent.folder.get(), parent.leaf.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0)
        return fail(QStringLiteral("Cannot read"), name, errno);
    struct stat info { };
    // Asked of the open descriptor, so the answer is about the very file that is read below, even
    // if the name is given to another one meanwhile.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        m_error = m_path + name + QStringLiteral(" is not a file");
        return false;
    }
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk.data(), size_t(chunk.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(QStringLiteral("Cannot read"), name, errno);
        // A stop asked for by take counts as success, just like the end of the file.
        if (n == 0 || !take(QByteArrayView(chunk.constData(), n)))
            return true;
    }
}

QStringList ConfinedFolder::entries(const QString& folder)
{
    if (!isOpen())
        return {};
    Descriptor opened;
    if (folder.isEmpty()) {
        opened = Descriptor(::openat(m_fd, ".", kFolderFlags));
    } else {
        const Parent parent = openParent(folder);
        if (parent.reach != Reach::Reachable)
            return {};
        opened = Descriptor(::openat(parent.folder.get(), parent.leaf.constData(), kFolderFlags));
    }
    if (opened.get() < 0)
        return {};
    DIR* listing = ::fdopendir(opened.get());
    if (!listing)
        return {};
    // From here on the listing owns the descriptor and closedir() closes it; without the release
    // it would be closed twice.
    opened.release();
    QStringList names;
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(QFile::decodeName(name));
    }
    ::closedir(listing);
    return names;
}

bool ConfinedFolder::makeFolder(const QString& name)
{
    const Parent parent = openParent(name);
    if (parent.reach != Reach::Reachable)
        return false;
    beforeChange();
    if (::mkdirat(parent.folder.get(), parent.leaf.constData(), 0777) == 0) {
        ::fsync(parent.folder.get());
        return true;
    }
    const int error = errno;
    // mkdirat() also reports EEXIST for a file or a link of that name; only a real folder counts
    // as made.
    struct stat info { };
    if (error == EEXIST && ::fstatat(parent.folder.get(), parent.leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(info.st_mode))
        return true;
    return fail(QStringLiteral("Cannot create the folder"), name, error);
}

bool ConfinedFolder::link(const QString& existing, const QString& newName)
{
    const Parent from = openParent(existing);
    if (from.reach != Reach::Reachable)
        return false;
    const Parent to = openParent(newName);
    if (to.reach != Reach::Reachable)
        return false;
    beforeChange();
    // Without AT_SYMLINK_FOLLOW a symbolic link gets the second name itself.
    if (::linkat(from.folder.get(), from.leaf.constData(), to.folder.get(), to.leaf.constData(), 0) != 0)
        return fail(QStringLiteral("Cannot keep a copy of"), existing, errno);
    ::fsync(to.folder.get());
    return true;
}

// An existing file at the new name is replaced in one step. Both folders are synced, since the old
// and the new name may lie in different ones.
bool ConfinedFolder::rename(const QString& from, const QString& to)
{
    const Parent source = openParent(from);
    if (source.reach != Reach::Reachable)
        return false;
    const Parent target = openParent(to);
    if (target.reach != Reach::Reachable)
        return false;
    beforeChange();
    if (::renameat(source.folder.get(), source.leaf.constData(), target.folder.get(), target.leaf.constData()) != 0)
        return fail(QStringLiteral("Cannot rename ") + m_path + from + QStringLiteral(" to"), to, errno);
    ::fsync(target.folder.get());
    ::fsync(source.folder.get());
    return true;
}

bool ConfinedFolder::remove(const QString& name)
{
    return removeName(name, 0);
}

bool ConfinedFolder::removeFolderIfEmpty(const QString& name)
{
    return removeName(name, AT_REMOVEDIR);
}

// True does not prove that the name is gone: a folder that still has entries stays and counts as
// success. A name already missing succeeds too, so a removal can be repeated.
bool ConfinedFolder::removeName(const QString& name, int flags)
{
    const Parent parent = openParent(name);
    if (parent.reach == Reach::Missing)
        return true;
    if (parent.reach != Reach::Reachable)
        return false;
    beforeChange();
    if (::unlinkat(parent.folder.get(), parent.leaf.constData(), flags) != 0) {
        const int error = errno;
        const bool folder = flags == AT_REMOVEDIR;
        // Gone already, or a folder with something in it, which stays.
        if (error != ENOENT && !(folder && (error == ENOTEMPTY || error == EEXIST)))
            return fail(
                folder ? QStringLiteral("Cannot remove the folder") : QStringLiteral("Cannot remove"), name, error);
    }
    ::fsync(parent.folder.get());
    return true;
}

// Until the rename, the name keeps its old content, so a crash leaves either the old file or the
// whole new one, perhaps with a temporary file beside it.
bool ConfinedFolder::replace(const QString& name, QIODevice& source, std::optional<mode_t> newFileMode)
{
    const Parent parent = openParent(name);
    if (parent.reach != Reach::Reachable)
        return false;
    const int folder = parent.folder.get();
    struct stat old { };
    // The old file's mode wins over the caller's: a file with 0755 stays 0755 even if 0644 is
    // asked for. The mask drops the file type from st_mode.
    if (::fstatat(folder, parent.leaf.constData(), &old, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(old.st_mode))
        newFileMode = old.st_mode & 07777;

    // O_EXCL: an existing name, a planted link included, is never used.
    QByteArray temporary;
    Descriptor file;
    for (int attempt = 0; attempt < 100 && file.get() < 0; ++attempt) {
        // For a.jpg this gives a name like .a.jpg.k3Xz9Q. It lies in the same folder because a
        // rename works only within one file system.
        temporary = '.' + parent.leaf + '.' + randomSuffix();
        beforeChange();
        file = Descriptor(
            ::openat(folder, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (file.get() < 0 && errno != EEXIST)
            break;
    }
    if (file.get() < 0)
        return fail(QStringLiteral("Cannot write"), name, errno);

    // 0 means no failure so far, a positive value is an errno, and -1 says that m_error already
    // holds the source's own message, which fail() must not overwrite.
    int error = 0;
    QString failure = QStringLiteral("Cannot write");
    if (newFileMode && ::fchmod(file.get(), *newFileMode) != 0)
        error = errno;
    while (error == 0 && !source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty()) {
            m_error
                = QStringLiteral("Cannot read the new ") + m_path + name + QStringLiteral(": ") + source.errorString();
            error = -1;
        } else if (!writeAll(file.get(), chunk)) {
            error = errno;
        }
    }
    // The bytes must be on the disk before the rename, or a power cut could leave the name on an
    // incomplete file. The close() is checked too, since some file systems report a failed write
    // only there.
    if (error == 0 && ::fsync(file.get()) != 0)
        error = errno;
    if (error == 0 && ::close(file.release()) != 0)
        error = errno;
    if (error == 0) {
        beforeChange();
        if (::renameat(folder, temporary.constData(), folder, parent.leaf.constData()) == 0) {
            ::fsync(folder);
            return true;
        }
        error = errno;
        failure = QStringLiteral("Cannot replace");
    }
    file = Descriptor();
    beforeChange();
    ::unlinkat(folder, temporary.constData(), 0);
    return error < 0 ? false : fail(failure, name, error);
}

// For a.jpg, 5 characters, the candidate must have 13: the name, two dots and six more. The size
// is checked first, which keeps at(6), the second dot, within range.
bool ConfinedFolder::isTemporaryOf(const QString& candidate, const QString& fileName)
{
    // ".NAME." and six letters or digits
    if (candidate.size() != fileName.size() + 8 || !candidate.startsWith(QLatin1Char('.'))
        || candidate.at(fileName.size() + 1) != QLatin1Char('.')
        || QStringView(candidate).mid(1, fileName.size()) != fileName)
        return false;
    // isLetterOrNumber() also accepts other alphabets, hence the ASCII limit.
    for (const QChar c : QStringView(candidate).last(6)) {
        if (c.unicode() > 0x7F || !c.isLetterOrNumber())
            return false;
    }
    return true;
}
