// Decodes the peaks of source files on a thread of its own, one file after
// another, each front to back so that every frame decodes as it sounds in
// its file (its bit reservoir and overlap come from the frames before it).
//
// The owner claims a table's peak store and holds a use of the table for as
// long as the worker has it: the worker never drops a use itself, so tables
// live and die on the owner's thread only. Finished (or, after Stop, given
// up) tables come back through TakeFinished, their stores unclaimed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class CFrameTable;
class CPeakStore;

class CPeakWorker {
public:
    CPeakWorker() = default;
    ~CPeakWorker() { Stop(); }
    CPeakWorker(const CPeakWorker&) = delete;
    CPeakWorker& operator=(const CPeakWorker&) = delete;

    // Queues a table whose store the caller has claimed; starts the thread
    // when it is not running.
    void Add(CFrameTable* table);
    // Ends the thread at once: the frame being decoded is the last. Every
    // table not finished comes back through TakeFinished.
    void Stop();
    std::vector<CFrameTable*> TakeFinished();
    // Frames decoded so far over all tables; grows while the worker runs.
    uint64_t Progress() const { return m_progress.load(std::memory_order_relaxed); }
    bool IsIdle() const;

    // The peaks of frames from store.Done() (less a few frames of pre-roll)
    // to the end, written into the store; stops early when `stop` is set.
    // Returns false when stopped early.
    static bool DecodeTable(const CFrameTable& table, CPeakStore& store, const std::atomic<bool>& stop,
                            std::atomic<uint64_t>* progress);

private:
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<CFrameTable*> m_queue;       // under the mutex
    std::vector<CFrameTable*> m_finished;   // under the mutex
    CFrameTable* m_current = nullptr;       // under the mutex
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_progress{0};
    std::thread m_thread;
};
