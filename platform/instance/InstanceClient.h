#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <optional>

// A starting process's end of the local channel (see InstanceProtocol.h for the wire).
//
// It looks for the running instance the way the program always has: at most 11 attempts,
// 10 ms apart, and never more than 2 seconds in all. The command-line verbs and the status
// keep trying, 10 ms apart, for the whole 2 seconds: a burst of them from a script may find
// every connection of the instance taken for a moment. An attempt connects, makes sure the
// server runs as this user (SO_PEERCRED) and reads its hello; a path is forwarded only to a
// server whose executable file name equals ours (ASCII letters compared without case), so a
// copy of the program under another name is not recognised. The client never removes or
// replaces the socket file: that belongs to whoever holds the instance lock.
class InstanceClient {
public:
    static constexpr int kMaxAttempts = 11;
    static constexpr int kPauseMs = 10;
    static constexpr int kReplyTimeoutMs = 1000;
    // The status is made by the instance's main thread, which may be busy for a moment.
    static constexpr int kStatusTimeoutMs = 2000;
    static constexpr int kTotalTimeoutMs = 2000;

    // `ownExecutableName` is the file name (no folder) the server must announce.
    explicit InstanceClient(QString socketFile, QString ownExecutableName);

    // Forwards `path` (message 74) to a recognised instance. True once the instance has
    // taken it; false when none was found in time (the path is then dropped).
    bool forwardPath(const QString& path) const;
    // Sends message 1025, 1026, 1027, 1028 or a command-line verb (2001..2007) to the
    // instance of this user, whatever its executable name. False for other numbers (those
    // that carry a text included) or when no instance answered.
    bool sendMessage(int number) const;
    // Asks the instance of this user to move the screen of that name on (2009).
    bool nextOnScreen(const QString& screenName) const;
    // True when a server of this user takes connections on the socket now (one attempt).
    bool isListening() const;
    // Asks the instance of this user for its status text (kStatus); nothing when no instance
    // answered in time or the answer was not valid UTF-8.
    std::optional<QString> requestStatus() const;

private:
    enum class Attempt { Delivered, TryAgain, GiveUp };

    // `reply`, when given, receives the payload of a kReply answer instead of a kAck.
    bool deliver(int number, const QByteArray& payload, bool recogniseName, QByteArray* reply = nullptr) const;
    Attempt attempt(int number, const QByteArray& payload, bool recogniseName, const QDeadlineTimer& deadline,
        QByteArray* reply) const;

    QString m_socketFile;
    QString m_ownExecutableName;
};
