/*
 * Answers small questions about the system, file sizes, folders and text. The first three
 * functions hand the question to the platform layer; the others work the answer out from their
 * argument, with the locale or the desktop's folder settings where these matter.
 */
#include "platform/uFunctions.h"

#include "base/SystemLanguage.h"
#include "platform/FileVersion.h"
#include "platform/SpecialFolders.h"

#include <QLocale>
#include <QStandardPaths>

QString GetSystemLanguageId()
{
    return QString::number(platform::systemLanguageId());
}

QString GetFileVersionString(const QString& fileName)
{
    return platform::fileVersionString(fileName);
}

QString GetAppVersion()
{
    return GetFileVersionString(platform::executablePath());
}

QString FormatFileSize(qint32 bytes)
{
    constexpr qint32 kOneMiB = 1048576;
    // Whole division drops the remainder: 500 bytes shows as 0 KB and 1048575 as 1023 KB, while
    // 1048576 is the first size shown in MB.
    if (bytes < kOneMiB)
        return QString::number(bytes / 1024) + QStringLiteral(" KB");
    // Like "%.2f": the locale's decimal separator, but no digit grouping.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // The divisors are doubles to keep the fraction: 1572864 bytes gives 1.5, shown as "1.50 MB"
    // where the locale uses a point.
    return locale.toString(bytes / 1024.0 / 1024.0, 'f', 2) + QStringLiteral(" MB");
}

QString GetSpecialFolderPath(int csidl)
{
    const auto standard
        = [](QStandardPaths::StandardLocation location) { return QStandardPaths::writableLocation(location); };
    switch (csidl) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        // Linux keeps no roaming/local split: both are the XDG data home.
        return platform::dataHomePath();
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return standard(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL:
        return standard(QStandardPaths::DocumentsLocation);
    case CSIDL_MYMUSIC:
        return standard(QStandardPaths::MusicLocation);
    case CSIDL_MYVIDEO:
        return standard(QStandardPaths::MoviesLocation);
    case CSIDL_MYPICTURES:
        return standard(QStandardPaths::PicturesLocation);
    case CSIDL_PROFILE:
        return standard(QStandardPaths::HomeLocation);
    default:
        return QString();
    }
}

QString URLEncode(const QByteArray& utf8)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    QString result;
    // The worst case, each byte turning into three characters, so the appends below do not
    // reallocate.
    result.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        // char may be signed; without the cast a byte such as 0xE9 would be negative and index
        // outside the digit table.
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            result += QLatin1Char('+');
        } else if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
            result += QLatin1Char(c);
        } else {
            result += QLatin1Char('%');
            // The upper four bits come first: 0xE9 gives "%E9", and "-" (0x2D) gives "%2D", as
            // punctuation is not kept.
            result += QLatin1Char(kHexDigits[byte >> 4]);
            result += QLatin1Char(kHexDigits[byte & 0x0F]);
        }
    }
    return result;
}
