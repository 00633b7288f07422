#pragma once

#include "updater/HttpTransfer.h"
#include "updater/uCompareFileVersionData.h"
#include "updater/uUpdateConfig.h"

#include <QObject>

// One update of the installation in the program folder, without any window: the start
// (fetch the server's manifest, compare it with the installed one, keep the files due) and,
// on request, the run (download every file due into the working folder, check their digests,
// install them all or nothing, record the new release last, start the files marked for it).
// It tells how it goes through signals; the update window only shows them and forwards its
// buttons.
class UpdateRun : public QObject {
    Q_OBJECT

public:
    enum class Notice {
        Plain, // no icon
        Information,
        Error,
    };
    enum class Outcome {
        Installed, // the whole release is in place and recorded: the program ends
        Failed, // the installation is as it was; the status says which file and why
        Cancelled, // stopped between files; the installation is as it was
    };

    // `programFolder` ends with a separator: the folder of the running updater.
    explicit UpdateRun(QString programFolder, QObject* parent = nullptr);

    // How long fetching the manifest (with its signature) and how long and large the
    // transfer of one release file may be; the defaults suit real releases.
    void setTransferLimits(std::chrono::milliseconds manifestDeadline, const TransferLimits& file);

    // Puts back an install that a crash cut off (a journal that is not to be obeyed is set
    // aside, and a notice says so), then fetches the server's manifest and compares it with
    // the installed one; an installed record that cannot be read counts as no release at all,
    // and the status says so. False when nothing is due: the program then ends without
    // showing anything. True otherwise, also after a failure (with an empty list). A
    // read-only program folder is not touched: a notice says that the package manager
    // updates it, and the answer is false.
    bool start();
    const QList<TUpdateRow>& rows() const { return m_rows; }

    // Runs the update; returns when it has ended (finished() says how). Transfers keep this
    // thread's events flowing meanwhile, so stop() may be called from a handler.
    void run();
    bool isRunning() const { return m_state != State::Idle; }
    // Ends the running transfer at once; the run ends as cancelled.
    void stop();

    // Records the server release's package version as the one the user ignores. False (said
    // through notice()) when the server's manifest cannot be read.
    bool ignoreRelease();
    // The window closes: the server's manifest goes and the settings are saved.
    void close();

signals:
    void statusChanged(const QString& text);
    void runningChanged(bool running);
    // The current transfer: its expected size (0 when unknown), then the bytes so far.
    void transferStarted(qint64 expectedBytes);
    void transferProgress(qint64 receivedBytes);
    // Files downloaded so far of all the files due.
    void filesDone(int done, int total);
    // Something the person has to read before the run goes on.
    void notice(UpdateRun::Notice kind, const QString& text);
    void finished(UpdateRun::Outcome outcome);

private:
    enum class State { Idle, Running, Stopping };

    QString path(const QString& name) const { return m_programFolder + name; }
    QString workingPath(const QString& relativePath) const;
    QString journalPath() const;
    bool recoverInterruptedInstall();
    TFileVersionData readInstalledManifest();
    std::optional<QByteArray> fetchServerManifest();
    Outcome runSteps();
    bool download(const QString& fileName);
    Outcome install();
    Outcome failOn(const QString& fileName, const QString& reason);
    void startAutoRunFiles();

    QString m_programFolder;
    TUpdateConfig m_config;
    HttpTransfer m_http;
    std::chrono::milliseconds m_manifestDeadline;
    TransferLimits m_fileLimits;
    QList<TUpdateRow> m_rows;
    // The files of the installed release, as its record lists them.
    QStringList m_installedFiles;
    State m_state = State::Idle;
};
