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

namespace {

// Follows the first `count` parts of a path from `base` (a canonical folder): the real path
// they lead to, or empty when one leads out of `base` or is a dangling link. What does not
// exist yet is created by the install, below a checked folder, and is taken as it is.
QString resolveInside(const QString& base, const QStringList& parts, qsizetype count)
{
    QString path = base;
    for (qsizetype i = 0; i < count; ++i) {
        path += QLatin1Char('/') + parts[i];
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return (QStringList { path } + parts.mid(i + 1, count - i - 1)).join(QLatin1Char('/'));
        const QString real = info.canonicalFilePath();
        if (real.isEmpty() || !real.startsWith(base + QLatin1Char('/')))
            return QString();
        path = real;
    }
    return path;
}

} // namespace

bool StaysInsideFolder(const QString& folder, const QString& relativePath)
{
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty() || !IsPlainReleasePath(relativePath))
        return false;
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    return !resolveInside(base, parts, parts.size()).isEmpty();
}

std::optional<QString> RealReleasePath(const QString& folder, const QString& relativePath)
{
    const QString base = QFileInfo(folder).canonicalFilePath();
    if (base.isEmpty() || !IsPlainReleasePath(relativePath))
        return std::nullopt;
    const QStringList parts = relativePath.split(QLatin1Char('/'));
    const QString real = resolveInside(base, parts, parts.size() - 1);
    if (real.isEmpty())
        return std::nullopt;
    const QString path = real.mid(base.size() + 1) + (real == base ? QString() : QStringLiteral("/")) + parts.last();
    if (!IsPlainReleasePath(path))
        return std::nullopt;
    return path;
}
