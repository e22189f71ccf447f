/*
 * Presents frames first..last of a document as a source of its own. The runs are cut to the
 * stretch once, at construction, and GetNextRun then hands them out in order. Level queries take
 * frame numbers counted from the stretch's start and add m_first to reach the document's.
 */
#include "RangeSource.h"

#include <algorithm>

#include "MireltaDoc.h"

std::vector<FrameRun> RunsOfRange(const std::vector<FrameRun>& runs, uint32_t first, uint32_t last)
{
    std::vector<FrameRun> out;
    // Runs are in document order; the first one that reaches `first`.
    auto it = std::lower_bound(runs.begin(), runs.end(), first,
                               [](const FrameRun& r, uint32_t f) { return r.lastIndex < f; });
    for (; it != runs.end() && it->firstIndex <= last; ++it) {
        FrameRun r = *it;
        const uint32_t from = std::max(first, r.firstIndex), to = std::min(last, r.lastIndex);
        // Both source ends move by as much as the document ends: a run of frames 10..19 on source
        // 50..59, cut to 12..15, becomes source 52..55.
        r.firstSource += from - r.firstIndex;
        r.lastSource -= r.lastIndex - to;
        r.firstIndex = from;
        r.lastIndex = to;
        r.count = to - from + 1;
        out.push_back(r);
    }
    return out;
}

// Needs first <= last, as the unsigned count would wrap otherwise. The document is held by
// reference and must outlive this object.
CRangeSource::CRangeSource(const CMireltaDoc& doc, uint32_t first, uint32_t last, std::function<void(uint32_t)> step)
    : m_doc(doc), m_first(first), m_count(last - first + 1), m_runs(RunsOfRange(doc.GetRuns(), first, last)),
      m_step(std::move(step))
{
}

bool CRangeSource::GetNextRun(std::string& path, uint64_t& fromPos, uint64_t& toPos, uint64_t& readStart)
{
    if (m_next >= m_runs.size())
        return false;
    const FrameRun& run = m_runs[m_next++];
    path = run.table->GetPath();
    fromPos = run.table->GetPosition(run.firstSource);
    // The position of the last frame itself, not of the one after it.
    toPos = run.table->GetPosition(run.lastSource);
    readStart = fromPos;
    return true;
}

const FrameRun* CRangeSource::CurrentRun() const
{
    // Null until the first GetNextRun; once the runs are used up, the last one stays current.
    return m_next > 0 && m_next <= m_runs.size() ? &m_runs[m_next - 1] : nullptr;
}

uint32_t CRangeSource::NextLevelChange(uint32_t index, uint32_t end)
{
    if (m_step)
        m_step(index);
    const uint32_t stop = std::min(end, m_count);
    if (index >= stop)
        return end;
    // Searched in document numbers, returned in output numbers: with m_first 100, a change found
    // at 112 comes back as 12.
    const uint32_t found = m_doc.FirstLevelChange(m_first + index, m_first + stop) - m_first;
    return found < stop ? found : end;
}

int16_t CRangeSource::GetFrameLevel(uint32_t index, uint16_t* sourceLevel)
{
    if (m_step)
        m_step(index);
    if (index >= m_count)
        return -1;
    const FrameEntry& e = m_doc.GetEntry(m_first + index);
    if (sourceLevel)
        *sourceLevel = e.SourceLevel();
    return e.Level();
}
