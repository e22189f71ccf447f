#include "PeakWorker.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "ByteOrder.h"
#include "Decoder.h"
#include "FrameHeader.h"
#include "FrameSamples.h"
#include "FrameTable.h"
#include "PeakStore.h"

namespace {

// Frames decoded and dropped before the first frame wanted when a decode
// starts in the middle of a file: enough for the bit reservoir (at most 511
// bytes back, three and a half of the shortest MPEG-2.5 frames) to be
// filled by frames that decoded whole themselves, and for the overlap and
// filter bank that follow them.
constexpr uint32_t kPreRollFrames = 10;
// Frames between two publications of progress.
constexpr uint32_t kPublishEvery = 64;
// The worker yields to the user-interface and scan threads.
constexpr int kWorkerNice = 10;
constexpr uint32_t kReadBytes = 1u << 20;

// Reads the source file in large pieces and hands out frames' bytes from
// them.
class CReadWindow {
public:
    explicit CReadWindow(const CSourceFile& file) : m_file(file), m_buffer(new uint8_t[kReadBytes]) {}

    // `length` bytes at `offset`, or null where the file has fewer.
    const uint8_t* At(uint64_t offset, uint32_t length)
    {
        if (offset < m_start || offset + length > m_start + m_length) {
            const long got = m_file.ReadAt(offset, m_buffer.get(), kReadBytes);
            m_start = offset;
            m_length = got > 0 ? static_cast<uint64_t>(got) : 0;
            if (length > m_length)
                return nullptr;
        }
        return m_buffer.get() + (offset - m_start);
    }

private:
    const CSourceFile& m_file;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint64_t m_start = 0;
    uint64_t m_length = 0;
};

// The frame's length in bytes from its header; where the header gives none
// (free format) the distance to the next frame.
uint32_t FrameBytes(const CFrameTable& table, uint32_t index, const uint8_t* head)
{
    FrameHeader h{};
    DecodeHeaderWord(Be32(head), h);
    if (h.syncword != 0x7FF)
        return 0;
    if (ComputeFrameBits(h) != 0)
        return h.frame_bits / 8u;
    if (index + 1 >= table.Count())
        return 0;
    const uint64_t distance = (table.GetPosition(index + 1) - table.GetPosition(index)) / 8;
    return distance <= kDecodeBytes ? static_cast<uint32_t>(distance) : 0;
}

uint32_t PeaksOfPcm(const int16_t* samples, uint32_t count, uint32_t channels)
{
    if (count == 0)
        return PackPeaks(0, 0, 0, 0);
    int lo[2] = {32767, 32767};
    int hi[2] = {-32768, -32768};
    const uint32_t stride = channels == 2 ? 2 : 1;
    for (uint32_t i = 0; i + stride <= count; i += stride) {
        for (uint32_t c = 0; c < stride; ++c) {
            lo[c] = std::min<int>(lo[c], samples[i + c]);
            hi[c] = std::max<int>(hi[c], samples[i + c]);
        }
    }
    if (stride == 1) {
        lo[1] = lo[0];
        hi[1] = hi[0];
    }
    return PackPeaks(PeakCode(lo[0]), PeakCode(hi[0]), PeakCode(lo[1]), PeakCode(hi[1]));
}

// The frame's PCM into pcm (kDecodeBytes); false when it does not decode.
bool DecodePcm(const CFrameTable& table, uint32_t index, CReadWindow& window, CDecoder& decoder, int16_t* pcm,
               uint32_t& values)
{
    values = 0;
    const uint64_t offset = table.GetPosition(index) / 8;
    const uint8_t* head = window.At(offset, 4);
    const uint32_t length = head ? FrameBytes(table, index, head) : 0;
    const uint8_t* bytes = length ? window.At(offset, length) : nullptr;
    if (!bytes || decoder.Feed(bytes, length) != length)
        return false;
    uint32_t produced = 0;
    if (DecoderFailed(decoder.Decode(reinterpret_cast<uint8_t*>(pcm), kDecodeBytes, &produced)))
        return false;
    values = produced / 2;
    return true;
}

uint32_t DecodeFrame(const CFrameTable& table, uint32_t index, CReadWindow& window, CDecoder& decoder)
{
    int16_t samples[kDecodeBytes / 2];
    uint32_t values = 0;
    if (!DecodePcm(table, index, window, decoder, samples, values))
        return kPeaksDamaged;
    // A frame that gives no samples (a stream's VBR header frame) is silence.
    return PeaksOfPcm(samples, values, decoder.GetOutputInfo().channels);
}

} // namespace

