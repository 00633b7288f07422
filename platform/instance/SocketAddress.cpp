/*
 * Turns a file path into a sockaddr_un, going through an open folder descriptor when the path does
 * not fit; the object counts as valid only once the path bytes are copied in.
 */
#include "platform/instance/SocketAddress.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

SocketAddress::SocketAddress(const QString& socketFile)
{
    m_address.sun_family = AF_UNIX;
    QByteArray path = QFile::encodeName(socketFile);
    if (path.isEmpty())
        return;
    // A path of exactly the array's size is too long as well: 107 bytes fit, since one byte must
    // stay for the terminating zero.
    if (path.size() >= qsizetype(sizeof m_address.sun_path)) {
        const QFileInfo info(socketFile);
        m_folderFd = ::open(QFile::encodeName(info.absolutePath()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_folderFd < 0)
            return;
        path = "/proc/self/fd/" + QByteArray::number(m_folderFd) + '/' + QFile::encodeName(info.fileName());
        if (path.size() >= qsizetype(sizeof m_address.sun_path))
            return;
    }
    std::memcpy(m_address.sun_path, path.constData(), size_t(path.size()));
    m_valid = true;
}

SocketAddress::~SocketAddress()
{
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}
