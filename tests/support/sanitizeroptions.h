#pragma once

// Included by exactly one source file of each test program (its main). Leak detection stays on,
// with a suppressions file that names only one-time allocations of the platform's libraries, so
// that a leak of our own fails the program that made it.

#if defined(__has_feature)
#if __has_feature(address_sanitizer) && !defined(__SANITIZE_ADDRESS__)
#define __SANITIZE_ADDRESS__ 1
#endif
#endif

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>

extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1";
}

extern "C" const char *__lsan_default_options()
{
    return "suppressions=" MORVANE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
#endif

// Looks for leaks now, while the application still holds what Qt keeps for the whole run: the
// platform plugins let a few objects go unreferenced only while the application is destroyed.
// A leak ends the process with the sanitizer's report; the check at exit is then skipped.
inline void checkLeaksNow()
{
#ifdef __SANITIZE_ADDRESS__
    __lsan_do_leak_check();
#endif
}
