#pragma once

#include <gtest/gtest.h>

#include <QByteArray>

// Runs every test inside a headless Qt application of the given kind.
template <class Application> int runTestsInApplication(int argc, char** argv)
{
    // Tests never need a real screen; desktop tests set their own platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the sources and the built programs are, for tests that read shipped files.
    if (qEnvironmentVariableIsEmpty("MIREVO_SOURCE_DIR"))
        qputenv("MIREVO_SOURCE_DIR", MIREVO_DEFAULT_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("MIREVO_BIN_DIR"))
        qputenv("MIREVO_BIN_DIR", MIREVO_DEFAULT_BIN_DIR);
    Application app(argc, argv);
    if constexpr (requires { app.setQuitOnLastWindowClosed(false); })
        app.setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
