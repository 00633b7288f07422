#include "updater/ReleasePath.h"

#include <QDir>
#include <QFileInfo>

bool IsPlainReleasePath(const QString& relativePath)
{
    if (relativePath.isEmpty())
        return false;
    for (const QChar c : relativePath) {
        if (c.unicode() < 0x20 || c == QChar(0x7F) || c == QLatin1Char('\\'))
            return false;
    }
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    // The working folder is emptied and removed by every update; nothing may be installed there.
    return parts.first() != kWorkingFolderName;
}

bool StaysInsideFolder(const QString& folder, const QString& relativePath)
{
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty() || !IsPlainReleasePath(relativePath))
        return false;
    QString path = base;
    for (const QString& part : relativePath.split(QLatin1Char('/'))) {
        path += QLatin1Char('/') + part;
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return true; // what does not exist yet is created by us, below a checked folder
        const QString real = info.canonicalFilePath();
        if (real.isEmpty() || !real.startsWith(base + QLatin1Char('/')))
            return false; // a dangling link, or one that leads out of the folder
        path = real;
    }
    return true;
}
