#pragma once

#include <QDeadlineTimer>
#include <QString>

// A starting process's end of the local channel (see InstanceProtocol.h for the wire).
//
// It looks for the running instance the way the program always has: at most 11 attempts,
// 10 ms apart, and never more than 2 seconds in all. An attempt connects, makes sure the
// server runs as this user (SO_PEERCRED) and reads its hello; a path is forwarded only to a
// server whose executable file name equals ours (ASCII letters compared without case), so a
// copy of the program under another name is not recognised. The client never removes or
// replaces the socket file: that belongs to whoever holds the instance lock.
class InstanceClient {
public:
    static constexpr int kMaxAttempts = 11;
    static constexpr int kPauseMs = 10;
    static constexpr int kReplyTimeoutMs = 1000;
    static constexpr int kTotalTimeoutMs = 2000;

    // `ownExecutableName` is the file name (no folder) the server must announce.
    explicit InstanceClient(QString socketFile, QString ownExecutableName);

    // Forwards `path` (message 74) to a recognised instance. True once the instance has
    // taken it; false when none was found in time (the path is then dropped).
    bool forwardPath(const QString& path) const;
    // Sends message 1025, 1026, 1027 or 1028 to the instance of this user, whatever its
    // executable name. False for other numbers or when no instance answered.
    bool sendMessage(int number) const;

private:
    enum class Attempt { Delivered, TryAgain, GiveUp };

    bool deliver(int number, const QByteArray& payload, bool recogniseName) const;
    Attempt attempt(int number, const QByteArray& payload, bool recogniseName, const QDeadlineTimer& deadline) const;

    QString m_socketFile;
    QString m_ownExecutableName;
};
