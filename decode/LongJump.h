#pragma once

#include <csetjmp>
#include <functional>

// libjpeg and libpng report a fatal error by a long jump back to the caller. `work` runs with
// `landing` set up for that jump; false when it was taken. Nothing in `work` may hold an
// object with a destructor across a call into the library, since the jump skips it.
bool runGuarded(std::jmp_buf& landing, const std::function<void()>& work);
