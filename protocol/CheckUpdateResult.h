#pragma once

// The bits of CheckUpdate's result, shared by the library that answers and the tray program
// that asks.
namespace checkupdate {

// The server holds a release that differs from the installed one (and is not ignored).
constexpr int kNewerRelease = 1;
// The server marks that release necessary: it is installed without asking.
constexpr int kWithoutAsking = 2;

// The library's second export, "CheckUpdatePackVersion": the package version of the release
// behind the last answer (0 when there was none). Mirevo passes it to the updater and gets it
// back when a necessary release could not be installed.
using PackVersionFunction = int (*)();

} // namespace checkupdate
