#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <sys/types.h>

class QIODevice;

// A folder opened once, and file operations on names below it that never reach outside it.
// A name ("images/a.jpg", "/" between parts) is resolved one folder at a time from the
// folder's descriptor with O_NOFOLLOW, so a symbolic link on the way is refused instead of
// followed, and so are "..", "." and empty parts (which also refuses an absolute name). A
// link as the last part of a name is handled as the link itself, never as what it points to.
//
// The install and its recovery change the program folder only through this class, one
// system call per change.
class ConfinedFolder {
public:
    enum class Reach {
        Reachable, // every folder on the way exists and is a real folder below this one
        Missing, // a folder on the way does not exist (yet), or is not a folder
        Refused, // the name passes through a symbolic link or leaves the folder
        Failed, // the system refused; errorString() says why
    };
    enum class Kind { Missing, File, Link, Folder, Other, Unreachable };

    explicit ConfinedFolder(const QString& path);
    ~ConfinedFolder();
    ConfinedFolder(const ConfinedFolder&) = delete;
    ConfinedFolder& operator=(const ConfinedFolder&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The reason of the last failure, in the system's words, naming the path.
    const QString& errorString() const { return m_error; }

    // Whether the folders on the way to `name` can be reached.
    Reach reach(const QString& name);
    // What `name` is; Unreachable when its folder cannot be reached (errorString() says why).
    Kind kind(const QString& name);
    // SHA-256 of a file's bytes, or of a link's target, as 64 lower-case hexadecimal digits;
    // nullopt when it is neither, or cannot be read.
    std::optional<QByteArray> fingerprint(const QString& name);
    // A file's bytes; nullopt when it is not a file or cannot be read. Of a file larger than
    // `maxSize` (when not negative) only the first maxSize + 1 bytes are read: enough to tell.
    std::optional<QByteArray> read(const QString& name, qint64 maxSize);
    // The names in folder `folder` ("" for this folder itself); empty when it cannot be read.
    QStringList entries(const QString& folder);

    // The changes. A folder that exists counts as made, a name that does not as removed.
    bool makeFolder(const QString& name);
    // Gives the file (or the link) `existing` the second name `newName`, which must be free.
    bool link(const QString& existing, const QString& newName);
    bool rename(const QString& from, const QString& to);
    bool remove(const QString& name);
    // Removes the folder `name` when it is empty; a folder with anything in it stays.
    bool removeFolderIfEmpty(const QString& name);
    // Puts the rest of `source` at `name` all at once: through a temporary file ".NAME.XXXXXX"
    // beside it, checked writes, fsync and a rename. An existing file keeps its permission
    // bits; a new one (or one that replaces a link) gets `newFileMode`, or what the file-creation
    // mask gives when that is unset.
    bool replace(const QString& name, QIODevice& source, std::optional<mode_t> newFileMode = std::nullopt);

    // True for the name of a temporary file that replace() makes beside `fileName`.
    static bool isTemporaryOf(const QString& candidate, const QString& fileName);

    // For tests of crash safety: the process kills itself (SIGKILL) right before its `step`th
    // change of the file system through this class, counted from this call. 0: never.
    static void killBeforeStep(qint64 step);
    // The changes made through this class since the last killBeforeStep().
    static qint64 changesMade();

private:
    struct Parent;
    Parent openParent(const QString& name);
    // Opens a file without following a link and hands its bytes to `take` a chunk at a time
    // until the end, or until `take` answers false.
    bool readFile(const Parent& parent, const QString& name, const std::function<bool(QByteArrayView chunk)>& take);
    bool removeName(const QString& name, int flags);
    bool fail(const QString& what, const QString& name, int errnoValue);
    static void beforeChange();

    int m_fd = -1;
    QString m_path;
    QString m_error;
};
