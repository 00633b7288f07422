#pragma once

#include <QString>

namespace platform {

// The command an installed copy puts on the PATH (bin/mirevo, a link to the program in
// lib/mirevo/), when it starts `executablePath`; empty for a copy without one, such as a
// build folder. Entries that outlive this run (autostart) name the launcher, so that they
// keep working when the package moves its program folder.
QString installedLauncherFor(const QString& executablePath);

// The folder of the shipped files that do not depend on the architecture (languages/,
// wallpaper/, images/), with a trailing separator: share/mirevo/ beside an installed copy's
// lib/mirevo/, found from the program folder so that a copy unpacked anywhere finds its own;
// the program folder itself for a build folder or a copy that keeps everything together.
QString shippedDataFolderFor(const QString& programFolder);

} // namespace platform
