#include "StretchCopy.h"

#include <algorithm>
#include <cstring>

#include "FrameEntry.h"
#include "Repacker.h"
#include "RunFrames.h"
#include "WriterSource.h"

namespace {

bool g_stretchCopying = true;

constexpr uint64_t kBlockBytes = 1u << 20;
// The first read of a try: right behind a cut most tries end within a
// frame or two, until the output's reservoir has caught up with the
// source's.
constexpr uint64_t kFirstReadBytes = 8 * 1024;
// More than any Layer III frame (1441 bytes at 320 kbit/s and 32 kHz).
constexpr uint64_t kFrameReach = 2048;

} // namespace

void SetStretchCopying(bool on)
{
    g_stretchCopying = on;
}

bool StretchCopying()
{
    return g_stretchCopying;
}

CStretchCopier::CStretchCopier(CWriterSource& source, CRepacker& repacker, CBlockSink& sink)
    : m_source(source), m_repacker(repacker), m_sink(sink), m_tail(kReservoirBytes)
{
}

void CStretchCopier::StartRun(const FrameRun& run, std::shared_ptr<const CSourceFile> file)
{
    m_run = &run;
    m_table = run.table;
    m_file = std::move(file);
    m_retryAt = 0;
    m_levelsFrom = m_levelsTo = m_levelsAsked = 0;
}

// The run frame up to which the levels are the source's, asking the
// document once for as far as its answer reaches.
uint32_t CStretchCopier::LevelsKeptUntil(uint32_t k, uint32_t index)
{
    const bool known = index >= m_levelsFrom && (index < m_levelsTo || (index == m_levelsTo && m_levelsTo < m_levelsAsked));
    if (!known) {
        m_levelsFrom = index;
        m_levelsAsked = index + (m_run->count - k);
        m_levelsTo = m_source.NextLevelChange(index, m_levelsAsked);
    }
    return k + (m_levelsTo - index);
}

// Makes the block hold what there is of `bytes` bytes from `offset` on, up
// to `limit`, reading `step` bytes at a time; the frames held back stay.
bool CStretchCopier::Have(uint64_t offset, uint64_t bytes, uint64_t limit, uint64_t step)
{
    const uint64_t want = std::min(offset + bytes, limit);
    if (offset >= want)
        return false;
    if (want <= m_blockStart + m_blockBytes)
        return true;
    const uint64_t keep = m_held.empty() ? offset : m_held.front().offset;
    const uint64_t drop = std::min(keep - m_blockStart, m_blockBytes);
    if (m_blockBytes > drop)
        std::memmove(m_block.data(), m_block.data() + drop, static_cast<size_t>(m_blockBytes - drop));
    m_blockStart += drop;
    m_blockBytes -= drop;
    const uint64_t end = m_blockStart + m_blockBytes;
    const uint64_t count = std::max(std::min(step, limit - end), want - end);
    if (m_block.size() < m_blockBytes + count)
        m_block.resize(static_cast<size_t>(m_blockBytes + count));
    const long got = m_file->ReadAt(end, m_block.data() + m_blockBytes, static_cast<uint32_t>(count));
    if (got > 0)
        m_blockBytes += static_cast<uint64_t>(got);
    return got > 0 && m_blockStart + m_blockBytes > offset;
}

// Writes the frames held back that the repacker would have handed on by
// now, once the first frame still held lies beyond `safeFrom`. The first
// write lets the repacker hand on what it holds, with `tail`.
bool CStretchCopier::Flush(uint64_t finalEnd, uint64_t safeFrom, const uint8_t* tail, uint32_t& written)
{
    size_t n = 0;
    while (n < m_held.size() && m_held[n].finalAt <= finalEnd)
        ++n;
    if (n == 0 || m_held[n - 1].offset + m_held[n - 1].frame.length <= safeFrom)
        return true;
    if (!m_released && !m_repacker.Release(tail))
        return false;
    m_released = true;
    m_frames.clear();
    for (size_t k = 0; k < n; ++k)
        m_frames.push_back(m_held[k].frame);
    const uint64_t from = m_held.front().offset;
    const uint64_t bytes = m_held[n - 1].offset + m_held[n - 1].frame.length - from;
    const bool ok = m_sink.PutBlock(m_block.data() + (from - m_blockStart), bytes, m_frames);
    m_held.erase(m_held.begin(), m_held.begin() + static_cast<std::ptrdiff_t>(n));
    written += static_cast<uint32_t>(n);
    return ok;
}

