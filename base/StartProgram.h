#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// Starts a program directly, with its arguments as a list (no shell reads them), detached
// from this process so that it outlives it: in a session of its own, its standard streams
// on /dev/null, so that it holds no terminal. False when it could not be started.
bool startProgram(const QString& program, const QStringList& arguments, const QString& workingDirectory);

} // namespace platform
