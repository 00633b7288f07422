#include "updater/ReleaseInstall.h"

#include "updater/ReleaseFiles.h"
#include "updater/ReleasePath.h"
#include "updater/UpdaterLog.h"

#include <QBuffer>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using Entry = InstallJournal::Entry;
using Kind = ConfinedFolder::Kind;

// While the journal has this name the install can be undone; once every file is in place it
// is renamed to the second, and the new release counts as installed.
const QString kJournalName = kWorkingFolderName + QStringLiteral("/.install-journal");
const QString kCompleteName = kWorkingFolderName + QStringLiteral("/.install-complete");
const QString kSetAsideSuffix = QStringLiteral(".set-aside");
// Far more than the journal of the largest release the manifest allows.
constexpr qint64 kMaxJournalSize = qint64(64) << 20;

QString folderOf(const QString& path)
{
    return path.left(std::max<qsizetype>(path.lastIndexOf(QLatin1Char('/')), 0));
}

// The folders on the way to `path`, outermost first.
QStringList foldersOf(const QString& path)
{
    QStringList folders;
    for (qsizetype slash = path.indexOf(QLatin1Char('/')); slash > 0; slash = path.indexOf(QLatin1Char('/'), slash + 1))
        folders.append(path.left(slash));
    return folders;
}

// Removes every backup and temporary file beside the named files; false (with `error`) when
// one could not be removed.
bool removeLeftovers(ConfinedFolder& folder, const QStringList& paths, QString* error)
{
    QHash<QString, QSet<QString>> namesByFolder;
    for (const QString& path : paths)
        namesByFolder[folderOf(path)].insert(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    bool removed = true;
    for (auto it = namesByFolder.cbegin(); it != namesByFolder.cend(); ++it) {
        const QString prefix = it.key().isEmpty() ? QString() : it.key() + QLatin1Char('/');
        for (const QString& entry : folder.entries(it.key())) {
            // ".NAME.update-old" or ".NAME.XXXXXX": NAME is the entry without its first dot and
            // its last part.
            const QString name = entry.mid(1, entry.lastIndexOf(QLatin1Char('.')) - 1);
            if (!it.value().contains(name) || !(IsBackupOf(entry, name) || ConfinedFolder::isTemporaryOf(entry, name)))
                continue;
            if (!folder.remove(prefix + entry)) {
                removed = false;
                *error = folder.errorString();
                qCWarning(lcUpdater).noquote() << *error;
            }
        }
    }
    return removed;
}

QStringList filesOf(const InstallJournal& journal)
{
    QStringList files;
    for (const Entry& entry : journal.entries) {
        if (entry.kind != Entry::Kind::Folder)
            files.append(entry.path);
    }
    return files;
}

// Puts every backup that is this install's back, removes every file it added that still has
// its new bytes, then the leftovers and the folders it created (when empty).
bool undoInstall(ConfinedFolder& folder, const InstallJournal& journal, QString* error)
{
    bool whole = true;
    const auto check = [&](bool done, const QString& path) {
        if (done)
            return;
        whole = false;
        *error = folder.errorString();
        qCWarning(lcUpdater).noquote() << "Cannot put back" << path << ":" << *error;
    };
    for (const Entry& entry : journal.entries) {
        if (entry.kind == Entry::Kind::Replaced) {
            const QString backup = BackupName(entry.path);
            if (folder.kind(backup) == Kind::Missing)
                continue; // the file was never touched
            if (folder.fingerprint(backup) != entry.digest) {
                // A leftover of another run: it goes with the leftovers, the file stays.
                qCWarning(lcUpdater).noquote()
                    << "Not putting back" << entry.path << "- its backup is not the one this install made";
                continue;
            }
            // While the file is not replaced yet, the backup is the same file: the rename then
            // leaves both names, and the backup goes on its own.
            check(folder.rename(backup, entry.path) && (folder.kind(backup) == Kind::Missing || folder.remove(backup)),
                entry.path);
        } else if (entry.kind == Entry::Kind::Added && folder.kind(entry.path) == Kind::File
            && folder.fingerprint(entry.path) == entry.digest) {
            check(folder.remove(entry.path), entry.path);
        }
    }
    if (!removeLeftovers(folder, filesOf(journal), error))
        whole = false;
    for (auto it = journal.entries.crbegin(); it != journal.entries.crend(); ++it) {
        if (it->kind == Entry::Kind::Folder)
            check(folder.removeFolderIfEmpty(it->path), it->path);
    }
    return whole;
}

InstallRecovery failed(const QString& error)
{
    qCWarning(lcUpdater).noquote() << "An interrupted install cannot be recovered yet:" << error;
    return { InstallRecovery::Outcome::Failed, QString(), error, 0 };
}

// A journal that is not to be obeyed is renamed, so that it can be looked at and is never
// read again.
InstallRecovery setAside(ConfinedFolder& folder, const QString& name, const QString& refusedEntry, const QString& why)
{
    qCWarning(lcUpdater).noquote() << "The install journal" << name << "is set aside and not obeyed:" << why;
    if (!folder.rename(name, name + kSetAsideSuffix))
        return failed(folder.errorString());
    return { InstallRecovery::Outcome::SetAside, refusedEntry, QString(), 0 };
}

} // namespace

