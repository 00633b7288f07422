#include "updater/ReleaseFiles.h"

#include "base/AtomicFile.h"
#include "base/StartProgram.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr QFileDevice::Permissions kProgramPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
    | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

bool isProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head
        == QByteArrayLiteral("\x7F"
                             "ELF")
        || head.startsWith("#!");
}

bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

QString FileMD5(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool InstallFile(const QString& source, const QString& destination, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Cannot read ") + source + QStringLiteral(": ") + in.errorString());
    if (!QDir().mkpath(QFileInfo(destination).absolutePath()))
        return fail(error, QStringLiteral("Cannot create the folder of ") + destination);
    const QFileInfo before(destination);
    const bool existed = before.exists() && !before.isSymLink();
    AtomicFile out(destination);
    if (!out.open())
        return fail(error, out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty())
            return fail(error, QStringLiteral("Cannot read ") + source + QStringLiteral(": ") + in.errorString());
        if (out.write(chunk) != chunk.size())
            return fail(error, out.errorString());
    }
    if (!out.commit())
        return fail(error, out.errorString());
    if (!existed && isProgram(destination) && !QFile::setPermissions(destination, kProgramPermissions))
        return fail(error, QStringLiteral("Cannot make ") + destination + QStringLiteral(" executable"));
    return true;
}

void RemoveWorkingFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink()) {
        QFile::remove(path);
        return;
    }
    if (!info.exists())
        return;
    if (!QFile::moveToTrash(path))
        QDir(path).removeRecursively();
}

bool CreateFreshWorkingFolder(const QString& path, QString* error)
{
    RemoveWorkingFolder(path);
    const QFileInfo left(path);
    if (left.exists() || left.isSymLink())
        return fail(error, QStringLiteral("Cannot remove the old working folder ") + path);
    // mkdir fails on any name that appeared meanwhile, a link included: the folder is ours.
    if (!QDir().mkdir(path))
        return fail(error, QStringLiteral("Cannot create the working folder ") + path);
    const QFileInfo created(path);
    if (created.isSymLink() || !created.isDir())
        return fail(error, QStringLiteral("The working folder ") + path + QStringLiteral(" is not a folder of ours"));
    return true;
}

bool StartInstalledFile(const QString& path, const QString& workingDirectory)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (info.isExecutable())
        return platform::startProgram(path, {}, workingDirectory);
    // The desktop's opener, as the desktop's own file manager would use it.
    return platform::startProgram(QStringLiteral("xdg-open"), { path }, workingDirectory);
}
