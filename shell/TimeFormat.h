// The time texts of the information bars: "mm:ss.fff" below an hour,
// "h:mm:ss.fff" from an hour on, hours not limited to two digits.
#pragma once

#include <cstdint>
#include <string>

// A negative time (a remaining time past the total) shows as zero.
std::string FormatTime(int64_t ms);
