// Playback test helpers: an audio output that records what the player
// queues and completes buffers at once or on demand, a view that records
// the play head, documents made of fixture frames, and the reference: the
// libmpg123 decode of the file that saving writes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DecodeUtil.h"
#include "FakeServices.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "TestUtil.h"
#include "WaveOut.h"

// Long enough for any play in these tests even under ThreadSanitizer; only
// a hang runs into it.
constexpr auto kHangGuard = std::chrono::seconds(120);

// Records the PCM of every written buffer, per opened device. In automatic
// mode a buffer is done as soon as it is written (unless the device is
// paused), so a play runs as fast as the player can decode; in manual mode
// the test completes buffers with Complete.
class CRecordingWaveOut : public CWaveOut {
public:
    struct Device {
        std::string name;
        bool readable = true;
        int openResult = WAVE_OK;
    };
    struct Segment {  // what one opened device was given
        uint32_t index;
        uint32_t rate;
        std::vector<int16_t> pcm;
        std::vector<uint32_t> bufferBytes;
    };

    explicit CRecordingWaveOut(bool automatic = true) : m_automatic(automatic) {}

    // Set up before the first play.
    std::vector<Device> devices{{"Recording output"}};

    uint32_t GetDeviceCount() override { return static_cast<uint32_t>(devices.size()); }
    bool GetDeviceName(uint32_t index, std::string& name) override
    {
        if (index >= devices.size() || !devices[index].readable)
            return false;
        name = devices[index].name;
        return true;
    }
    int Open(uint32_t index, uint32_t rate, CWaveNotify* notify, std::unique_ptr<CWaveDevice>& device) override
    {
        if (index >= devices.size())
            return WAVE_BAD_DEVICE;
        std::lock_guard lock(m_mutex);
        m_attempts.push_back(index);
        if (devices[index].openResult != WAVE_OK)
            return devices[index].openResult;
        m_segments.push_back({index, rate, {}, {}});
        ++m_open;
        device = std::make_unique<CDevice>(*this, notify, m_segments.size() - 1);
        return WAVE_OK;
    }
    std::string GetErrorText(int result) override { return "test device error " + std::to_string(result); }

    std::vector<Segment> Segments() const
    {
        std::lock_guard lock(m_mutex);
        return m_segments;
    }
    std::vector<int16_t> Pcm() const
    {
        std::vector<int16_t> out;
        for (const Segment& s : Segments())
            out.insert(out.end(), s.pcm.begin(), s.pcm.end());
        return out;
    }
    size_t BuffersWritten() const
    {
        size_t n = 0;
        for (const Segment& s : Segments())
            n += s.bufferBytes.size();
        return n;
    }
    std::vector<uint32_t> OpenAttempts() const
    {
        std::lock_guard lock(m_mutex);
        return m_attempts;
    }
    size_t Queued() const
    {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }
    int OpenDevices() const
    {
        std::lock_guard lock(m_mutex);
        return m_open;
    }
    bool Paused() const
    {
        std::lock_guard lock(m_mutex);
        return m_paused;
    }
    // Plays the oldest `n` queued buffers (fewer when fewer are queued).
    void Complete(size_t n)
    {
        std::lock_guard lock(m_mutex);
        while (n-- > 0 && !m_queue.empty())
            DoneLocked();
    }
    // Waits until `n` buffers are queued.
    bool WaitQueued(size_t n)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kHangGuard, [&] { return m_queue.size() >= n; });
    }