bool CPeakWorker::DecodeTable(const CFrameTable& table, CPeakStore& store, const std::atomic<bool>& stop,
                              std::atomic<uint64_t>* progress)
{
    const std::shared_ptr<const CSourceFile>& source = table.GetSource();
    const uint32_t count = std::min(store.Count(), table.Count());
    CDecoder* decoder = nullptr;
    if (!source || DecoderFailed(CreateDecoder(&decoder)))
        return true;
    CReadWindow window(*source);
    const uint32_t done = store.Done();
    uint32_t i = done > kPreRollFrames ? done - kPreRollFrames : 0;
    for (; i < count && !stop.load(std::memory_order_relaxed); ++i) {
        // Pre-roll frames only fill the decoder's reservoir and overlap:
        // decoded without them, they would not be as they sound.
        const uint32_t word = DecodeFrame(table, i, window, *decoder);
        if (i >= done)
            store.Set(i, word);
        if ((i + 1) % kPublishEvery == 0) {
            store.SetDone(std::max(done, i + 1));
            if (progress)
                progress->fetch_add(kPublishEvery, std::memory_order_relaxed);
        }
    }
    store.SetDone(std::max(done, i));
    if (progress)
        progress->fetch_add(i % kPublishEvery, std::memory_order_relaxed);
    decoder->Destroy();
    return i >= count;
}

void CPeakWorker::Add(CFrameTable* table)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(table);
    if (!m_thread.joinable()) {
        m_stop.store(false, std::memory_order_relaxed);
        m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

void CPeakWorker::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop.store(true, std::memory_order_relaxed);
    }
    m_wake.notify_one();
    m_thread.join();
    std::lock_guard lock(m_mutex);
    for (CFrameTable* table : m_queue) {
        table->GetPeaks()->Unclaim();
        m_finished.push_back(table);
    }
    m_queue.clear();
}

std::vector<CFrameTable*> CPeakWorker::TakeFinished()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_finished, {});
}

bool CPeakWorker::IsIdle() const
{
    std::lock_guard lock(m_mutex);
    return m_queue.empty() && !m_current;
}

void CPeakWorker::Run()
{
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kWorkerNice);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop.load(std::memory_order_relaxed) || !m_queue.empty(); });
        if (m_stop.load(std::memory_order_relaxed))
            return;
        m_current = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        CPeakStore& store = *m_current->GetPeaks();
        DecodeTable(*m_current, store, m_stop, &m_progress);
        store.Unclaim();
        lock.lock();
        m_finished.push_back(m_current);
        m_current = nullptr;
    }
}

bool DecodeSourceFrames(const CFrameTable& table, uint32_t first, uint32_t last, FrameSamples& out)
{
    out = FrameSamples{};
    CDecoder* decoder = nullptr;
    if (!table.GetSource() || last < first || last >= table.Count() || DecoderFailed(CreateDecoder(&decoder)))
        return false;
    CReadWindow window(*table.GetSource());
    int16_t pcm[kDecodeBytes / 2];
    for (uint32_t i = first > kPreRollFrames ? first - kPreRollFrames : 0; i <= last; ++i) {
        uint32_t values = 0;
        const bool decoded = DecodePcm(table, i, window, *decoder, pcm, values);
        if (i < first)
            continue;
        // The stretch keeps the channel count of its first frame with sound.
        const uint32_t channels = decoder->GetOutputInfo().channels == 2 ? 2 : 1;
        if (out.channels == 0 && decoded && values > 0)
            out.channels = channels;
        if (!decoded || channels != out.channels)
            values = 0;
        out.starts.push_back(static_cast<uint32_t>(out.samples.size() / std::max(1u, out.channels)));
        out.samples.insert(out.samples.end(), pcm, pcm + values);
    }
    out.starts.push_back(static_cast<uint32_t>(out.samples.size() / std::max(1u, out.channels)));
    decoder->Destroy();
    return true;
}
