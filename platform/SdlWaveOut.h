// The waveform audio output over SDL2, which plays through whatever the
// desktop has (PipeWire, PulseAudio, ALSA). With SDL_AUDIODRIVER=disk it
// writes the PCM to the file named by SDL_DISKAUDIOFILE at playing speed.
//
// The devices are SDL's output devices in SDL's order, followed by one more:
// the system's default output. A device choice that falls back to the
// highest index therefore plays where the desktop plays.
#pragma once

#include <mutex>
#include <string>

#include "WaveOut.h"

class CSdlWaveOut final : public CWaveOut {
public:
    CSdlWaveOut() = default;
    ~CSdlWaveOut() override;
    CSdlWaveOut(const CSdlWaveOut&) = delete;
    CSdlWaveOut& operator=(const CSdlWaveOut&) = delete;

    uint32_t GetDeviceCount() override;
    bool GetDeviceName(uint32_t index, std::string& name) override;
    int Open(uint32_t index, uint32_t sampleRate, CWaveNotify* notify, std::unique_ptr<CWaveDevice>& device) override;
    std::string GetErrorText(int result) override;

private:
    // SDL's audio subsystem starts on first use, so that a program that
    // never plays never touches the sound system.
    bool StartLocked();
    int NamedDeviceCountLocked();

    std::mutex m_mutex;
    bool m_started = false;
    std::string m_lastError;
};
