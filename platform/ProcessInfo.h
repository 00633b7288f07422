#pragma once

#include <QString>

namespace platform {

// The executable file name, without folder, of the process `pid`; empty when there is no
// such process. Processes whose executable link cannot be read (another user's, a zombie)
// give their kernel command name, which is cut to 15 characters.
QString processExeName(quint32 pid);

} // namespace platform
