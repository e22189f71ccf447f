/*
 * Keeps a cache of 16-bit samples keyed by document frame and lends out pointers into it. Prepare
 * drops the entries outside the wanted range, then decodes the gaps, one run of consecutive source
 * frames at a time. Samples only looks up, so Prepare must have covered the frame first; its
 * pointer lasts until that entry is dropped.
 */
#include "WaveDetail.h"

#include <algorithm>
#include <cmath>

#include "FrameSamples.h"
#include "MireltaDoc.h"

namespace {

// One global_gain step scales the samples by 2^(1/4).
float LevelFactor(const FrameEntry& e)
{
    const int16_t level = e.Level();
    if (level < 0)
        return 1.0f;
    // A level 4 above the source level gives 2^(4/4), twice the amplitude.
    return std::exp2(static_cast<float>(level - static_cast<int>(e.SourceLevel())) / 4.0f);
}

} // namespace

void CWaveDetail::Prepare(const CMireltaDoc& doc, uint32_t first, uint32_t last)
{
    // With a count of 0 the subtraction wraps and leaves last unchanged; the HasFrames test then
    // keeps the loop from running.
    last = std::min(last, doc.GetFrameCount() - 1);
    std::erase_if(m_frames, [&](const auto& f) { return f.first < first || f.first > last; });
    for (uint32_t i = first; i <= last && doc.HasFrames();) {
        if (m_frames.count(i)) {
            ++i;
            continue;
        }
        // The stretch of missing frames that lie one after another in one
        // source file: one decode with one pre-roll.
        const FrameEntry& start = doc.GetEntry(i);
        uint32_t end = i;
        while (end < last && !m_frames.count(end + 1) && doc.GetEntry(end + 1).tableId == start.tableId &&
               doc.GetEntry(end + 1).sourceFrame == doc.GetEntry(end).sourceFrame + 1)
            ++end;
        FrameSamples decoded;
        DecodeSourceFrames(*start.Table(), start.sourceFrame, start.sourceFrame + (end - i), decoded);
        for (uint32_t k = i; k <= end; ++k) {
            Frame& f = m_frames[k];
            f.channels = std::max(1u, decoded.channels);
            const uint32_t n = k - i;
            // Frame n needs both starts[n] and starts[n + 1]. When the decode came up short, the
            // entry stays empty: Samples returns null for it, and later calls don't decode it
            // again.
            if (n + 1 >= decoded.starts.size())
                continue;
            const auto from = decoded.samples.begin() + static_cast<std::ptrdiff_t>(decoded.starts[n] * f.channels);
            const auto to = decoded.samples.begin() + static_cast<std::ptrdiff_t>(decoded.starts[n + 1] * f.channels);
            const float factor = LevelFactor(doc.GetEntry(k));
            f.samples.reserve(static_cast<size_t>(to - from));
            // Raised levels can pass the 16-bit range, so clamp before the cast.
            for (auto p = from; p != to; ++p)
                f.samples.push_back(static_cast<int16_t>(std::clamp(*p * factor, -32768.0f, 32767.0f)));
        }
        i = end + 1;
    }
}

const int16_t* CWaveDetail::Samples(uint32_t i, uint32_t& count, uint32_t& channels) const
{
    const auto it = m_frames.find(i);
    if (it == m_frames.end() || it->second.samples.empty())
        return nullptr;
    channels = it->second.channels;
    count = static_cast<uint32_t>(it->second.samples.size() / channels);
    return it->second.samples.data();
}
