#include "SdlWaveOut.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

namespace {

// SDL and the sound, display and input libraries it pulls in are loaded
// when sound is first wanted, not when the program starts: the command-line
// tool starts in a few milliseconds for everything but playing.
struct SdlApi {
    decltype(&::SDL_UnlockAudioDevice) UnlockAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
    decltype(&::SDL_LockAudioDevice) LockAudioDevice = nullptr;
    decltype(&::SDL_GetError) GetError = nullptr;
    decltype(&::SDL_GetAudioDeviceName) GetAudioDeviceName = nullptr;
    decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
    decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
    decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
    decltype(&::SDL_GetNumAudioDevices) GetNumAudioDevices = nullptr;
    decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
    decltype(&::SDL_SetHint) SetHint = nullptr;
};

const SdlApi* Sdl()
{
    static const SdlApi api = [] {
        SdlApi a;
        void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return a;
        a.UnlockAudioDevice = reinterpret_cast<decltype(&::SDL_UnlockAudioDevice)>(dlsym(library, "SDL_UnlockAudioDevice"));
        a.PauseAudioDevice = reinterpret_cast<decltype(&::SDL_PauseAudioDevice)>(dlsym(library, "SDL_PauseAudioDevice"));
        a.LockAudioDevice = reinterpret_cast<decltype(&::SDL_LockAudioDevice)>(dlsym(library, "SDL_LockAudioDevice"));
        a.GetError = reinterpret_cast<decltype(&::SDL_GetError)>(dlsym(library, "SDL_GetError"));
        a.GetAudioDeviceName = reinterpret_cast<decltype(&::SDL_GetAudioDeviceName)>(dlsym(library, "SDL_GetAudioDeviceName"));
        a.QuitSubSystem = reinterpret_cast<decltype(&::SDL_QuitSubSystem)>(dlsym(library, "SDL_QuitSubSystem"));
        a.OpenAudioDevice = reinterpret_cast<decltype(&::SDL_OpenAudioDevice)>(dlsym(library, "SDL_OpenAudioDevice"));
        a.InitSubSystem = reinterpret_cast<decltype(&::SDL_InitSubSystem)>(dlsym(library, "SDL_InitSubSystem"));
        a.GetNumAudioDevices = reinterpret_cast<decltype(&::SDL_GetNumAudioDevices)>(dlsym(library, "SDL_GetNumAudioDevices"));
        a.CloseAudioDevice = reinterpret_cast<decltype(&::SDL_CloseAudioDevice)>(dlsym(library, "SDL_CloseAudioDevice"));
        a.SetHint = reinterpret_cast<decltype(&::SDL_SetHint)>(dlsym(library, "SDL_SetHint"));
        return a;
    }();
    return api.OpenAudioDevice && api.InitSubSystem ? &api : nullptr;
}

} // namespace

namespace {

// SDL's device opening and closing are not meant to run on two threads at
// once; every player has its own thread, so they take turns here.
std::mutex& SdlMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr const char* kDefaultDeviceName = "Default output device";
constexpr const char* kSdlDefaultStandIn = "System audio output device";
constexpr uint32_t kMaxQueued = 64;

// About 20 ms per SDL buffer: short enough that a finished buffer is
// reported close to when it is heard.
Uint16 CallbackSamples(uint32_t rate)
{
    Uint16 samples = 256;
    while (samples < 4096 && samples < rate / 50)
        samples = static_cast<Uint16>(samples * 2);
    return samples;
}

class CSdlWaveDevice final : public CWaveDevice {
public:
    explicit CSdlWaveDevice(CWaveNotify* notify) : m_notify(notify) {}
    ~CSdlWaveDevice() override { Close(); }

    bool Open(const char* name, uint32_t rate)
    {
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(rate);
        want.format = AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(kWaveChannels);
        want.samples = CallbackSamples(rate);
        want.callback = &CSdlWaveDevice::Callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the system plays.
        m_id = Sdl()->OpenAudioDevice(name, 0, &want, &have, 0);
        if (m_id == 0)
            return false;
        Sdl()->PauseAudioDevice(m_id, 0);
        return true;
    }

    int Prepare(WaveHeader* h) override
    {
        h->flags |= WAVE_PREPARED;
        return WAVE_OK;
    }

    int Unprepare(WaveHeader* h) override
    {
        if (h->flags & WAVE_IN_QUEUE)
            return WAVE_STILL_PLAYING;
        h->flags &= ~WAVE_PREPARED;
        return WAVE_OK;
    }

    int Write(WaveHeader* h) override
    {
        if (!(h->flags & WAVE_PREPARED))
            return WAVE_UNPREPARED;
        Sdl()->LockAudioDevice(m_id);
        if (m_count == kMaxQueued) {
            Sdl()->UnlockAudioDevice(m_id);
            return WAVE_NO_MEMORY;
        }
        h->flags = (h->flags & ~WAVE_DONE) | WAVE_IN_QUEUE;
        m_queue[(m_head + m_count) % kMaxQueued] = h;
        ++m_count;
        Sdl()->UnlockAudioDevice(m_id);
        return WAVE_OK;
    }

    int Pause() override
    {
        Sdl()->PauseAudioDevice(m_id, 1);
        return WAVE_OK;
    }

    int Restart() override
    {
        Sdl()->PauseAudioDevice(m_id, 0);
        return WAVE_OK;
    }

    int Reset() override
    {
        WaveHeader* taken[kMaxQueued];
        Sdl()->LockAudioDevice(m_id);
        const uint32_t n = TakeAll(taken);
        Sdl()->UnlockAudioDevice(m_id);
        HandBack(taken, n);
        return WAVE_OK;
    }

