#include "updater/ReleaseFiles.h"

#include "base/StartProgram.h"
#include "updater/ConfinedFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// rwxr-xr-x, whatever the file-creation mask.
constexpr mode_t kProgramMode = 0755;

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

QString fileDigest(const QString& path, QCryptographicHash::Algorithm algorithm)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(algorithm);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

QString FileMD5(const QString& path)
{
    return fileDigest(path, QCryptographicHash::Md5);
}

QString FileSha256(const QString& path)
{
    return fileDigest(path, QCryptographicHash::Sha256);
}

bool InstallFile(ConfinedFolder& folder, const QString& source, const QString& relativePath, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(error, QStringLiteral("Cannot read ") + source + QStringLiteral(": ") + in.errorString());
    const std::optional<mode_t> mode = isProgram(source) ? std::optional<mode_t>(kProgramMode) : std::nullopt;
    if (!folder.replace(relativePath, in, mode))
        return fail(error, folder.errorString());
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
    // Without the user's trash folder, Qt 6.4 makes its "files" and "info" folders in the
    // current folder (the program folder) and moves the working folder there. So the trash
    // is made first, and the working folder is deleted when it cannot be.
    const QString trash
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    if (!QDir().mkpath(trash + QStringLiteral("/files")) || !QDir().mkpath(trash + QStringLiteral("/info"))
        || !QFile::moveToTrash(path))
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
