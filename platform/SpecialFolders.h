#pragma once

#include <QString>

// Where the user's folders are on this desktop. Paths come without a trailing separator.
namespace platform {

// $XDG_DATA_HOME, else ~/.local/share: the stand-in for the roaming application-data folder.
QString dataHomePath();
// $XDG_CONFIG_HOME, else ~/.config.
QString configHomePath();
// $XDG_RUNTIME_DIR when it is set and exists; empty otherwise.
QString runtimeDirPath();
// Where the choosers of pictures and folders open: the user's Pictures folder (as the desktop
// names it, ~/Pictures by default) when it exists, else the home folder.
QString picturesFolderPath();
// The running executable's full path (resolved from /proc/self/exe).
QString executablePath();
// The program folder: the running executable's folder, with a trailing separator.
QString executableFolder();
// True only on the old systems whose data folder is the program folder; never on Linux.
bool isLegacyOsVersion();

} // namespace platform
