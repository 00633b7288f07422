#pragma once

#include <QCoreApplication>
#include <QString>

// Where the build put the programs under test: MIREVO_BIN_DIR when the runner sets it,
// otherwise "bin" beside the tests' own folder.
inline QString builtProgramsFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("MIREVO_BIN_DIR");
    return fromEnvironment.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")
                                     : fromEnvironment;
}
