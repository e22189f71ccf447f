// The player's worker thread: it owns a small message queue, receives the
// audio device's buffer notifications there and hands each to the player,
// which refills the device's queue and calls the document's callbacks on
// this thread.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "WaveOut.h"

class CMpegPlayer;

class CWaveThread final : public CWaveNotify {
public:
    explicit CWaveThread(CMpegPlayer& player) : m_player(player) {}
    ~CWaveThread() override { Quit(); }
    CWaveThread(const CWaveThread&) = delete;
    CWaveThread& operator=(const CWaveThread&) = delete;

    bool Start();
    bool IsRunning() const { return m_running; }
    // Handles every message posted so far, then ends the thread.
    void Quit();

    // From the device's thread: a buffer has played (or was handed back).
    void OnWaveDone(WaveHeader* header) override;
    // A play ended before it queued anything, so no buffer notification
    // will come to report it.
    void PostPlayEnded();

private:
    enum class Kind : uint8_t { BufferDone, PlayEnded, Quit };
    struct Message {
        Kind kind;
        WaveHeader* header;
    };
    // More than the buffers a player ever has out, plus room for the
    // end and quit messages.
    static constexpr uint32_t kQueueSize = 64;

    static void* Main(void* self);
    void Run();
    void Post(Kind kind, WaveHeader* header);
    // Consumes the message; none is passed on anywhere else.
    void PreTranslateMessage(const Message& message);

    CMpegPlayer& m_player;
    pthread_t m_thread{};
    bool m_running = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Message m_queue[kQueueSize] = {};
    uint32_t m_head = 0;
    uint32_t m_count = 0;
};
