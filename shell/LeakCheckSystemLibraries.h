// Under AddressSanitizer's leak check: memory that system libraries below Qt
// (D-Bus, fontconfig) keep until the process ends is theirs, not a leak of
// this program. Included by exactly one file of each executable.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libfontconfig.so\n";
}
#endif
