#include "tests/support/TestMain.h"

#include <QCoreApplication>

// Tests of code that must run without any GUI: no window system is even loaded.
int main(int argc, char** argv)
{
    return runTestsInApplication<QCoreApplication>(argc, argv);
}
