#include "tests/support/DesktopTest.h"
#include "tests/support/TestMain.h"
#include "tests/support/XvfbServer.h"

#include <QApplication>

#include <cstring>
#include <memory>

// Window tests on a desktop as a person has it: a real X server (Xvfb) with a window manager,
// shared by every test of the program, and the program's windows on it through Qt's X11
// platform, not offscreen. Without Xvfb or the window manager the tests skip themselves.
int main(int argc, char** argv)
{
    std::unique_ptr<XvfbServer> server;
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (!listing) {
        server = std::make_unique<XvfbServer>(QSize(1280, 800));
        if (server->startWindowManager()) {
            qputenv("DISPLAY", server->display().toLocal8Bit());
            qputenv("QT_QPA_PLATFORM", "xcb");
            qputenv(desktoptest::kDisplayVariable, server->display().toLocal8Bit());
        }
    }
    return runTestsInApplication<QApplication>(argc, argv);
}
