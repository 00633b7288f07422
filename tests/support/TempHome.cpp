/*
 * Creates a folder tree for a temporary user and points the environment at it, remembering what
 * each variable held before. The destructor body puts the variables back before the m_dir member
 * removes the folder. The environment belongs to the whole process, so objects that overlap must
 * end in reverse order of creation.
 */
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempHome::TempHome()
{
    QDir().mkpath(home());
    QDir().mkpath(dataHome());
    QDir().mkpath(configHome());
    QDir().mkpath(runtimeDir());
    // The XDG rules want the runtime folder open to its owner alone, mode 0700.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir().mkpath(appPath());
    setVariable("HOME", home());
    setVariable("XDG_DATA_HOME", dataHome());
    setVariable("XDG_CONFIG_HOME", configHome());
    setVariable("XDG_CACHE_HOME", home() + QStringLiteral("/.cache"));
    setVariable("XDG_RUNTIME_DIR", runtimeDir());
}

TempHome::~TempHome()
{
    // A variable that was unset is removed again rather than left empty, as programs may tell the
    // two apart.
    for (const auto& [name, saved] : m_saved) {
        if (saved.first)
            qputenv(name.constData(), saved.second);
        else
            qunsetenv(name.constData());
    }
}

void TempHome::setVariable(const char* name, const QString& value)
{
    // Just the first call for a name saves the old value; a later one would save our own.
    if (!m_saved.count(name))
        m_saved[name] = { qEnvironmentVariableIsSet(name), qgetenv(name) };
    qputenv(name, value.toUtf8());
}

QString TempHome::writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray TempHome::readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
