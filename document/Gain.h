// Gain in global_gain steps: every step scales a frame's samples by 2^(1/4)
// (ISO/IEC 11172-3), so a whole number of steps changes loudness without
// touching anything but the side information.
#pragma once

#include <cmath>
#include <cstdint>

// 20 * log10(2^(1/4)) dB: one global_gain step.
constexpr double kStepDb = 1.505149978319906;

// Steps the gain change of `db` rounds to (halves away from zero).
int StepsForDb(double db);
inline double DbForSteps(int steps) { return steps * kStepDb; }
// The factor `steps` scale the samples by: 2^(steps/4).
inline double FactorForSteps(int steps) { return std::exp2(steps / 4.0); }

// The level a frame is given from its source level, its fade gain (0..1)
// and its gain steps: the faded level (truncated) moved by the steps,
// within 1..255. A frame the fade or its source leaves at level 0 carries
// no sound and stays at 0. `clamped` is set when the steps did not fit.
int16_t ComposeLevel(uint16_t sourceLevel, float gain, int steps, bool* clamped = nullptr);

// What a gain change did, or would do, to a range of frames.
struct GainChange {
    uint32_t frames = 0;    // in the range
    uint32_t audible = 0;   // of them, frames with a level above 0
    uint32_t clamped = 0;   // audible frames whose level hit 1 or 255
    bool ClampsAll() const { return audible > 0 && clamped == audible; }
};
