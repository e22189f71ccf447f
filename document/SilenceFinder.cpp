#include "SilenceFinder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "Decoder.h"
#include "FrameHeader.h"
#include "MireltaDoc.h"
#include "MpegParser.h"
#include "RangeSource.h"
#include "Repacker.h"
#include "Writer.h"

namespace {

constexpr float kUnknown = std::numeric_limits<float>::quiet_NaN();
// Frames of another silence-free stretch looked at when nothing was found:
// the frames with the lowest levels, each with the blocks around it.
constexpr uint32_t kQuietestCandidates = 16;
constexpr float kQuietestSpanDb = 6.0f;
constexpr float kQuietestTieDb = 0.5f;
constexpr uint32_t kProgressEvery = 256;
// What one probe costs, in frames decoded in one pass: a parser and a
// decoder made for it, the file opened, its primers and the frames before
// it that hold its data read again.
constexpr uint32_t kProbeCostFrames = 8;

// RMS of interleaved 16-bit samples in dBFS.
float LevelDb(const uint8_t* pcm, uint32_t bytes)
{
    const uint32_t n = bytes / 2;
    if (n == 0)
        return kSilentDb;
    double sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const auto s = static_cast<int16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8);
        sum += double(s) * s;
    }
    if (sum == 0)
        return kSilentDb;
    return std::max(kSilentDb, static_cast<float>(10.0 * std::log10(sum / n / (32768.0 * 32768.0))));
}

bool Quiet(float db, float threshold)
{
    return !std::isnan(db) && db < threshold;
}

// Frames decoded before a frame so that the decoder's state (the overlap of
// the previous granule and the synthesis history, 512 samples) is what a
// decode from the start would hold: one earlier granule of sound, so one
// MPEG-1 frame (two granules) or two MPEG-2/2.5 frames. The first frame
// the repacker hands on has all its data in its own slot, so the primers
// decode whole.
uint32_t Primers(const CMireltaDoc& doc, uint32_t frame)
{
    return doc.GetEntry(frame).Table()->GetVersionCode() == VERSION_MPEG1 ? 1 : 2;
}

class CDecoderHolder {
public:
    CDecoderHolder() { CreateDecoder(&m_decoder); }
    ~CDecoderHolder()
    {
        if (m_decoder)
            m_decoder->Destroy();
    }
    CDecoderHolder(const CDecoderHolder&) = delete;
    CDecoderHolder& operator=(const CDecoderHolder&) = delete;
    CDecoder* get() const { return m_decoder; }

private:
    CDecoder* m_decoder = nullptr;
};

// The runs of decoded frames below `limit`, each with its quietest and
// loudest frame.
std::vector<SilenceRun> QuietRuns(const std::vector<float>& levels, float limit)
{
    std::vector<SilenceRun> runs;
    const auto n = static_cast<uint32_t>(levels.size());
    for (uint32_t i = 0; i < n;) {
        if (!Quiet(levels[i], limit)) {
            ++i;
            continue;
        }
        SilenceRun run{i, i, i, levels[i]};
        uint32_t lastQuietest = i;  // of several equally quiet frames, the middle one
        for (; i < n && Quiet(levels[i], limit); ++i) {
            run.last = i;
            if (levels[i] < levels[run.quietest])
                run.quietest = lastQuietest = i;
            else if (levels[i] == levels[run.quietest])
                lastQuietest = i;
            run.loudestDb = std::max(run.loudestDb, levels[i]);
        }
        run.quietest += (lastQuietest - run.quietest) / 2;
        runs.push_back(run);
    }
    return runs;
}

} // namespace

CSilenceFinder::CSilenceFinder(const CMireltaDoc& doc) : m_doc(doc) {}

bool CSilenceFinder::Step(SilenceResult& result)
{
    ++result.decodedFrames;
    ++m_work;
    m_workTotal = std::max(m_workTotal, m_work);
    if (m_progress && m_work % kProgressEvery == 0 && !m_progress(m_work, m_workTotal))
        result.cancelled = true;
    return !result.cancelled;
}

bool CSilenceFinder::DecodeRange(uint32_t first, uint32_t last, SilenceResult& result)
{
    const uint32_t start = first - std::min(first, Primers(m_doc, first));
    CDecoderHolder decoder;
    MpegParser* p = CreateParser(kDefaultInputRing);
    if (!decoder.get() || !p) {
        if (p)
            FreeParser(p);
        result.error = std::strerror(ENOMEM);
        return false;
    }
    SetRepacking(p, true);
    std::vector<uint8_t> pcm(kDecodeBytes);
    CRepacker repacker([&](const RepackedFrame& f) {
        decoder.get()->Feed(f.bytes, f.length);
        uint32_t produced = 0;
        if (DecoderFailed(decoder.get()->Decode(pcm.data(), kDecodeBytes, &produced)))
            produced = 0;
        const uint32_t index = start + f.tag;
        if (index >= std::max(first, m_firstAudio) && index <= last)
            m_levels[index] = LevelDb(pcm.data(), produced);
        return Step(result);
    });
    CRangeSource source(m_doc, start, last);
    RepackCount count;
    bool ok = RepackSource(source, p, repacker, count, result.error);
    FreeParser(p);
    ok = ok && repacker.Finish();
    if (!ok && result.error.empty() && !result.cancelled)
        result.error = "the frames could not be read";
    return ok;
}

