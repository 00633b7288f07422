/*
 * Turns a long jump out of the work into false.
 */
#include "decode/LongJump.h"

bool runGuarded(std::jmp_buf& landing, const std::function<void()>& work)
{
    if (setjmp(landing))
        return false;
    work();
    return true;
}
