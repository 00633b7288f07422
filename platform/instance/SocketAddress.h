#pragma once

#include <QString>

#include <sys/socket.h>
#include <sys/un.h>

// The address of a local socket file for bind() or connect(). A path too long for sun_path
// (108 bytes, easily passed by a deep home folder) is reached through its folder instead:
// "/proc/self/fd/<n>/<name>", with <n> a descriptor of the folder that this object holds
// open until it goes.
class SocketAddress {
public:
    explicit SocketAddress(const QString& socketFile);
    ~SocketAddress();
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool isValid() const { return m_valid; }
    const sockaddr* address() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t size() const { return sizeof m_address; }

private:
    sockaddr_un m_address {};
    int m_folderFd = -1;
    bool m_valid = false;
};
