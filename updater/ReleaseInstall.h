#pragma once

#include <QList>
#include <QString>

// Puts the verified files of a release in place all or nothing.
//
// Before anything is replaced, a journal lists every file the install touches, and each
// installed file that is to be replaced gets a second name beside it (a hard link: it needs
// no space, and the file is never missing). The files are then replaced one by one, each
// through a temporary file and a rename. If one fails, every file replaced so far goes back.
// Removing the journal is the moment the new release counts as installed; the backups go
// after it. A crash in between leaves the journal, and the next start of the updater puts
// the old release back from it (RecoverInterruptedInstall).
class ReleaseInstall {
public:
    struct File {
        QString relativePath; // below the program folder, "/" between folder names
        QString source; // the verified new copy
    };

    // `programFolder` ends with a separator; the journal lives at `journalPath`.
    ReleaseInstall(QString programFolder, QString journalPath);

    // Records the journal and keeps the backups; nothing is replaced yet.
    bool begin(const QList<File>& files);
    bool atEnd() const { return m_next >= m_files.size(); }
    // The file the next replaceNext() puts in place.
    QString nextFile() const { return m_files.value(m_next).relativePath; }
    // Replaces the next file.
    bool replaceNext();
    // Every file is in place: the journal and the backups go.
    bool commit();
    // Puts every replaced file back, removes the files that are new, and drops the journal.
    bool rollBack();

    // After a failure: the file it concerns and the reason in the system's words.
    QString failedFile() const { return m_failedFile; }
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& file, const QString& reason);

    QString m_programFolder;
    QString m_journalPath;
    QList<File> m_files;
    qsizetype m_next = 0;
    QString m_failedFile;
    QString m_error;
};

// Where the journal of an install into `programFolder` lives: in the working folder, so that
// it never collides with a release file.
QString InstallJournalPath(const QString& programFolder);

// The name beside an installed file under which its old bytes wait during an install.
QString BackupPath(const QString& installedPath);

// When an install was cut off (its journal is still there), puts the old release back.
// True when there was nothing to do or everything went back; otherwise `error` says what
// could not, and the journal stays for the next attempt.
bool RecoverInterruptedInstall(const QString& programFolder, const QString& journalPath, QString* error);
