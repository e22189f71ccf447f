// Puts a file's gathered writes into it on a thread of its own, so that
// saving a long file lays out the next piece while the system copies the
// last one. At most one piece is in flight.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CBackgroundWriter {
public:
    explicit CBackgroundWriter(int fd);
    ~CBackgroundWriter();
    CBackgroundWriter(const CBackgroundWriter&) = delete;
    CBackgroundWriter& operator=(const CBackgroundWriter&) = delete;

    // Takes `bytes` (left empty, with the capacity of an earlier piece) to
    // be written at `offset`, once the piece before it is in the file.
    // False, with errno set, when an earlier piece failed.
    bool Put(std::vector<uint8_t>& bytes, uint64_t offset);
    // Returns once every piece is in the file; false, with errno set, when
    // one failed.
    bool Wait();

private:
    void Run();
    // Called with the lock held.
    bool Idle(std::unique_lock<std::mutex>& lock);

    const int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uint8_t> m_piece;  // the piece in flight
    uint64_t m_offset = 0;
    bool m_busy = false;
    bool m_stop = false;
    int m_error = 0;               // errno of the first piece that failed
    std::thread m_thread;          // last: starts once the rest is set up
};
