// Plays a sequence of frame ranges through the waveform audio output. The
// owner (the document) supplies the ranges one after another, each a
// stretch of one source file; the player reads their frames with its own
// parser, re-packs them the way saving does (so that every cut sounds as it
// will in the saved file), gives every frame the level the owner asks for,
// decodes it and queues the PCM. A worker thread, CWaveThread, receives the
// device's notifications and keeps the queue filled; the owner learns of
// progress and of the end through the virtual operations it overrides.
//
// Threads: Play, Pause, Resume and StopPlayback run on the user-interface
// thread; GetFrameGain, OnBufferDone, GetNextRange and OnPlayEnd are called
// on the worker thread (GetFrameGain and GetNextRange also inside Play),
// always under the player's refill lock, never two at a time. A user stop
// takes the same lock, so it never frees the parser or closes the file
// while a refill runs, and after it returns no callback of that play comes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Decoder.h"
#include "FrameTable.h"
#include "InputFile.h"
#include "MpegParser.h"
#include "RunFrames.h"
#include "UserServices.h"
#include "WaveOut.h"

class CProfile;
class CRepacker;
class CWaveThread;
struct RepackedFrame;

constexpr uint32_t kMaxPathBytes = 260;
// `readStart` value meaning "none given": reading starts 4096 bytes before
// the range's first frame (or at the file's start).
constexpr uint64_t kNoReadStart = 0xFFFFFFFFull;
// Buffers queued ahead of the one playing: about 0.37 s of 44.1 kHz audio.
constexpr uint32_t kMaxBuffersAhead = 14;
// PCM buffers a player owns: the ones ahead, the one being filled and one to
// spare.
constexpr uint32_t kPlayerBuffers = kMaxBuffersAhead + 2;
// One buffer: a decoded frame, widened to stereo when the stream is mono.
constexpr uint32_t kPcmBufferBytes = 2 * kDecodeBytes;

// Message ids of the player's texts.
enum : int {
    IDS_NO_AUDIO_DEVICE = 65021,  // "No valid audio devices!"
    IDS_FILE_NOT_FOUND = 65028,   // "%1\nCannot find this file\nor it is opened by someone.\n..."
};
const char* PlayerString(int id);

// One range: a stretch of consecutive frames of one source file.
struct PlayPiece {
    char path[kMaxPathBytes] = {};           // the source file's path
    // The open source file; when empty, `path` is opened.
    std::shared_ptr<const CSourceFile> source;
    // The source's frame table and the index of the frame at `from`: the
    // frames played are the table's frames from there up to the one at
    // `to`, found at the positions the table gives.
    const CFrameTable* table = nullptr;
    uint32_t firstSource = 0;
    uint64_t from = 0;                       // bit position of the first frame
    uint64_t to = 0;                         // bit position of the last frame
    // Bit position where reading starts. Frames between it and `from` are
    // read only so that the first frames' main data can be rebuilt.
    uint64_t readStart = kNoReadStart;
    // GetNextRange: the owner's number of the frame at `from`, or -1 when the
    // numbering simply goes on.
    int32_t nextFrameNumber = -1;

    void SetPath(const std::string& text);
};

class CMpegPlayer {
public:
    CMpegPlayer(CUserServices& services, CProfile& profile, CWaveOut& output);
    virtual ~CMpegPlayer();
    CMpegPlayer(const CMpegPlayer&) = delete;
    CMpegPlayer& operator=(const CMpegPlayer&) = delete;

    // Starts playing `piece`; its first frame gets `firstFrameNumber`. A play
    // still running is stopped first. False when nothing could be started
    // (the piece is empty, its file cannot be opened, no memory).
    bool Play(const PlayPiece& piece, uint32_t firstFrameNumber);
    // Pause and restart the device; the queue stays.
    void Pause();
    void Resume();
    bool IsPaused() const { return m_paused; }
    // userStop: stop at once, without OnPlayEnd. Otherwise stop reading and
    // let what is queued play out; OnPlayEnd follows. `another`: a play
    // follows at once (a seek), so the device stays open for it and plays
    // on without the gap of opening it again; until Play, or a stop without
    // `another`, nothing closes it.
    void StopPlayback(bool userStop, bool another = false);
    // Stops and ends the worker thread. An owner whose callbacks read its
    // own members calls this before those members go.
    void ShutdownPlayer();

