/*
 * Passes frames through a ring of preallocated batches, filled and read outside the lock, which
 * works because m_ready counts a batch from its handover until Release.
 */
#include "ScanPipe.h"

CScanPipe::CScanPipe()
{
    for (auto& batch : m_batches)
        batch.resize(kBatchFrames);
}

// A full batch goes to the reporter; the walker goes on in the next one once
// that is free.
bool CScanPipe::HandOver()
{
    std::unique_lock lock(m_mutex);
    m_counts[m_fill] = m_filled;
    ++m_ready;
    m_changed.notify_all();
    // With all 64 batches ready, the next one in the ring is the oldest, which the reporter may
    // still be reading.
    m_changed.wait(lock, [this] { return m_ready < kBatches || m_stopped; });
    m_fill = (m_fill + 1) % kBatches;
    m_filled = 0;
    return !m_stopped;
}

void CScanPipe::Finish()
{
    std::lock_guard lock(m_mutex);
    if (m_filled > 0 && !m_stopped) {
        m_counts[m_fill] = m_filled;
        ++m_ready;
    }
    m_finished = true;
    m_changed.notify_all();
}

uint32_t CScanPipe::Take(const ScannedFrame*& frames)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ready > 0 || m_finished; });
    // Reached only after Finish; batches still ready then are taken first.
    if (m_ready == 0)
        return 0;
    frames = m_batches[m_take].data();
    return m_counts[m_take];
}

void CScanPipe::Release()
{
    std::lock_guard lock(m_mutex);
    // Lowered only here, so Take without Release returns the same batch again.
    --m_ready;
    m_take = (m_take + 1) % kBatches;
    m_changed.notify_all();
}

void CScanPipe::Stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}
