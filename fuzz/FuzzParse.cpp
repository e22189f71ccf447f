// libFuzzer entry point for the bitstream parser; the checks live in
// ParseHarness.cpp so the regression test can replay saved inputs with them.
#include <cstddef>
#include <cstdint>

#include "ParseHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RunParseHarness(data, size);
    return 0;
}
