#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>
#include <optional>

// Starting the updater and ending the process.
class TProcessControl {
public:
    virtual ~TProcessControl() = default;
    virtual void StartUpdater(const QString& program, const QStringList& arguments, const QString& programFolder) = 0;
    // Ends the process at once with `exitCode`; the normal shutdown does not run.
    virtual void EndProcess(int exitCode) = 0;
};

// The real thing: starts the program directly (no shell) and ends the process at once.
class TSystemProcessControl : public TProcessControl {
public:
    void StartUpdater(const QString& program, const QStringList& arguments, const QString& programFolder) override;
    [[noreturn]] void EndProcess(int exitCode) override;
};

// Once per run, shortly after start: asks the update-check library in the program folder
// whether a newer release exists and, when the person agrees (or the release must be
// installed), starts the updater and ends Mirevo. A necessary release that the updater could
// not install before (`failedNecessaryVersion`) is offered like any other: Mirevo does not end
// itself for it again. A read-only program folder (an installed package) switches the check
// off: the package manager updates such a copy.
class TUpdateCheckThread : public QThread {
    Q_OBJECT

public:
    static inline const QString kNewVersionText
        = QStringLiteral("There are new version of Quorly Wallpaper Tessaly, click OK to update the program.");
    static inline const QString kNoNewVersionText = QStringLiteral("No new version.");

    // `programFolder` ends with a separator.
    TUpdateCheckThread(bool ShowAlert, QString programFolder, std::optional<int> failedNecessaryVersion,
        std::shared_ptr<TProcessControl> process, QObject* parent = nullptr);

    // Creates the check running, the way Mirevo starts it: nobody waits for it, and it frees
    // itself when done.
    static TUpdateCheckThread* Launch(bool ShowAlert, const QString& programFolder,
        std::optional<int> failedNecessaryVersion, std::shared_ptr<TProcessControl> process);

protected:
    void run() override;

private:
    void Execute();
    void StartUpdaterAndEnd(const QStringList& arguments);

    bool FShowAlert;
    QString m_programFolder;
    std::optional<int> m_failedNecessaryVersion;
    std::shared_ptr<TProcessControl> m_process;
};
