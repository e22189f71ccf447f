#include "MusicCrc.h"

#include "XingHeader.h"

// Sums one piece at a time, in the order given; the caller gathers the next
// piece meanwhile.
struct CMusicCrc::Worker {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint8_t> piece;  // the piece being summed while `busy`
    uint16_t crc;                // of every byte summed: those summed inline, then each piece
    bool busy = false;
    bool stop = false;
    std::thread thread{[this] { Run(); }};  // last: starts once the rest is set up

    explicit Worker(uint16_t start) : crc(start) {}

    ~Worker()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        changed.notify_all();
        thread.join();
    }

    // Waits for the piece before, then takes `bytes` (left empty, with the
    // capacity of that piece).
    void Put(std::vector<uint8_t>& bytes)
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return !busy; });
            piece.swap(bytes);
            busy = true;
        }
        bytes.clear();
        changed.notify_all();
    }

    uint16_t Wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return !busy; });
        return crc;
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return busy || stop; });
            if (!busy)
                return;
            // The piece and the CRC are this thread's until busy goes back to false.
            lock.unlock();
            const uint16_t next = LameCrc16(piece.data(), static_cast<uint32_t>(piece.size()), crc);
            lock.lock();
            crc = next;
            busy = false;
            changed.notify_all();
        }
    }
};

CMusicCrc::CMusicCrc() = default;
CMusicCrc::~CMusicCrc() = default;

void CMusicCrc::Add(const uint8_t* bytes, uint32_t length)
{
    if (!m_worker && m_gathered.empty() && m_inlineBytes + length <= kInlineBytes) {
        m_inlineCrc = LameCrc16(bytes, length, m_inlineCrc);
        m_inlineBytes += length;
        return;
    }
    if (m_gathered.capacity() == 0)
        m_gathered.reserve(kPieceBytes);
    m_gathered.insert(m_gathered.end(), bytes, bytes + length);
    if (m_gathered.size() < kPieceBytes)
        return;
    if (!m_worker)
        m_worker = std::make_unique<Worker>(m_inlineCrc);
    m_worker->Put(m_gathered);
}

uint16_t CMusicCrc::Value()
{
    const uint16_t summed = m_worker ? m_worker->Wait() : m_inlineCrc;
    return LameCrc16(m_gathered.data(), static_cast<uint32_t>(m_gathered.size()), summed);
}