uint32_t CStretchCopier::Copy(uint32_t k, uint32_t index, MpegParser* p, CInputFile& reader, bool& ok)
{
    if (k < m_retryAt || k >= m_run->count)
        return 0;
    const uint32_t end = m_run->count;
    const uint64_t start = p->streamPosition;
    if (start % 8 != 0 || m_table->GetPosition(m_run->firstSource + k) != start)
        return 0;
    // The output's bytes from its data end to its slot end are the last of
    // the source's main data in front of frame k, when the frame held was
    // laid out as in the source.
    const uint64_t open = m_repacker.SlotEnd() - m_repacker.DataEnd();
    const uint32_t back = p->side.main_data_begin + p->lastSlotLength;
    const uint32_t heldData = (p->granuleBits + 7u) / 8u;
    if (open > back || (heldData > 0 && open != back - heldData) || !CopyFrameData(p, m_tail.data(), back))
        return 0;
    const uint8_t* tail = m_tail.data() + (back - open);

    CVerbatimWalk walk(m_repacker.SlotEnd(), m_repacker.DataEnd(), m_repacker.HeldFrom(), p->reservoirFill,
                       m_repacker.Converging());
    m_held.clear();
    m_released = false;
    m_blockStart = start / 8;
    m_blockBytes = 0;
    // Reading stops behind the run's last frame; frames are written once
    // the first one held back lies a pre-roll into the stretch, so that the
    // parser, placed in front of it, walks copied frames only.
    const uint64_t limit = std::min(m_file->Size(), m_table->GetPosition(m_run->firstSource + end - 1) / 8 + kFrameReach);
    const uint64_t safeFrom = start / 8 + kPreRollBytes;
    uint64_t pos = start / 8;
    uint32_t i = k, written = 0;
    uint32_t kept = LevelsKeptUntil(k, index);
    for (; i < end && ok; ++i) {
        const uint32_t record = m_run->firstSource + i;
        if (m_table->GetPosition(record) != pos * 8)
            break;
        if (pos + kFrameReach > m_blockStart + m_blockBytes)
            ok = Flush(walk.FinalEnd(), safeFrom, tail, written);
        if (!ok || !Have(pos, kFrameReach, limit, i == k ? kFirstReadBytes : kBlockBytes))
            break;
        const uint8_t* frame = m_block.data() + (pos - m_blockStart);
        FrameGlance g;
        if (!GlanceFrame(frame, m_blockStart + m_blockBytes - pos, g) || !GlanceMatchesRecord(g, *m_table, record) ||
            g.level != m_table->GetLevel(record) || IsHeaderFrame(frame, g.bytes, g.header, g.dataBytes))
            break;
        const uint64_t slotEnd = walk.SlotEnd(), dataEnd = walk.DataEnd(), heldFrom = walk.HeldFrom();
        if (!walk.Take(g))
            break;
        // A frame whose level changes keeps its layout: its gains are
        // patched in the copy.
        if (i >= kept) {
            const int16_t level = m_source.GetFrameLevel(index + (i - k), nullptr);
            if (level < 0 || static_cast<uint16_t>(level) == g.level)
                kept = LevelsKeptUntil(i, index + (i - k));
            else
                RegainFrame(m_block.data() + (pos - m_blockStart), g, static_cast<uint16_t>(std::min<int>(level, 255)));
        }
        m_held.push_back({{g.header, g.bytes, g.level}, pos, slotEnd, dataEnd, heldFrom, walk.SlotEnd()});
        pos += g.bytes;
    }
    ok = ok && Flush(walk.FinalEnd(), safeFrom, tail, written);
    m_retryAt = i + 1;
    if (!ok || written == 0)
        return written;
    // The repacker takes up at the first frame held back, the parser a
    // pre-roll in front of it.
    if (m_held.empty())
        m_repacker.Resume(walk.SlotEnd(), walk.DataEnd(), walk.HeldFrom());
    else
        m_repacker.Resume(m_held.front().slotEnd, m_held.front().dataEnd, m_held.front().heldFrom);
    Reseek(p, &reader, PreRollStart(*m_table, m_run->firstSource + k + written));
    return written;
}
