#include "updater/ReleaseInstall.h"

#include "base/AtomicFile.h"
#include "base/FileLinks.h"
#include "updater/ReleaseFiles.h"
#include "updater/ReleasePath.h"
#include "updater/UpdaterLog.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// One line per file: "R <path>" for a file that is replaced (its backup holds the old bytes),
// "A <path>" for one the release adds (it goes again on the way back).
constexpr char kReplaced = 'R';
constexpr char kAdded = 'A';

bool existsAsName(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

struct JournalEntry {
    char kind;
    QString relativePath;
};

std::optional<QList<JournalEntry>> readJournal(const QString& journalPath, QString* error)
{
    QFile journal(journalPath);
    if (!journal.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read ") + journalPath + QStringLiteral(": ") + journal.errorString();
        return std::nullopt;
    }
    QList<JournalEntry> entries;
    for (const QByteArray& line : journal.readAll().split('\n')) {
        if (line.size() < 3 || line.at(1) != ' ' || (line.at(0) != kReplaced && line.at(0) != kAdded))
            continue;
        const QString path = QString::fromUtf8(line.mid(2));
        // Only names an install could have written are acted on.
        if (IsPlainReleasePath(path))
            entries.append({ line.at(0), path });
    }
    return entries;
}

} // namespace

QString InstallJournalPath(const QString& programFolder)
{
    return programFolder + kWorkingFolderName + QStringLiteral("/.install-journal");
}

QString BackupPath(const QString& installedPath)
{
    const QFileInfo info(installedPath);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".update-old");
}

ReleaseInstall::ReleaseInstall(QString programFolder, QString journalPath)
    : m_programFolder(std::move(programFolder))
    , m_journalPath(std::move(journalPath))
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
    m_files = files;
    m_next = 0;
    QByteArray journal;
    QList<bool> replaced;
    for (const File& file : files) {
        const bool exists = existsAsName(m_programFolder + file.relativePath);
        replaced.append(exists);
        journal += (exists ? kReplaced : kAdded) + QByteArrayLiteral(" ") + file.relativePath.toUtf8() + '\n';
    }
    // The journal comes first: whatever happens after it, the way back is known.
    QString error;
    if (!writeFileAtomically(m_journalPath, journal, &error))
        return fail(QFileInfo(m_journalPath).fileName(), error);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString installed = m_programFolder + files[i].relativePath;
        if (replaced[i] && !platform::addHardLink(installed, BackupPath(installed), &error)) {
            fail(files[i].relativePath, error);
            rollBack();
            return false;
        }
    }
    return true;
}

bool ReleaseInstall::replaceNext()
{
    const File& file = m_files.at(m_next);
    QString error;
    if (!InstallFile(file.source, m_programFolder + file.relativePath, &error))
        return fail(file.relativePath, error);
    ++m_next;
    return true;
}

bool ReleaseInstall::commit()
{
    QString error;
    if (!platform::removeName(m_journalPath, &error))
        return fail(QFileInfo(m_journalPath).fileName(), error);
    // The release is installed; a backup that cannot be removed is only clutter.
    for (const File& file : std::as_const(m_files)) {
        if (!platform::removeName(BackupPath(m_programFolder + file.relativePath), &error))
            qCWarning(lcUpdater).noquote() << error;
    }
    return true;
}

bool ReleaseInstall::rollBack()
{
    QString error;
    if (RecoverInterruptedInstall(m_programFolder, m_journalPath, &error))
        return true;
    qCWarning(lcUpdater).noquote() << "The old release could not be put back whole:" << error;
    return false;
}

bool RecoverInterruptedInstall(const QString& programFolder, const QString& journalPath, QString* error)
{
    if (!QFileInfo::exists(journalPath))
        return true;
    QString reason;
    const auto entries = readJournal(journalPath, &reason);
    if (!entries) {
        *error = reason;
        return false;
    }
    bool restored = true;
    for (const JournalEntry& entry : *entries) {
        const QString installed = programFolder + entry.relativePath;
        const QString backup = BackupPath(installed);
        bool ok = true;
        if (entry.kind == kReplaced) {
            // No backup: the file was never touched. A backup that is still the same file as
            // the installed one (not yet replaced) stays after the rename and is removed.
            if (existsAsName(backup))
                ok = platform::renameOver(backup, installed, &reason) && platform::removeName(backup, &reason);
        } else {
            ok = platform::removeName(installed, &reason);
        }
        if (!ok) {
            restored = false;
            *error = reason;
            qCWarning(lcUpdater).noquote() << "Cannot put back" << entry.relativePath << ":" << reason;
        }
    }
    if (!restored)
        return false;
    if (!platform::removeName(journalPath, &reason)) {
        *error = reason;
        return false;
    }
    qCInfo(lcUpdater).noquote() << "An interrupted install was rolled back:" << entries->size() << "files";
    return true;
}
