// Carries the frames a scan finds from the thread that walks the file to the
// thread that reports them, in batches, so that parsing and building the
// document run side by side. The walker fills a batch while the reporter
// takes the ones before it; at most kBatches are under way.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "FrameTable.h"

// A frame as the walker found it, with what the reporter passes on.
struct ScannedFrame {
    FrameInfo info;
    uint32_t frameNumber;
    uint16_t layer;
    uint16_t versionCode;
};

class CScanPipe {
public:
    // 512 frames are about 200 KB of a 128 kbit/s stream: the reporter looks
    // at where the walker stands at least that often. 64 batches (1 MiB)
    // keep both threads going through a pause of the other of a few
    // milliseconds, as a busy machine gives them.
    static constexpr uint32_t kBatchFrames = 512;
    static constexpr uint32_t kBatches = 64;

    CScanPipe();

    // Walker: the slot for the next frame, then Commit once it is filled.
    // Commit returns false once the reporter has stopped taking frames.
    ScannedFrame& Next() { return m_batches[m_fill][m_filled]; }
    bool Commit() { return ++m_filled < kBatchFrames || HandOver(); }
    // Walker: where it stands, as a byte of the file; cheap enough for every frame.
    void WalkedTo(uint64_t byte) { m_walked.store(byte, std::memory_order_relaxed); }
    // Walker, last: hands over what is left; nothing follows.
    void Finish();

    // Reporter: the next batch, 0 frames once the walker has finished and
    // everything was taken. Release gives the batch back.
    uint32_t Take(const ScannedFrame*& frames);
    void Release();
    // Reporter: takes no more frames; a walker waiting for room goes on,
    // and its next Commit of a full batch returns false.
    void Stop();
    uint64_t Walked() const { return m_walked.load(std::memory_order_relaxed); }

private:
    bool HandOver();

    std::vector<ScannedFrame> m_batches[kBatches];
    uint32_t m_counts[kBatches] = {};
    uint32_t m_fill = 0;    // walker's batch
    uint32_t m_filled = 0;  // frames in it
    uint32_t m_take = 0;    // reporter's next batch
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint32_t m_ready = 0;   // batches handed over and not yet released
    bool m_finished = false;
    bool m_stopped = false;
    std::atomic<uint64_t> m_walked{0};
};
