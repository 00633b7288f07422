#pragma once

#include <QByteArray>
#include <QObject>

class QSocketNotifier;

// Serves the listening socket of an InstanceServer on the server's own thread: accepts
// peers of this user only, reads one bounded frame from each within the deadline and
// reports the messages through received(). Internal to InstanceServer.
class InstanceChannelListener : public QObject {
    Q_OBJECT
public:
    InstanceChannelListener(int listenFd, QByteArray helloFrame, int deadlineMs, int maxConnections);
    ~InstanceChannelListener() override;

    // Starts watching the socket; runs on the listener's thread.
    void start();

signals:
    void received(int number, const QString& path);

private:
    void acceptPending();
    void serve(int connectionFd);

    int m_listenFd;
    QByteArray m_helloFrame;
    int m_deadlineMs;
    int m_maxConnections;
    int m_openConnections = 0;
    QSocketNotifier* m_notifier = nullptr;
};
