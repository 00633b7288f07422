// A check library that answers what the test asks for (MIREVO_TEST_CHECK_RESULT), to drive
// the check thread through results the real library has no reason to give, such as bits
// above bit 1.
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int CheckUpdate()
{
    const char* result = std::getenv("MIREVO_TEST_CHECK_RESULT");
    return result ? std::atoi(result) : 0;
}