std::vector<SilenceRun> CSilenceFinder::Runs(const SilenceSettings& settings) const
{
    std::vector<SilenceRun> runs = QuietRuns(m_levels, settings.thresholdDb);
    std::erase_if(runs, [&](const SilenceRun& r) {
        return m_doc.GetTimeAt(r.last + 1) - m_doc.GetTimeAt(r.first) < settings.minMs;
    });
    return runs;
}

// `block` 0: every frame is decoded already.
void CSilenceFinder::FindQuietest(uint32_t block, SilenceResult& result)
{
    const auto n = static_cast<uint32_t>(m_levels.size());
    if (block > 0) {
        // The frames with the lowest global_gain levels are where the
        // quietest sound most likely is; the probes may have passed them.
        std::vector<uint32_t> order(n - m_firstAudio);
        for (uint32_t i = m_firstAudio; i < n; ++i)
            order[i - m_firstAudio] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return m_doc.GetEntry(a).Level() < m_doc.GetEntry(b).Level(); });
        std::vector<uint32_t> picked;
        for (size_t k = 0; k < order.size() && picked.size() < kQuietestCandidates; ++k) {
            const uint32_t f = order[k];
            if (std::none_of(picked.begin(), picked.end(),
                             [&](uint32_t q) { return (q > f ? q - f : f - q) <= 2 * block; }))
                picked.push_back(f);
        }
        for (uint32_t f : picked)
            if (!DecodeRange(f - std::min(f, 2 * block), std::min(n - 1, f + 2 * block), result))
                return;
    }
    float quietest = 0;
    bool any = false;
    for (float db : m_levels)
        if (!std::isnan(db) && (!any || db < quietest)) {
            quietest = db;
            any = true;
        }
    if (!any)
        return;
    // Of the stretches within kQuietestSpanDb of the quietest frame that
    // hold a frame as quiet as it (within kQuietestTieDb), the longest: a
    // lone frame of digital silence is no pause.
    SilenceRun run;
    bool found = false;
    for (const SilenceRun& r : QuietRuns(m_levels, quietest + kQuietestSpanDb)) {
        if (m_levels[r.quietest] <= quietest + kQuietestTieDb && (!found || r.last - r.first > run.last - run.first)) {
            run = r;
            found = true;
        }
    }
    result.haveQuietest = true;
    result.quietest = run;
}

SilenceResult CSilenceFinder::Find(const SilenceSettings& settings, bool everyFrame, const Progress& progress)
{
    SilenceResult result;
    m_progress = progress;
    m_work = 0;
    const uint32_t n = m_doc.GetFrameCount();
    m_levels.assign(n, kUnknown);
    m_firstAudio = m_doc.StartsWithHeaderFrame() ? 1 : 0;
    if (n <= m_firstAudio) {
        result.ok = true;
        return result;
    }
    // The fewest frames a silence can have, from the longest frame.
    uint32_t longest = 1;
    for (uint32_t i = 0; i < n; ++i) {
        const FrameEntry& e = m_doc.GetEntry(i);
        longest = std::max<uint32_t>(longest, e.Table()->GetDuration(e.sourceFrame) + 1u);
    }
    const auto fewest = static_cast<uint32_t>(std::max<uint64_t>(1, settings.minMs / longest));
    // A run of 2K - 1 frames covers an aligned block of K.
    const uint32_t block = std::max(1u, (fewest + 1) / 2);
    // Probes that would cost as much as decoding every frame once are not
    // worth it: a short minimum silence, or long frames among short ones,
    // would otherwise make the work grow with 1 / minimum, not with the file.
    const uint64_t probeCount = (uint64_t{n} + block - 1) / block;
    everyFrame = everyFrame || probeCount * kProbeCostFrames >= n;
    bool ok = true;
    if (everyFrame) {
        m_workTotal = n - m_firstAudio;
        ok = DecodeRange(m_firstAudio, n - 1, result);
    } else {
        std::vector<uint32_t> probes;
        for (uint32_t b = m_firstAudio; b < n; b += block) {
            uint32_t probe = b;
            for (uint32_t i = b + 1; i < n && i < b + block; ++i)
                if (m_doc.GetEntry(i).Level() < m_doc.GetEntry(probe).Level())
                    probe = i;
            probes.push_back(probe);
        }
        m_workTotal = uint64_t{probes.size()} * (1 + Primers(m_doc, 0));
        for (size_t k = 0; ok && k < probes.size(); ++k)
            ok = DecodeRange(probes[k], probes[k], result);
        // Between the loud probes around a quiet one, every frame.
        uint32_t decodedTo = 0;  // frames below this are done
        for (size_t k = 0; ok && k < probes.size(); ++k) {
            if (!Quiet(m_levels[probes[k]], settings.thresholdDb))
                continue;
            uint32_t from = k > 0 ? probes[k - 1] + 1 : m_firstAudio;
            size_t next = k + 1;
            while (next < probes.size() && Quiet(m_levels[probes[next]], settings.thresholdDb))
                ++next;
            const uint32_t to = next < probes.size() ? probes[next] - 1 : n - 1;
            from = std::max(from, decodedTo);
            if (from <= to)
                ok = DecodeRange(from, to, result);
            decodedTo = to + 1;
            k = next - 1;
        }
    }
    if (ok)
        result.silences = Runs(settings);
    if (ok && result.silences.empty())
        FindQuietest(everyFrame ? 0 : block, result);
    result.ok = ok && !result.cancelled && result.error.empty();
    return result;
}
