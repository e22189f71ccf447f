// Document life cycle, read accessors and the run list.
#include "MireltaDoc.h"

#include <algorithm>

CMireltaDoc::CMireltaDoc(CUserServices& services, CProfile& profile, CWaveOut& output)
    : CMpegPlayer(services, profile, output), m_services(services), m_profile(profile), m_progress(services)
{
}

CMireltaDoc::CMireltaDoc(CUserServices& services, CProfile& profile)
    : CMireltaDoc(services, profile, NoWaveOut())
{
}

CMireltaDoc::~CMireltaDoc()
{
    // The player's callbacks read the lists below; no play may outlive them.
    ShutdownPlayer();
    StopPeaks();
    m_undo.clear();
    m_runs.clear();
    ReleaseFrames();
}

void CMireltaDoc::ReleaseFrames()
{
    m_frames.Clear();
}

void CMireltaDoc::LetUserInterfaceRun(uint32_t milliseconds)
{
    m_services.LetUserInterfaceRun(milliseconds);
}

int CMireltaDoc::GetLayer() const
{
    return HasFrames() ? m_frames.Get(0).Table()->GetLayerCode() : -1;
}

uint16_t CMireltaDoc::GetDisplayLevel(uint32_t i) const
{
    if (i >= m_frames.Count())
        return 0;
    const FrameEntry& e = m_frames.Get(i);
    return static_cast<uint16_t>((static_cast<uint16_t>(e.Level()) & 0x7FFF) | (e.cutFlag == 1 ? 0x8000 : 0));
}

uint32_t CMireltaDoc::GetFrameSampleRate(uint32_t i) const
{
    return i < m_frames.Count() ? m_frames.Get(i).Table()->GetSampleRate(m_frames.Get(i).sourceFrame) : 0;
}

uint16_t CMireltaDoc::GetFrameMode(uint32_t i) const
{
    return i < m_frames.Count() ? m_frames.Get(i).Table()->GetMode(m_frames.Get(i).sourceFrame) : 0;
}

uint16_t CMireltaDoc::GetFrameBitrate(uint32_t i) const
{
    return i < m_frames.Count() ? m_frames.Get(i).Table()->GetBitrate(m_frames.Get(i).sourceFrame) : 0;
}

// Layer III: MPEG-1 rates (32 kHz and up) have two granules of 576
// samples, MPEG-2 and 2.5 rates one.
uint32_t CMireltaDoc::SamplesPerFrame(uint32_t sampleRate)
{
    return sampleRate >= 32000 ? 1152 : 576;
}

// Playing time of frames 0..n-1 from the times the tables recorded, run by
// run from the start of each run's first frame; a leading header frame
// takes none.
uint32_t CMireltaDoc::GetTimeAt(uint32_t n) const
{
    if (m_frames.IsEmpty() || m_runs.empty())
        return 0;
    uint32_t sum = 0;
    uint32_t skip = StartsWithHeaderFrame() ? 1 : 0;
    for (const FrameRun& run : m_runs) {
        if (n == 0)
            break;
        const uint32_t take = std::min(n, run.count);
        sum += RunMs(run, skip, take);
        n -= take;
        skip = 0;
    }
    return sum;
}

// Playing time of frames skip..take-1 of `run`: the end of the last of
// them, less the end of the first, plus the first's own duration.
uint32_t CMireltaDoc::RunMs(const FrameRun& run, uint32_t skip, uint32_t take)
{
    if (take <= skip)
        return 0;
    const CFrameTable* t = run.table;
    const uint32_t first = run.firstSource + skip;
    return t->GetTime(run.firstSource + take - 1) - t->GetTime(first) + t->GetDuration(first);
}

