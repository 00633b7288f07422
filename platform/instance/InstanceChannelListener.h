#pragma once

#include <QByteArray>
#include <QObject>

#include <map>

class QSocketNotifier;

// Serves the listening socket of an InstanceServer on the server's own thread: accepts
// peers of this user only, reads one bounded frame from each within the deadline and
// reports the messages through received(). A request that wants an answer (kStatus) carries
// a ticket; reply() with that ticket sends the answer and ends the connection. Internal to
// InstanceServer.
class InstanceChannelListener : public QObject {
    Q_OBJECT
public:
    InstanceChannelListener(int listenFd, QByteArray helloFrame, int deadlineMs, int maxConnections);
    ~InstanceChannelListener() override;

    // Starts watching the socket; runs on the listener's thread.
    void start();
    // Answers the request `ticket` with kReply; runs on the listener's thread. A connection
    // that has meanwhile ended (its deadline passed) is not answered.
    void reply(quint64 ticket, const QByteArray& payload);

signals:
    // `ticket` is 0 for a message answered already with kAck.
    void received(int number, const QString& path, quint64 ticket);

private:
    void acceptPending();
    void serve(int connectionFd);

    int m_listenFd;
    QByteArray m_helloFrame;
    int m_deadlineMs;
    int m_maxConnections;
    int m_openConnections = 0;
    quint64 m_lastTicket = 0;
    // Requests waiting for their reply; a connection leaves when it ends.
    std::map<quint64, QObject*> m_waiting;
    QSocketNotifier* m_notifier = nullptr;
};
