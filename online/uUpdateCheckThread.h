#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <optional>

// What the update-check library answered.
struct UpdateCheckResult {
    int bits = 0; // checkupdate::kNewerRelease, checkupdate::kWithoutAsking; other bits mean nothing
    int offeredVersion = 0; // the package version of the release it found; 0 when it names none

    bool newerRelease() const;
    bool withoutAsking() const;
};

// Asks the update-check library in `programFolder` (ending with a separator) whether a newer
// release exists. It may take seconds (the library asks the update server), so it runs on a
// thread of its own. Nothing when there is no answer: a read-only program folder (an
// installed package, which the package manager updates) switches the check off, and a
// library that is missing or lacks its export is passed over without a word.
std::optional<UpdateCheckResult> CheckForUpdate(const QString& programFolder);

// What the program does with an answer, decided on the application's thread where it is
// carried out.
struct UpdateOffer {
    enum class Kind {
        Nothing,
        NoNewVersion, // only when asked to say so
        TellThenUpdate, // a necessary release: the person is told, then the updater runs
        AskThenUpdate, // the person chooses
    };
    Kind kind = Kind::Nothing;
    // The updater's arguments when it runs.
    QStringList updaterArguments;
};

// The rules of the offer. A necessary release that the updater could not install before
// (`failedNecessaryVersion`) is offered through the question like any other, so that Mirevo
// does not end itself for it at every start.
UpdateOffer DecideUpdateOffer(
    const std::optional<UpdateCheckResult>& answer, bool ShowAlert, std::optional<int> failedNecessaryVersion);

// Once per run, shortly after start: runs CheckForUpdate off the application's thread. The
// thread only asks; the answer goes back to the application's thread, which asks the person,
// starts the updater and ends the program there.
class TUpdateCheckThread : public QThread {
    Q_OBJECT

public:
    explicit TUpdateCheckThread(QString programFolder, QObject* parent = nullptr);

    // The answer, once the thread has finished.
    std::optional<UpdateCheckResult> answer() const { return m_answer; }

    // Starts a check that nobody waits for and that frees itself; `onAnswer` runs on
    // `context`'s thread with the answer (not at all when `context` is gone by then).
    static TUpdateCheckThread* Launch(const QString& programFolder, QObject* context,
        std::function<void(const std::optional<UpdateCheckResult>&)> onAnswer);

protected:
    void run() override;

private:
    QString m_programFolder;
    std::optional<UpdateCheckResult> m_answer;
};