    int Close() override
    {
        if (m_id == 0)
            return WAVE_OK;
        {
            std::lock_guard lock(SdlMutex());
            // Waits for the callback thread to end; no callback runs after.
            Sdl()->CloseAudioDevice(m_id);
        }
        m_id = 0;
        WaveHeader* taken[kMaxQueued];
        const uint32_t n = TakeAll(taken);
        HandBack(taken, n);
        return WAVE_OK;
    }

private:
    uint32_t TakeAll(WaveHeader** taken)
    {
        const uint32_t n = m_count;
        for (uint32_t i = 0; i < n; ++i)
            taken[i] = m_queue[(m_head + i) % kMaxQueued];
        m_head = m_count = 0;
        m_offset = 0;
        return n;
    }

    void HandBack(WaveHeader** taken, uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i) {
            taken[i]->flags = (taken[i]->flags & ~WAVE_IN_QUEUE) | WAVE_DONE;
            m_notify->OnWaveDone(taken[i]);
        }
    }

    // SDL's audio thread, with the device locked: copies queued PCM and
    // reports each buffer once its last byte has gone to the device.
    static void SDLCALL Callback(void* user, Uint8* stream, int length)
    {
        auto* self = static_cast<CSdlWaveDevice*>(user);
        auto left = static_cast<uint32_t>(length);
        while (self->m_count > 0) {
            WaveHeader* h = self->m_queue[self->m_head];
            if (self->m_offset < h->bufferLength) {
                if (left == 0)
                    break;
                const uint32_t n = std::min(left, h->bufferLength - self->m_offset);
                std::memcpy(stream, h->data + self->m_offset, n);
                self->m_offset += n;
                stream += n;
                left -= n;
                if (self->m_offset < h->bufferLength)
                    break;
            }
            self->m_head = (self->m_head + 1) % kMaxQueued;
            --self->m_count;
            self->m_offset = 0;
            self->HandBack(&h, 1);
        }
        // Nothing queued: silence until the player catches up.
        std::memset(stream, 0, left);
    }

    CWaveNotify* m_notify;
    SDL_AudioDeviceID m_id = 0;
    WaveHeader* m_queue[kMaxQueued] = {};
    uint32_t m_head = 0;
    uint32_t m_count = 0;
    uint32_t m_offset = 0;  // bytes of the first queued buffer already played
};

} // namespace

CSdlWaveOut::~CSdlWaveOut()
{
    std::lock_guard lock(SdlMutex());
    if (m_started)
        Sdl()->QuitSubSystem(SDL_INIT_AUDIO);
}

bool CSdlWaveOut::StartLocked()
{
    if (m_started)
        return true;
    if (!Sdl()) {
        m_lastError = "the SDL2 library (libSDL2-2.0.so.0) cannot be loaded";
        return false;
    }
    // The audio subsystem brings SDL's events along, which would catch
    // SIGINT and SIGTERM for an event queue nobody reads: the program would
    // no longer end when told to.
    if (Sdl()->SetHint)
        Sdl()->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (Sdl()->InitSubSystem(SDL_INIT_AUDIO) != 0) {
        m_lastError = Sdl()->GetError();
        return false;
    }
    m_started = true;
    return true;
}

// A driver that can only play on the system's default (the disk and dummy
// drivers, some sound servers) lists that default as its one device, under
// this name of SDL's: the same device as the default entry after the named
// ones, so it is not listed a second time.
int CSdlWaveOut::NamedDeviceCountLocked()
{
    const int n = std::max(Sdl()->GetNumAudioDevices(0), 0);
    if (n == 1) {
        const char* only = Sdl()->GetAudioDeviceName(0, 0);
        if (only && std::strcmp(only, kSdlDefaultStandIn) == 0)
            return 0;
    }
    return n;
}

uint32_t CSdlWaveOut::GetDeviceCount()
{
    std::lock_guard lock(SdlMutex());
    std::lock_guard own(m_mutex);
    if (!StartLocked())
        return 0;
    return static_cast<uint32_t>(NamedDeviceCountLocked()) + 1;
}

bool CSdlWaveOut::GetDeviceName(uint32_t index, std::string& name)
{
    std::lock_guard lock(SdlMutex());
    std::lock_guard own(m_mutex);
    if (!StartLocked())
        return false;
    const auto named = static_cast<uint32_t>(NamedDeviceCountLocked());
    if (index == named) {
        name = kDefaultDeviceName;
        return true;
    }
    const char* text = index < named ? Sdl()->GetAudioDeviceName(static_cast<int>(index), 0) : nullptr;
    if (!text)
        return false;
    name = text;
    return true;
}

int CSdlWaveOut::Open(uint32_t index, uint32_t sampleRate, CWaveNotify* notify, std::unique_ptr<CWaveDevice>& device)
{
    std::lock_guard lock(SdlMutex());
    std::lock_guard own(m_mutex);
    if (!StartLocked())
        return WAVE_ERROR;
    const auto named = static_cast<uint32_t>(NamedDeviceCountLocked());
    if (index > named)
        return WAVE_BAD_DEVICE;
    std::string name;
    if (index < named) {
        const char* text = Sdl()->GetAudioDeviceName(static_cast<int>(index), 0);
        if (!text)
            return WAVE_BAD_DEVICE;
        name = text;
    }
    auto opened = std::make_unique<CSdlWaveDevice>(notify);
    if (!opened->Open(index < named ? name.c_str() : nullptr, sampleRate)) {
        m_lastError = Sdl()->GetError();
        return WAVE_ERROR;
    }
    device = std::move(opened);
    return WAVE_OK;
}

std::string CSdlWaveOut::GetErrorText(int result)
{
    std::lock_guard own(m_mutex);
    std::string text = result == WAVE_ERROR && !m_lastError.empty() ? m_lastError : WaveErrorText(result);
    if (text.size() > 256)
        text.resize(256);
    return text;
}
