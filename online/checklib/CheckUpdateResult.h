#pragma once

// The bits of CheckUpdate's result, shared by the library that answers and the tray program
// that asks.
namespace checkupdate {

// The server holds a release that differs from the installed one (and is not ignored).
constexpr int kNewerRelease = 1;
// The server marks that release necessary: it is installed without asking.
constexpr int kWithoutAsking = 2;

} // namespace checkupdate
