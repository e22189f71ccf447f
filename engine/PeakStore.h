// The decoded peaks of one source file: per frame and channel the smallest
// and largest sample, kept beside the file's frame table so that every
// document, undo record and clipboard block holding a frame finds its peaks.
//
// A frame takes one 32-bit word (4 bytes; a ten-hour file about 5.5 MB):
// bytes 0..3 are min and max of channel 0, then of channel 1 (a mono frame
// repeats channel 0). Each byte is a sign bit and a 7-bit logarithmic
// magnitude in eighths of an octave (0.75 dB): 0 is silence, m >= 1 stands
// for 2^((m - 1) / 8), so 32768 is 121. Eight bits on a log scale keep a
// quiet passage at -60 dBFS as well resolved as a loud one, where 8-bit
// linear would round it to nothing and 16-bit linear would take twice the
// memory; one global_gain step (2^(1/4)) is exactly 2 codes, so a level
// change scales a frame's peaks by adding to the codes.
//
// The worker thread writes a frame's word once, whole; readers on other
// threads load it whole and see the frame either pending or done.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

// Byte 0 of a word is never 0x80 (-0) for decoded samples: that value marks
// the states, byte 1 telling which.
constexpr uint32_t kPeaksPending = 0x00000080u;
constexpr uint32_t kPeaksDamaged = 0x00000180u;

inline bool PeaksKnown(uint32_t word)
{
    return (word & 0xFFu) != 0x80u;
}

// A sample -32768..32767 as a code.
uint8_t PeakCode(int sample);
// The sample value a code stands for, -32768..32768.
float PeakValue(uint8_t code);
// The code of a value 2^(steps/4) times as large (steps < 0 makes it
// smaller; below one sample it becomes silence).
uint8_t ScalePeakCode(uint8_t code, int steps);

inline uint32_t PackPeaks(uint8_t min0, uint8_t max0, uint8_t min1, uint8_t max1)
{
    return uint32_t{min0} | uint32_t{max0} << 8 | uint32_t{min1} << 16 | uint32_t{max1} << 24;
}
inline uint8_t PeakByte(uint32_t word, unsigned index)
{
    return static_cast<uint8_t>(word >> (8 * index));
}
// A decoded word scaled by `steps` global_gain steps; states stay as they are.
uint32_t ScalePeaks(uint32_t word, int steps);

// A code as a number that orders like the sample: -127..127.
inline int SignedPeak(uint8_t code)
{
    return (code & 0x80) ? -(code & 0x7F) : code;
}

// The frames under one column of a waveform, summed up: per channel the
// lowest and highest SignedPeak, and what is not known.
enum : uint8_t { COLUMN_PENDING = 1, COLUMN_DAMAGED = 2 };
struct PeakColumn {
    int8_t lo[2];
    int8_t hi[2];
    uint8_t flags;  // COLUMN_* of any frame under it
};

class CPeakStore {
public:
    explicit CPeakStore(uint32_t frames);
    CPeakStore(const CPeakStore&) = delete;
    CPeakStore& operator=(const CPeakStore&) = delete;

    uint32_t Count() const { return m_count; }
    // kPeaksPending past the end.
    uint32_t Get(uint32_t frame) const
    {
        return frame < m_count ? m_words[frame].load(std::memory_order_relaxed) : kPeaksPending;
    }
    void Set(uint32_t frame, uint32_t word) { m_words[frame].store(word, std::memory_order_relaxed); }

    // Frames from the start whose peaks are known; the decoder goes front
    // to back and publishes its progress here.
    uint32_t Done() const { return m_done.load(std::memory_order_acquire); }
    void SetDone(uint32_t frames) { m_done.store(frames, std::memory_order_release); }
    bool IsComplete() const { return Done() >= m_count; }

    // One decoder at a time: a worker claims the store before decoding and
    // hands it back when it stops, finished or not.
    bool Claim() { return !m_claimed.exchange(true, std::memory_order_acq_rel); }
    void Unclaim() { m_claimed.store(false, std::memory_order_release); }

private:
    std::unique_ptr<std::atomic<uint32_t>[]> m_words;
    uint32_t m_count;
    std::atomic<uint32_t> m_done{0};
    std::atomic<bool> m_claimed{false};
};
