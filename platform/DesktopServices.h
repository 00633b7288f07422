#pragma once

#include <QString>
#include <QUrl>

// Handing addresses, files and folders to the desktop's own programs.
namespace platform {

// Opens an address with the desktop's handler (browser, mail program, file manager).
// False when no handler took it.
bool openUrl(const QUrl& url);
// Opens a folder in the file manager.
bool openFolder(const QString& folder);
// Opens the file manager at a file's folder with the file selected (the file managers'
// org.freedesktop.FileManager1 ShowItems call), else just opens the folder.
bool showFileInFolder(const QString& filePath);

} // namespace platform