QString InstallJournalPath(const QString& programFolder)
{
    return programFolder + kJournalName;
}

ReleaseInstall::ReleaseInstall(const QString& programFolder)
    : m_programFolder(programFolder)
    , m_folder(programFolder)
{
}

bool ReleaseInstall::fail(const QString& file, const QString& reason)
{
    m_failedFile = file;
    m_error = reason;
    qCWarning(lcUpdater).noquote() << "Installing" << file << "failed:" << reason;
    return false;
}

bool ReleaseInstall::begin(const QList<File>& files)
{
    m_files.clear();
    m_journal = {};
    m_next = 0;
    if (!m_folder.isOpen())
        return fail(m_programFolder, m_folder.errorString());
    QSet<QString> createdFolders;
    for (const File& file : files) {
        const std::optional<QString> path = RealReleasePath(m_programFolder, file.relativePath);
        if (!path)
            return fail(file.relativePath, QStringLiteral("The name leads outside the program folder"));
        switch (m_folder.kind(*path)) {
        case Kind::File:
        case Kind::Link: {
            const auto digest = m_folder.fingerprint(*path);
            if (!digest)
                return fail(file.relativePath, m_folder.errorString());
            m_journal.entries.append({ Entry::Kind::Replaced, *path, *digest });
            break;
        }
        case Kind::Missing: {
            const QByteArray digest = FileSha256(file.source).toLatin1();
            if (digest.isEmpty())
                return fail(file.relativePath, QStringLiteral("Cannot read ") + file.source);
            for (const QString& folder : foldersOf(*path)) {
                if (!createdFolders.contains(folder) && m_folder.kind(folder) == Kind::Missing) {
                    createdFolders.insert(folder);
                    m_journal.entries.append({ Entry::Kind::Folder, folder, {} });
                }
            }
            m_journal.entries.append({ Entry::Kind::Added, *path, digest });
            break;
        }
        case Kind::Unreachable:
            return fail(file.relativePath, m_folder.errorString());
        case Kind::Folder:
        case Kind::Other:
            return fail(file.relativePath,
                QStringLiteral("Cannot replace ") + m_programFolder + *path + QStringLiteral(": it is not a file"));
        }
        m_files.append({ *path, file.source });
    }

    // The journal comes first: whatever happens after it, the way back is known.
    QBuffer journal;
    journal.setData(m_journal.toBytes());
    journal.open(QIODevice::ReadOnly);
    if (!m_folder.replace(kJournalName, journal))
        return fail(kJournalName.section(QLatin1Char('/'), -1), m_folder.errorString());
    for (const Entry& entry : std::as_const(m_journal.entries)) {
        if (entry.kind != Entry::Kind::Replaced)
            continue;
        const QString backup = BackupName(entry.path);
        // A backup name left by an earlier run is not this install's.
        if ((m_folder.kind(backup) != Kind::Missing && !m_folder.remove(backup))
            || !m_folder.link(entry.path, backup)) {
            fail(entry.path, m_folder.errorString());
            rollBack();
            return false;
        }
    }
    return true;
}

