#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Tests never need a real screen; desktop tests set their own platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Where the sources and the built programs are, for tests that read shipped files.
    if (qEnvironmentVariableIsEmpty("MIREVO_SOURCE_DIR"))
        qputenv("MIREVO_SOURCE_DIR", MIREVO_DEFAULT_SOURCE_DIR);
    if (qEnvironmentVariableIsEmpty("MIREVO_BIN_DIR"))
        qputenv("MIREVO_BIN_DIR", MIREVO_DEFAULT_BIN_DIR);
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
