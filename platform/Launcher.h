#pragma once

#include <QString>

namespace platform {

// The command an installed copy puts on the PATH (bin/mirevo, a link to the program in
// lib/mirevo/), when it starts `executablePath`; empty for a copy without one, such as a
// build folder. Entries that outlive this run (autostart) name the launcher, so that they
// keep working when the package moves its program folder.
QString installedLauncherFor(const QString& executablePath);

} // namespace platform