bool ReleaseInstall::replaceNext()
{
    const File& file = m_files.at(m_next);
    for (const QString& folder : foldersOf(file.relativePath)) {
        if (m_folder.kind(folder) == Kind::Missing && !m_folder.makeFolder(folder))
            return fail(file.relativePath, m_folder.errorString());
    }
    QString error;
    if (!InstallFile(m_folder, file.source, file.relativePath, &error))
        return fail(file.relativePath, error);
    ++m_next;
    return true;
}

bool ReleaseInstall::commit()
{
    if (!m_folder.rename(kJournalName, kCompleteName))
        return fail(kJournalName.section(QLatin1Char('/'), -1), m_folder.errorString());
    // The release is installed; what cannot be removed now is only clutter, removed before the
    // next install.
    QString error;
    removeLeftovers(m_folder, filesOf(m_journal), &error);
    if (!m_folder.remove(kCompleteName))
        qCWarning(lcUpdater).noquote() << m_folder.errorString();
    return true;
}

bool ReleaseInstall::rollBack()
{
    const InstallRecovery recovery = RecoverInterruptedInstall(m_programFolder);
    return recovery.outcome == InstallRecovery::Outcome::NothingToDo
        || recovery.outcome == InstallRecovery::Outcome::RolledBack;
}

InstallRecovery RecoverInterruptedInstall(const QString& programFolder)
{
    ConfinedFolder folder(programFolder);
    if (!folder.isOpen())
        return failed(folder.errorString());
    InstallRecovery result;
    // A link in the working folder's place: whatever it leads to is not ours.
    if (folder.reach(kJournalName) == ConfinedFolder::Reach::Refused) {
        qCWarning(lcUpdater).noquote() << "No journal is looked for:" << folder.errorString();
        return result;
    }
    for (const bool complete : { true, false }) {
        const QString name = complete ? kCompleteName : kJournalName;
        switch (folder.kind(name)) {
        case Kind::Missing:
            continue;
        case Kind::Unreachable:
            return failed(folder.errorString());
        case Kind::File:
            break;
        case Kind::Link:
        case Kind::Folder:
        case Kind::Other:
            return setAside(folder, name, QString(), QStringLiteral("it is not a file"));
        }
        const auto bytes = folder.read(name, kMaxJournalSize);
        if (!bytes)
            return failed(folder.errorString());
        const auto journal = bytes->size() <= kMaxJournalSize ? InstallJournal::parse(*bytes) : std::nullopt;
        if (!journal)
            return setAside(folder, name, QString(), QStringLiteral("it is not in the updater's own format"));
        // Every entry is checked before anything is done: one that reaches through a link or
        // out of the program folder makes the whole journal suspect.
        for (const Entry& entry : journal->entries) {
            const ConfinedFolder::Reach reach
                = IsPlainReleasePath(entry.path) ? folder.reach(entry.path) : ConfinedFolder::Reach::Refused;
            if (reach == ConfinedFolder::Reach::Refused)
                return setAside(folder, name, entry.path,
                    entry.path + QStringLiteral(" passes through a symbolic link or leaves the program folder"));
            if (reach == ConfinedFolder::Reach::Failed)
                return failed(folder.errorString());
        }
        QString error;
        if (complete ? !removeLeftovers(folder, filesOf(*journal), &error) : !undoInstall(folder, *journal, &error))
            return failed(error);
        if (!folder.remove(name))
            return failed(folder.errorString());
        result.outcome = complete ? InstallRecovery::Outcome::Completed : InstallRecovery::Outcome::RolledBack;
        result.files = int(filesOf(*journal).size());
        qCInfo(lcUpdater).noquote() << (complete ? "An interrupted install was completed:"
                                                 : "An interrupted install was rolled back:")
                                    << result.files << "files";
    }
    return result;
}

void RemoveInstallLeftovers(const QString& programFolder, const QStringList& relativePaths)
{
    ConfinedFolder folder(programFolder);
    QStringList paths;
    for (const QString& path : relativePaths) {
        if (const auto real = RealReleasePath(programFolder, path))
            paths.append(*real);
    }
    QString error;
    removeLeftovers(folder, paths, &error);
}
