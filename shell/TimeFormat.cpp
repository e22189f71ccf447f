/*
 * Splits a count of milliseconds into whole seconds and a rest, then prints the parts with leading
 * zeros.
 */
#include "TimeFormat.h"

#include <cstdio>

std::string FormatTime(int64_t ms)
{
    if (ms < 0)
        ms = 0;
    // 3661042 ms gives s = 3661 and f = 42, shown as 01:01:01.042.
    const int64_t s = ms / 1000;
    const int64_t f = ms % 1000;
    char text[48];
    if (s < 3600)
        std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60), static_cast<long long>(f));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s % 3600 / 60), static_cast<long long>(s % 60),
                      static_cast<long long>(f));
    return text;
}
