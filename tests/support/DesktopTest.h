#pragma once

#include <QByteArray>
#include <QString>

// What the desktop test main (DesktopTestMain.cpp) tells its tests.
namespace desktoptest {

// Set to the X display when the tests run on Xvfb with a window manager.
inline constexpr const char* kDisplayVariable = "MIREVO_TEST_DESKTOP";

// The X display the tests' windows are on; empty when there is no desktop (the test skips).
inline QString display()
{
    return qEnvironmentVariable(kDisplayVariable);
}

} // namespace desktoptest
