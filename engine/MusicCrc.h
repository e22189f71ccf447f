// The encoder extension's CRC over every audio byte of a stream, summed on
// a thread of its own once the stream is long: saving a long file lays out
// frames while the bytes already written are summed. The first
// kInlineBytes are summed where they lie, as they come: a short stream
// (a track of a split) is not copied, and starts no thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CMusicCrc {
public:
    CMusicCrc();
    ~CMusicCrc();
    CMusicCrc(const CMusicCrc&) = delete;
    CMusicCrc& operator=(const CMusicCrc&) = delete;

    void Add(const uint8_t* bytes, uint32_t length);
    // The CRC of everything added so far.
    uint16_t Value();

private:
    static constexpr uint64_t kInlineBytes = 16u << 20;
    // Behind those, bytes are gathered into pieces of this size; the first
    // full piece starts the thread.
    static constexpr size_t kPieceBytes = 256 * 1024;

    struct Worker;
    uint64_t m_inlineBytes = 0;  // summed where they lay, into m_inlineCrc
    uint16_t m_inlineCrc = 0;
    std::vector<uint8_t> m_gathered;
    std::unique_ptr<Worker> m_worker;
};