private:
    struct QueuedBuffer {
        WaveHeader* header;
        CWaveNotify* notify;
    };

    class CDevice : public CWaveDevice {
    public:
        CDevice(CRecordingWaveOut& out, CWaveNotify* notify, size_t segment)
            : m_out(out), m_notify(notify), m_segment(segment)
        {
        }
        ~CDevice() override { Close(); }
        int Prepare(WaveHeader* h) override
        {
            h->flags |= WAVE_PREPARED;
            return WAVE_OK;
        }
        int Unprepare(WaveHeader* h) override
        {
            h->flags &= ~WAVE_PREPARED;
            return WAVE_OK;
        }
        int Write(WaveHeader* h) override
        {
            std::lock_guard lock(m_out.m_mutex);
            if (m_closed)
                return WAVE_ERROR;
            Segment& s = m_out.m_segments[m_segment];
            const auto* samples = reinterpret_cast<const int16_t*>(h->data);
            s.pcm.insert(s.pcm.end(), samples, samples + h->bufferLength / 2);
            s.bufferBytes.push_back(h->bufferLength);
            h->flags |= WAVE_IN_QUEUE;
            m_out.m_queue.push_back({h, m_notify});
            if (m_out.m_automatic && !m_out.m_paused)
                m_out.DoneLocked();
            m_out.m_changed.notify_all();
            return WAVE_OK;
        }
        int Pause() override
        {
            std::lock_guard lock(m_out.m_mutex);
            m_out.m_paused = true;
            return WAVE_OK;
        }
        int Restart() override
        {
            std::lock_guard lock(m_out.m_mutex);
            m_out.m_paused = false;
            while (m_out.m_automatic && !m_out.m_queue.empty())
                m_out.DoneLocked();
            return WAVE_OK;
        }
        int Reset() override
        {
            std::lock_guard lock(m_out.m_mutex);
            while (!m_out.m_queue.empty())
                m_out.DoneLocked();
            return WAVE_OK;
        }
        int Close() override
        {
            std::lock_guard lock(m_out.m_mutex);
            if (m_closed)
                return WAVE_OK;
            while (!m_out.m_queue.empty())
                m_out.DoneLocked();
            m_closed = true;
            --m_out.m_open;
            m_out.m_paused = false;
            return WAVE_OK;
        }

    private:
        CRecordingWaveOut& m_out;
        CWaveNotify* m_notify;
        size_t m_segment;
        bool m_closed = false;
    };

    void DoneLocked()
    {
        const QueuedBuffer q = m_queue.front();
        m_queue.pop_front();
        q.header->flags = (q.header->flags & ~WAVE_IN_QUEUE) | WAVE_DONE;
        q.notify->OnWaveDone(q.header);
    }

    bool m_automatic;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Segment> m_segments;
    std::vector<uint32_t> m_attempts;
    std::deque<QueuedBuffer> m_queue;
    bool m_paused = false;
    int m_open = 0;
};

// Records what the document tells its first view, from whichever thread.
class CPlayView : public CDocView {
public:
    enum class Kind { Advance, Jump, Finished };
    struct Event {
        Kind kind;
        uint32_t frame;  // the head after the event
    };

    double GetPixelsPerFrame() const override { return 1.0; }
    void SetPlayHead(uint32_t frame) override { Add(Kind::Jump, frame, false); }
    void EnsurePlayHeadVisible() override {}
    void AdvancePlayHead(uint32_t frames) override { Add(Kind::Advance, frames, true); }
    void PlaybackFinished() override
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back({Kind::Finished, m_head});
        ++m_finished;
        m_changed.notify_all();
    }
    // Loop mode stays on for this many restarts.
    void SetLoopRestarts(int n)
    {
        std::lock_guard lock(m_mutex);
        m_restarts = n;
    }
    bool GetLoopMode() const override
    {
        std::lock_guard lock(m_mutex);
        ++m_loopQueries;
        return m_restarts == kForever || m_loopQueries <= m_restarts;
    }
    void OnUpdate() override {}

    bool WaitFinished(int count = 1)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kHangGuard, [&] { return m_finished >= count; });
    }
    bool WaitEvents(size_t count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kHangGuard, [&] { return m_events.size() >= count; });
    }
    int Finished() const
    {
        std::lock_guard lock(m_mutex);
        return m_finished;
    }
    std::vector<Event> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
        m_finished = 0;
        m_loopQueries = 0;
    }
    static constexpr int kForever = -1;

