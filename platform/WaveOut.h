// The waveform audio output: devices that play 16-bit stereo PCM at a
// sample rate, fed with buffers that come back one by one once played. The
// player queues buffers ahead and refills the queue as they come back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

// Every device plays this: 2 channels of signed 16-bit little-endian
// samples, 4 bytes per sample frame.
constexpr uint32_t kWaveChannels = 2;
constexpr uint32_t kWaveBlockAlign = 4;

// Result codes of the output's operations.
enum : int {
    WAVE_OK = 0,
    WAVE_ERROR = 1,          // the system refused; GetErrorText says why
    WAVE_BAD_DEVICE = 2,     // no device with that index
    WAVE_NO_MEMORY = 7,
    WAVE_STILL_PLAYING = 33, // the buffer is still queued
    WAVE_UNPREPARED = 34,    // the buffer was not prepared
};

// Header flags.
enum : uint32_t {
    WAVE_PREPARED = 0x02,
    WAVE_IN_QUEUE = 0x10,
    WAVE_DONE = 0x01,
};

// One block of PCM handed to a device. It belongs to the caller; the device
// only holds it while it is queued and hands it back through
// CWaveNotify::OnWaveDone.
struct WaveHeader {
    uint8_t* data = nullptr;
    uint32_t bufferLength = 0;  // bytes of PCM at data, a multiple of 4
    uintptr_t user = 0;         // the owner's value
    uint32_t flags = 0;
};

// Receives the notifications of an open device: one call per buffer that has
// been played, or handed back by Reset or Close, in the order the buffers
// were written. Called on a thread of the output (or of whoever called
// Reset or Close); implementations pass the call on to the thread that
// handles it and return at once.
class CWaveNotify {
public:
    virtual ~CWaveNotify() = default;
    virtual void OnWaveDone(WaveHeader* header) = 0;
};

// An open device. Destroying it closes it.
class CWaveDevice {
public:
    virtual ~CWaveDevice() = default;
    virtual int Prepare(WaveHeader* header) = 0;
    virtual int Unprepare(WaveHeader* header) = 0;
    // Queues a prepared buffer behind the ones already queued.
    virtual int Write(WaveHeader* header) = 0;
    virtual int Pause() = 0;
    virtual int Restart() = 0;
    // Stops playing; every queued buffer comes back as done.
    virtual int Reset() = 0;
    // Hands back every buffer still queued as done, then closes.
    virtual int Close() = 0;
};

class CWaveOut {
public:
    virtual ~CWaveOut() = default;
    virtual uint32_t GetDeviceCount() = 0;
    // The product name of a device; false when its capabilities cannot be
    // read.
    virtual bool GetDeviceName(uint32_t index, std::string& name) = 0;
    // Opens a device for 16-bit stereo PCM at `sampleRate`. `notify` gets
    // its buffer notifications for as long as it is open.
    virtual int Open(uint32_t index, uint32_t sampleRate, CWaveNotify* notify,
                     std::unique_ptr<CWaveDevice>& device) = 0;
    // Why an operation failed, at most 256 characters.
    virtual std::string GetErrorText(int result) = 0;
};

// An output without devices, for documents that are never played (and so
// report "No valid audio devices!" when they are).
CWaveOut& NoWaveOut();

// Common texts for the codes above.
std::string WaveErrorText(int result);
