/*
 * Puts an executable shell script in front of PATH and restores the saved PATH on destruction, so
 * nested objects must end in reverse order of creation.
 */
#include "tests/support/HungTool.h"

#include "tests/support/TempHome.h"

#include <QFile>

HungTool::HungTool(const QString& folder, const QString& name)
    : m_savedPath(qgetenv("PATH"))
{
    // exec replaces the shell with sleep, so killing the started process leaves no sleeping child
    // behind.
    const QString script = TempHome::writeFile(folder + QLatin1Char('/') + name, "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(folder) + ':' + m_savedPath);
}

HungTool::~HungTool()
{
    qputenv("PATH", m_savedPath);
}
