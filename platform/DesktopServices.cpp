/*
 * Passes URLs and local paths to the desktop, with D-Bus tried first when a file is to be shown
 * selected.
 */
#include "platform/DesktopServices.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

namespace platform {

bool openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool openFolder(const QString& folder)
{
    return openUrl(QUrl::fromLocalFile(folder));
}

bool showFileInFolder(const QString& filePath)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
            QStringLiteral("ShowItems"));
        call << QStringList { QUrl::fromLocalFile(filePath).toString() } << QString();
        // Blocks the caller for up to 3000 ms. An error reply or a timeout is not a ReplyMessage,
        // so control falls through to opening the folder.
        const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
    }
    return openFolder(QFileInfo(filePath).absolutePath());
}

} // namespace platform
