/*
 * Supplies a stateless output that reports zero devices and refuses every open with
 * WAVE_BAD_DEVICE, and the fixed texts for result codes, which that output uses for its own
 * errors.
 */
#include "WaveOut.h"

namespace {

class CNoWaveOut final : public CWaveOut {
public:
    uint32_t GetDeviceCount() override { return 0; }
    bool GetDeviceName(uint32_t, std::string&) override { return false; }
    int Open(uint32_t, uint32_t, CWaveNotify*, std::unique_ptr<CWaveDevice>&) override { return WAVE_BAD_DEVICE; }
    std::string GetErrorText(int result) override { return WaveErrorText(result); }
};

} // namespace

CWaveOut& NoWaveOut()
{
    // Built on the first call and shared by all callers, who get a reference and must not delete
    // it.
    static CNoWaveOut output;
    return output;
}

std::string WaveErrorText(int result)
{
    switch (result) {
    case WAVE_OK:
        return "No error.";
    case WAVE_BAD_DEVICE:
        return "The specified device identifier is out of range.";
    case WAVE_NO_MEMORY:
        return "Unable to allocate or lock memory.";
    case WAVE_STILL_PLAYING:
        return "There are still buffers in the queue.";
    case WAVE_UNPREPARED:
        return "The wave header was not prepared.";
    // WAVE_ERROR has no case of its own and lands here with unknown codes.
    default:
        return "The audio output failed.";
    }
}
