/*
 * Keeps one desktop entry file whose path is fixed at construction; nothing else is remembered, so
 * each call looks at the disk afresh. The executable path is quoted when written and unquoted when
 * read back, so both sides must use the same desktopentry rules.
 */
#include "platform/Autostart.h"

#include "base/AtomicFile.h"

#include "platform/DesktopEntry.h"

#include <QDir>
#include <QFile>

AutostartEntry::AutostartEntry(const QString& configHome)
    : m_fileName(configHome + QStringLiteral("/autostart/") + kFileName)
{
}

QString AutostartEntry::registeredExecutable() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString exec = desktopentry::readValue(
        QString::fromUtf8(file.readAll()), QStringLiteral("Desktop Entry"), QStringLiteral("Exec"));
    return exec.isEmpty() ? QString() : desktopentry::unquoteExec(exec);
}

bool AutostartEntry::registerExecutable(const QString& executablePath, const QString& displayName)
{
    // The autostart folder may not exist yet. Only the result of the write below is returned.
    QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    // TryExec lets the session skip an entry whose program was removed; the icon is the one
    // an installed copy puts into the icon theme.
    const QString text
        = QStringLiteral("[Desktop Entry]\n"
                         "Type=Application\n"
                         "Name=%1\n"
                         "Exec=%2\n"
                         "TryExec=%3\n"
                         "Icon=mirevo\n"
                         "Terminal=false\n"
                         "X-GNOME-Autostart-enabled=true\n")
              .arg(desktopentry::escapeValue(displayName), desktopentry::quoteExecArgument(executablePath),
                  desktopentry::escapeValue(executablePath));
    // The single arg() call fills the three markers in one pass, so a "%2" inside the name or path
    // is not taken for a marker.
    return writeFileAtomically(m_fileName, text.toUtf8());
}

bool AutostartEntry::remove()
{
    // A file that is already absent counts as removed.
    return !QFile::exists(m_fileName) || QFile::remove(m_fileName);
}