namespace {

// Adds frames (given as a run of themselves) to the end of a run list,
// extending its last run when they continue it.
void ExtendRuns(std::vector<FrameRun>& runs, const FrameRun& more)
{
    if (!runs.empty()) {
        FrameRun& last = runs.back();
        if (last.table == more.table && more.firstSource == last.lastSource + 1) {
            last.lastSource = more.lastSource;
            last.lastIndex = more.lastIndex;
            last.count += more.count;
            return;
        }
    }
    runs.push_back(more);
}

// The runs of frames first..first+count-1 of `frames`, added to `runs`.
void AddRuns(std::vector<FrameRun>& runs, const CFrameList& frames, uint32_t first, uint32_t count)
{
    uint32_t index = first;
    frames.ForEachSpan(first, count, [&](const FrameEntry* p, uint32_t n) {
        // Each stretch of consecutive source frames goes in as one run.
        for (uint32_t k = 0; k < n;) {
            const uint32_t start = k;
            const uint16_t id = p[k].tableId;
            uint32_t source = p[k].sourceFrame;
            for (++k; k < n && p[k].tableId == id && p[k].sourceFrame == source + 1; ++k)
                ++source;
            const uint32_t length = k - start;
            ExtendRuns(runs, {p[start].Table(), p[start].sourceFrame, source, index, index + length - 1, length});
            index += length;
        }
    });
}

} // namespace

void CMireltaDoc::RebuildRuns()
{
    m_runs.clear();
    AddRuns(m_runs, m_frames, 0, m_frames.Count());
    m_headerFirst = FindHeaderFirst();
}

size_t CMireltaDoc::RunHolding(uint32_t index) const
{
    return static_cast<size_t>(
        std::lower_bound(m_runs.begin(), m_runs.end(), index,
                         [](const FrameRun& run, uint32_t i) { return run.lastIndex < i; }) -
        m_runs.begin());
}

void CMireltaDoc::UpdateRuns(uint32_t at, uint32_t removed, uint32_t inserted)
{
    const uint32_t count = m_frames.Count();
    if (m_runs.empty() || count == 0) {
        RebuildRuns();
        return;
    }
    if (at == 0)
        m_headerFirst = FindHeaderFirst();
    const uint32_t oldCount = count + removed - inserted;
    const uint32_t behind = at + removed;  // the first frame behind the change, counted as before it
    // Runs first..last change: from the one holding the frame before the
    // change to the one holding the frame behind it. Their parts outside
    // the change stay runs; runs around them cannot join them.
    const size_t first = at == 0 ? 0 : RunHolding(at - 1);
    const size_t last = behind < oldCount ? RunHolding(behind) : m_runs.size() - 1;
    std::vector<FrameRun> changed;
    if (at > 0) {
        FrameRun head = m_runs[first];
        head.lastIndex = at - 1;
        head.count = at - head.firstIndex;
        head.lastSource = head.firstSource + head.count - 1;
        changed.push_back(head);
    }
    AddRuns(changed, m_frames, at, inserted);
    if (behind < oldCount) {
        FrameRun tail = m_runs[last];
        tail.firstSource += behind - tail.firstIndex;
        tail.count = tail.lastIndex - behind + 1;
        tail.firstIndex = at + inserted;
        tail.lastIndex = tail.firstIndex + tail.count - 1;
        ExtendRuns(changed, tail);
    }
    for (size_t k = last + 1; k < m_runs.size(); ++k) {
        m_runs[k].firstIndex = m_runs[k].firstIndex + inserted - removed;
        m_runs[k].lastIndex = m_runs[k].lastIndex + inserted - removed;
    }
    const auto from = m_runs.begin() + static_cast<std::ptrdiff_t>(first);
    const auto to = m_runs.begin() + static_cast<std::ptrdiff_t>(last) + 1;
    // Overwrite what is there, then insert or erase the difference.
    const size_t common = std::min(changed.size(), last + 1 - first);
    std::copy(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(common), from);
    if (changed.size() > common)
        m_runs.insert(to, changed.begin() + static_cast<std::ptrdiff_t>(common), changed.end());
    else
        m_runs.erase(from + static_cast<std::ptrdiff_t>(common), to);
}

bool CMireltaDoc::ClampRange(uint32_t& first, uint32_t& last) const
{
    if (m_frames.IsEmpty() || first > m_frames.LastIndex())
        return false;
    if (last > m_frames.LastIndex())
        last = m_frames.LastIndex();
    return first <= last;
}