private:
    void Add(Kind kind, uint32_t value, bool relative)
    {
        std::lock_guard lock(m_mutex);
        m_head = relative ? m_head + value : value;
        m_events.push_back({kind, m_head});
        m_changed.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Event> m_events;
    uint32_t m_head = 0;
    int m_finished = 0;
    int m_restarts = 0;
    mutable int m_loopQueries = 0;
};

// A document that lets tests ask for a frame's gain and see which frame
// numbers the player asked for.
class CPlayDoc : public CMireltaDoc {
public:
    using CMireltaDoc::CMireltaDoc;
    int16_t FrameGain(uint32_t index) { return GetFrameGain(index, nullptr); }
    std::vector<uint32_t> AskedFrames() const
    {
        std::lock_guard lock(m_askedMutex);
        return m_asked;
    }

protected:
    int16_t GetFrameGain(uint32_t index, uint16_t* sourceLevel) override
    {
        {
            std::lock_guard lock(m_askedMutex);
            m_asked.push_back(index);
        }
        return CMireltaDoc::GetFrameGain(index, sourceLevel);
    }

private:
    mutable std::mutex m_askedMutex;
    std::vector<uint32_t> m_asked;
};

// A fixture loaded as the editor loads it.
inline std::unique_ptr<CPlayDoc> OpenFixture(const std::string& name, CUserServices& services, CProfile& profile,
                                             CWaveOut& output)
{
    auto doc = std::make_unique<CPlayDoc>(services, profile, output);
    if (!doc->OnOpenDocument(FixturePath(name)))
        return nullptr;
    doc->Scan();
    return doc;
}

// Appends frames first..last of `from` to `to`.
inline void AppendFrames(CMireltaDoc& to, const CMireltaDoc& from, uint32_t first, uint32_t last)
{
    ClipBlock block;
    from.CopyToClip(block, first, last);
    to.Paste(block, to.GetFrameCount());
    FreeClip(block);
}

// A file in a private folder, removed with it.
class CScratchFile {
public:
    explicit CScratchFile(const std::string& name)
    {
        char pattern[] = "/tmp/mirelta-play-XXXXXX";
        m_dir = mkdtemp(pattern) ? pattern : "/tmp";
        m_path = m_dir + "/" + name;
    }
    ~CScratchFile()
    {
        std::remove(m_path.c_str());
        rmdir(m_dir.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_dir;
    std::string m_path;
};

// Interleaved stereo: mono decodes get each sample twice, as the player
// plays them.
inline std::vector<int16_t> AsStereo(const DecodedAudio& audio)
{
    std::vector<int16_t> pcm = audio.Interleaved();
    if (audio.channels != 1)
        return pcm;
    std::vector<int16_t> out(pcm.size() * 2);
    for (size_t i = 0; i < pcm.size(); ++i)
        out[2 * i] = out[2 * i + 1] = pcm[i];
    return out;
}

// Saves `doc` as a plain stream and decodes the file with libmpg123.
inline DecodedAudio DecodeSaved(CMireltaDoc& doc)
{
    CScratchFile file("saved.mp3");
    if (!doc.SaveDocument(file.Path(), OutputKind::RawBitstream, false))
        return {};
    return DecodeMpegFile(file.Path());
}

// Sample frames (stereo pairs) that differ, except within `exempt` pairs
// after each of `starts`.
inline std::vector<size_t> DifferingPairs(const std::vector<int16_t>& played, const std::vector<int16_t>& expected,
                                          const std::vector<size_t>& starts = {}, size_t exempt = 0)
{
    std::vector<size_t> out;
    const size_t n = std::min(played.size(), expected.size()) / 2;
    for (size_t i = 0; i < n; ++i) {
        if (played[2 * i] == expected[2 * i] && played[2 * i + 1] == expected[2 * i + 1])
            continue;
        bool excused = false;
        for (size_t s : starts)
            excused = excused || (i >= s && i < s + exempt);
        if (!excused)
            out.push_back(i);
    }
    return out;
}
