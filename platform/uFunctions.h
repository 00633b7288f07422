#pragma once

#include <QByteArray>
#include <QString>

// Small stateless routines shared across the program; safe to call from any thread.

// The user's language as a Windows language number in decimal ("2052", "1033", ...).
QString GetSystemLanguageId();
// The four-part version stamped into one of our executables; empty when the file has none,
// "-1" when it is damaged.
QString GetFileVersionString(const QString& fileName);
// GetFileVersionString of the running executable.
QString GetAppVersion();
// "%d KB" below 1 MiB (whole KB, remainder dropped), else "%.2f MB" with the user's
// decimal separator.
QString FormatFileSize(qint32 bytes);

// Shell special-folder numbers GetSpecialFolderPath understands.
enum SpecialFolderId : int {
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PERSONAL = 0x0005,
    CSIDL_MYMUSIC = 0x000d,
    CSIDL_MYVIDEO = 0x000e,
    CSIDL_DESKTOPDIRECTORY = 0x0010,
    CSIDL_APPDATA = 0x001a,
    CSIDL_LOCAL_APPDATA = 0x001c,
    CSIDL_MYPICTURES = 0x0027,
    CSIDL_PROFILE = 0x0028,
};
// This desktop's folder for a shell special-folder number, without a trailing separator;
// empty for a number it has no folder for.
QString GetSpecialFolderPath(int csidl);

// Encodes UTF-8 bytes for a query string: blank to "+", ASCII letters and digits kept,
// every other byte as "%" and two upper-case hexadecimal digits.
QString URLEncode(const QByteArray& utf8);
