// True peak after ITU-R BS.1770 Annex 2: the samples oversampled four times
// by a 49-tap Hann-windowed sinc (the interpolator libebur128 uses, value
// for value), the highest magnitude kept.
//
// Oversampling every sample is most of a loudness measurement's cost, yet
// only the loudest moments can set the peak. An interpolated value is at
// most the gain bound (the largest sum of a phase's |coefficients|) times
// the highest sample it is made of, so a block whose samples stay below
// `best / bound` cannot raise the peak and is not oversampled. `best` may be
// shared by the meters of other stretches of the same programme, on other
// threads: a meter then skips what another's peak already covers, so only
// the highest of their peaks is the programme's true peak, and it is the
// same whatever the order the meters run in.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class CTruePeak {
public:
    // Past samples an interpolated value depends on, per channel.
    static constexpr unsigned kHistory = 12;

    // `best` is the highest peak known anywhere (sample or true), raised by
    // this meter; nullptr: a meter of its own.
    explicit CTruePeak(std::atomic<float>* best = nullptr);

    // Starts again with silence before the next sample (a new format).
    void Reset(unsigned channels);
    // Interleaved float samples, `frames` per channel.
    void Add(const float* pcm, uint32_t frames);

    // The highest sample and the highest interpolated magnitude seen, over
    // all channels, as libebur128's sample and true peak modes report them
    // (the true peak is never below the sample peak).
    float SamplePeak() const { return m_samplePeak; }
    float TruePeak() const;
    // Channel blocks oversampled and skipped.
    uint64_t OversampledBlocks() const { return m_oversampled; }
    uint64_t SkippedBlocks() const { return m_skipped; }

private:
    void Oversample(const float* in, uint32_t frames);
    void Raise(float peak);

    std::atomic<float> m_ownBest{0};
    std::atomic<float>* m_best;
    unsigned m_channels = 0;
    std::vector<std::array<float, kHistory>> m_history;  // newest last
    std::vector<float> m_in;       // history then the block, one channel
    std::vector<double> m_wide;    // the same in double
    std::vector<double> m_acc;     // one phase's sums
    float m_samplePeak = 0;
    float m_interpolatedPeak = 0;
    uint64_t m_oversampled = 0;
    uint64_t m_skipped = 0;
};