    // Reading and queueing is under way, or queued buffers are still out.
    bool IsPlaying() const { return m_playing; }
    // Buffers out of the player's pool: those queued on the device plus the
    // one being filled.
    uint32_t GetBuffersOutstanding() const { return m_buffersOutstanding; }
    // The byte where reading starts for a range at `from` (bits) when no read
    // start is given.
    static uint64_t DefaultReadStart(uint64_t from);

protected:
    // The level the frame with this number must have; 0xFFFF leaves it as
    // it is.
    virtual int16_t GetFrameGain(uint32_t frameNumber, uint16_t* sourceLevel);
    // A queued buffer, one frame's PCM, has finished playing.
    virtual void OnBufferDone();
    // The next range; false ends the play.
    virtual bool GetNextRange(PlayPiece& piece);
    // The play has ended by itself (end of data or an error).
    virtual void OnPlayEnd();

private:
    friend class CWaveThread;

    struct PcmBuffer {
        WaveHeader header;
        uint32_t play;  // the play it was queued for
        uint8_t samples[kPcmBufferBytes];
    };
    // A frame the repacker has laid out, waiting to be decoded.
    struct ReadyFrame {
        uint32_t length;
        uint32_t sampleRate;  // from its header
        uint8_t bytes[kScratchBytes];
    };
    static constexpr uint32_t kReadyFrames = 64;

    // Worker thread.
    void BufferDone(WaveHeader* header);
    void PlayEnded();

    // Under the refill lock.
    bool StartPiece(const PlayPiece& piece);
    void PumpFrames();
    void NextRange();
    // Hands the frame the parser holds (or, when the source lacks the
    // frame, a silent one) to the repacker; false when it was the piece's
    // last.
    bool DeliverFrame(bool found);
    void TakeRepacked(const RepackedFrame& frame);
    bool DecodeAndQueue(const uint8_t* bytes, uint32_t length, uint32_t headerRate);
    bool QueueCurrent(uint32_t rate);
    bool OpenDevice(uint32_t rate);
    void CloseDevice();
    void StopLocked(bool userStop);
    bool Drained() const;
    void EndIfDrained();
    PcmBuffer* TakeBuffer();
    void ReleaseBuffer(PcmBuffer* buffer);
    void ShowPendingMessages(std::unique_lock<std::mutex>& lock);

    CUserServices& m_services;
    CProfile& m_profile;
    CWaveOut& m_output;
    std::unique_ptr<CWaveThread> m_thread;
    std::mutex m_refill;  // the refill semaphore

    MpegParser* m_parser = nullptr;
    std::unique_ptr<CInputFile> m_file;
    std::unique_ptr<CRepacker> m_repacker;
    PlayPiece m_piece;
    uint32_t m_pieceIndex = 0;      // table index of the piece's next frame
    RunWalk m_walk;                 // what the walk of the current piece carries between frames
    uint32_t m_frameNumber = 0;     // number of the frame delivered next
    std::vector<uint8_t> m_frameBytes;  // the frame being handed to the repacker
    std::vector<uint8_t> m_mainData;

    std::unique_ptr<ReadyFrame[]> m_ready;
    uint32_t m_readyHead = 0;
    uint32_t m_readyCount = 0;

    std::atomic<bool> m_playing{false};
    std::atomic<bool> m_paused{false};
    uint32_t m_play = 0;            // number of the current play
    CDecoder* m_decoder = nullptr;
    std::unique_ptr<CWaveDevice> m_device;
    uint32_t m_deviceRate = 0;
    bool m_reportDeviceError = false;

    std::unique_ptr<PcmBuffer[]> m_pool;
    PcmBuffer* m_free[kPlayerBuffers] = {};
    uint32_t m_freeCount = 0;
    PcmBuffer* m_current = nullptr;
    // The current buffer holds PCM at another rate than the device plays;
    // it is queued once the buffers ahead of it have played and the device
    // is reopened.
    bool m_held = false;
    bool m_restarting = false;  // stopped for a play that follows at once
    uint32_t m_heldRate = 0;
    std::atomic<uint32_t> m_buffersOutstanding{0};

    // Messages are shown with the refill lock released: a message box may
    // wait for the user-interface thread, which may be waiting for the lock.
    struct Message {
        std::string text;
        MessageIcon icon;
    };
    std::vector<Message> m_pendingMessages;
};
