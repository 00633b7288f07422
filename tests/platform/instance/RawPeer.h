#pragma once

#include <QByteArray>
#include <QString>

// A bare local-socket peer for the channel tests: it sends whatever bytes a test wants and
// reads what comes back, so the server can be fed garbage, a huge length or silence.
class RawPeer {
public:
    explicit RawPeer(const QString& socketFile);
    ~RawPeer();
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool isConnected() const { return m_connected; }
    bool send(const QByteArray& bytes);
    // Reads until `count` bytes came, the peer closed, or `timeoutMs` passed.
    QByteArray read(qsizetype count, int timeoutMs);
    // Waits for the server to close the connection; the milliseconds it took, or -1 when it
    // stayed open for `timeoutMs`.
    qint64 waitForClose(int timeoutMs);

private:
    int m_fd = -1;
    bool m_connected = false;
};
