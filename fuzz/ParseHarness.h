// Runs the bitstream parser over arbitrary bytes and checks what it reports
// against the bytes themselves. Shared by the libFuzzer target and the
// regression test that replays saved inputs.
#pragma once

#include <cstddef>
#include <cstdint>

// Walks `data` twice: once with the smallest input ring (8000 bytes) and
// whole reads, once with a ring size taken from the first byte (8000..60000)
// and read sizes and read timing taken from the last byte. Every frame is
// checked against an independent decode of the raw bytes, and both walks
// must find the same frames. A third walk, the scan's (in place, level-only),
// must find them too, with the headers and levels the bytes give.
//
// Returns the number of frames found. Returns normally for any input the
// parser handles correctly; a broken invariant prints what failed and traps,
// so the fuzzer (or the test runner) reports the input as a crash.
int RunParseHarness(const uint8_t* data, size_t size);
