/*
 * Entry point for tests that need a QGuiApplication but no widgets.
 */
#include "tests/support/TestMain.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    return runTestsInApplication<QGuiApplication>(argc, argv);
}
