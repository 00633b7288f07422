#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <sys/types.h>
#include <vector>

class InstanceChannelListener;

// The running instance's end of the local channel (see InstanceProtocol.h for the wire).
//
// The socket is bound on the calling thread the moment listen() is called, so a starting
// process can reach the instance while its main window is still being built; connections
// are served on a thread of their own, so a busy main thread never keeps a peer waiting and
// a bad peer never stalls the program. Only peers of this user are served (SO_PEERCRED);
// each connection gets a bounded frame and a 2-second deadline, at most 32 at a time.
//
// What arrives is kept until startDelivery(); from then on it is emitted on the thread that
// owns this object, in arrival order, whenever that thread takes events (also inside a
// modal dialog's loop).
class InstanceServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kConnectionDeadlineMs = 2000;
    static constexpr int kMaxConnections = 32;
    // Messages kept before startDelivery(); past that they are dropped with a warning.
    static constexpr int kMaxPending = 10000;

    explicit InstanceServer(QObject* parent = nullptr);
    // Stops serving and removes the socket file if it is still the one this server made.
    ~InstanceServer() override;

    // Binds `socketFile` (mode 0600), replacing whatever file is there: call it only while
    // holding the instance lock, which is what makes a left-over socket ours to replace.
    // `announcedName` is the executable file name a client checks before it forwards a path.
    bool listen(const QString& socketFile, const QString& announcedName);
    bool isListening() const { return m_listenFd >= 0; }
    const QString& socketFile() const { return m_socketFile; }

    // Emits what waited and everything that arrives later.
    void startDelivery();
    // Hands a message to the receiver as if it had come over the channel (the instance's own
    // "-addfile" path, or the verbs of the command line that started it).
    void deliverLocally(int number, const QString& path = QString());

    // Makes the text a kStatus request is answered with, on this object's thread, in turn
    // with the other messages. Without it the answer is empty.
    void setStatusReport(std::function<QString()> report) { m_statusReport = std::move(report); }

signals:
    // Message 74 (WM_COPYDATA): a path forwarded by a starting process.
    void copyDataReceived(const QString& path);
    // Messages 1025 to 1028 and the command-line verbs 2001 to 2007 from any process of
    // this user.
    void messageReceived(int number);
    // Message 2009: the screen of that name is to move on.
    void nextOnScreenReceived(const QString& screenName);

private:
    struct Message {
        int number;
        QString path;
        quint64 ticket; // the request waiting for a reply; 0 for none
    };

    void receive(int number, const QString& path, quint64 ticket);
    void emitMessage(const Message& message);
    void stop();

    QThread m_thread;
    InstanceChannelListener* m_listener = nullptr;
    int m_listenFd = -1;
    QString m_socketFile;
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    bool m_delivering = false;
    bool m_warnedFull = false;
    std::vector<Message> m_pending;
    std::function<QString()> m_statusReport;
};
