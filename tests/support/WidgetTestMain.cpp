#include "tests/support/TestMain.h"

#include <QApplication>

// Window tests need a widgets application.
int main(int argc, char** argv)
{
    return runTestsInApplication<QApplication>(argc, argv);
}
