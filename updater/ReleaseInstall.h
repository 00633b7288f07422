#pragma once

#include "updater/ConfinedFolder.h"
#include "updater/InstallJournal.h"

#include <QList>
#include <QString>

// Puts the verified files of a release in place all or nothing.
//
// Before anything is replaced, a journal (InstallJournal) lists every change the install
// makes, with a digest of the bytes each file holds before and after, and each installed file
// that is to be replaced gets a second name beside it (a hard link: it needs no space, and the
// file is never missing). The files are then replaced one by one, each through a temporary
// file and a rename. If one fails, every change so far is undone. When every file is in
// place, the journal is renamed to mark the release complete, the backups go, and the journal
// last. A crash at any point leaves a journal from which the next start of the updater puts
// the old release back, or finishes tidying up the new one (RecoverInterruptedInstall).
//
// Every change goes through a ConfinedFolder: nothing is done through a symbolic link.
class ReleaseInstall {
public:
    struct File {
        QString relativePath; // below the program folder, "/" between folder names
        QString source; // the verified new copy
    };

    // `programFolder` ends with a separator; the journal lives in its working folder.
    explicit ReleaseInstall(const QString& programFolder);

    // Records the journal and keeps the backups; nothing is replaced yet.
    bool begin(const QList<File>& files);
    bool atEnd() const { return m_next >= m_files.size(); }
    // The file the next replaceNext() puts in place.
    QString nextFile() const { return m_files.value(m_next).relativePath; }
    // Replaces the next file, creating the folders it needs.
    bool replaceNext();
    // Every file is in place: the release counts as installed; the backups and the journal go.
    bool commit();
    // Undoes every change, as the next start would after a crash.
    bool rollBack();

    // After a failure: the file it concerns and the reason in the system's words.
    QString failedFile() const { return m_failedFile; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& file, const QString& reason);

    QString m_programFolder;
    ConfinedFolder m_folder;
    QList<File> m_files; // real paths below the program folder
    InstallJournal m_journal;
    qsizetype m_next = 0;
    QString m_failedFile;
    QString m_error;
};

// Where the journal of an install into `programFolder` lives: in the working folder, so that
// it never collides with a release file.
QString InstallJournalPath(const QString& programFolder);

// What the recovery of an interrupted install found and did.
struct InstallRecovery {
    enum class Outcome {
        NothingToDo, // no journal
        RolledBack, // the old release is back
        Completed, // the install was complete; its backups are gone
        SetAside, // the journal was not obeyed but renamed aside (see refusedEntry)
        Failed, // something could not be undone; the journal stays for the next attempt
    };
    Outcome outcome = Outcome::NothingToDo;
    // SetAside: the entry that passes through a symbolic link or leaves the program folder;
    // empty when the journal is not in the install's own format.
    QString refusedEntry;
    // Failed: what went wrong.
    QString error;
    // RolledBack and Completed: the files the journal names.
    int files = 0;
};

// When an install was cut off (its journal is still there), puts the old release back, or,
// when the install had been complete, removes what it left. Every entry is checked first: a
// journal that is not in the install's format, or that names anything through a symbolic
// link or outside the program folder, is set aside and nothing of it is done. A backup is put
// back only when its bytes are the ones the journal recorded, and a file the install added is
// removed only when its bytes are the new ones.
InstallRecovery RecoverInterruptedInstall(const QString& programFolder);

// Removes what earlier runs may have left beside the named files (paths below the program
// folder): backups (".NAME.update-old") and temporary files (".NAME.XXXXXX"). Names that
// cannot be reached without passing a symbolic link are passed over.
void RemoveInstallLeftovers(const QString& programFolder, const QStringList& relativePaths);
