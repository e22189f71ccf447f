/*
 * Converts samples to logarithmic peak codes and back, and shifts codes for level changes without
 * decoding again. ScalePeaks unpacks a word, scales its four codes and repacks them; the store
 * starts with every frame pending.
 */
#include "PeakStore.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCodesPerOctave = 8;
constexpr int kMaxMagnitude = 127;

} // namespace

uint8_t PeakCode(int sample)
{
    const int magnitude = sample < 0 ? -sample : sample;
    if (magnitude == 0)
        return 0;
    // The added 1 keeps magnitude 1 (log2 is 0) apart from silence: 1000 gives 1 + 80 = 81.
    const int m = 1 + static_cast<int>(std::lround(kCodesPerOctave * std::log2(static_cast<double>(magnitude))));
    return static_cast<uint8_t>((sample < 0 ? 0x80 : 0) | m);
}

float PeakValue(uint8_t code)
{
    const int m = code & 0x7F;
    if (m == 0)
        return 0.0f;
    const float v = std::exp2(static_cast<float>(m - 1) / kCodesPerOctave);
    return (code & 0x80) ? -v : v;
}

uint8_t ScalePeakCode(uint8_t code, int steps)
{
    const int m = code & 0x7F;
    if (m == 0 || steps == 0)
        return code;
    // One global_gain step is a quarter octave: two codes.
    const int scaled = std::min(m + steps * (kCodesPerOctave / 4), kMaxMagnitude);
    // Plain 0 drops the sign too: 0x80 in byte 0 would read as a state.
    if (scaled < 1)
        return 0;
    return static_cast<uint8_t>((code & 0x80) | scaled);
}

uint32_t ScalePeaks(uint32_t word, int steps)
{
    // Scaled one step down, kPeaksDamaged's byte 1 would fall from 1 to 0, turning it into
    // kPeaksPending.
    if (!PeaksKnown(word) || steps == 0)
        return word;
    return PackPeaks(ScalePeakCode(PeakByte(word, 0), steps), ScalePeakCode(PeakByte(word, 1), steps),
                     ScalePeakCode(PeakByte(word, 2), steps), ScalePeakCode(PeakByte(word, 3), steps));
}

CPeakStore::CPeakStore(uint32_t frames) : m_words(new std::atomic<uint32_t>[frames]), m_count(frames)
{
    for (uint32_t i = 0; i < frames; ++i)
        m_words[i].store(kPeaksPending, std::memory_order_relaxed);
}
