// Document life cycle, read accessors and the run list.
#include "MireltaDoc.h"

UndoRecord::~UndoRecord()
{
    if (!frames)
        return;
    for (uint32_t i = 0; i < frames->Count(); ++i) {
        FrameEntry* e = frames->Get(i);
        e->table->Release(1);
        delete e;
    }
}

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
    m_undo.clear();
    m_runs.clear();
    ReleaseFrames();
}

void CMireltaDoc::ReleaseFrames()
{
    for (uint32_t i = 0; i < m_frames.Count(); ++i) {
        FrameEntry* e = m_frames.Get(i);
        e->table->Release(1);
        delete e;
    }
    m_frames.Truncate(0);
}

void CMireltaDoc::LetUserInterfaceRun(uint32_t milliseconds)
{
    m_services.LetUserInterfaceRun(milliseconds);
}

int CMireltaDoc::GetLayer() const
{
    return HasFrames() ? m_frames.Get(0)->table->GetLayerCode() : -1;
}

uint16_t CMireltaDoc::GetDisplayLevel(uint32_t i) const
{
    if (i >= m_frames.Count())
        return 0;
    const FrameEntry* e = m_frames.Get(i);
    return static_cast<uint16_t>((static_cast<uint16_t>(e->Level()) & 0x7FFF) | (e->cutFlag == 1 ? 0x8000 : 0));
}

uint32_t CMireltaDoc::GetFrameSampleRate(uint32_t i) const
{
    return i < m_frames.Count() ? m_frames.Get(i)->table->GetSampleRate(m_frames.Get(i)->sourceFrame) : 0;
}

uint16_t CMireltaDoc::GetFrameMode(uint32_t i) const
{
    return i < m_frames.Count() ? m_frames.Get(i)->table->GetMode(m_frames.Get(i)->sourceFrame) : 0;
}

uint16_t CMireltaDoc::GetFrameBitrate(uint32_t i) const
{
    return i < m_frames.Count() ? m_frames.Get(i)->table->GetBitrate(m_frames.Get(i)->sourceFrame) : 0;
}

// Playing time of frames 0..n-1, measured run by run from the start of each
// run's first frame.
uint32_t CMireltaDoc::GetTimeAt(uint32_t n) const
{
    if (m_frames.IsEmpty() || m_runs.empty())
        return 0;
    uint32_t sum = 0;
    for (const FrameRun& run : m_runs) {
        if (n == 0)
            break;
        const CFrameTable* t = run.table;
        if (run.count > n) {
            // Frames first..first+n-1: the end of the last of them, less the
            // end of the first, plus the first's own duration.
            sum += t->GetTime(run.firstSource + n - 1) - t->GetTime(run.firstSource) + t->GetDuration(run.firstSource);
            break;
        }
        n -= run.count;
        sum += t->GetTime(run.lastSource) - t->GetTime(run.firstSource) + t->GetDuration(run.firstSource);
    }
    return sum;
}

void CMireltaDoc::RebuildRuns()
{
    m_runs.clear();
    const uint32_t count = m_frames.Count();
    if (count == 0)
        return;
    uint32_t start = 0;
    const FrameEntry* first = m_frames.Get(0);
    const FrameEntry* prev = first;
    for (uint32_t i = 1; i < count; ++i) {
        const FrameEntry* e = m_frames.Get(i);
        if (e->table != prev->table || e->sourceFrame != prev->sourceFrame + 1) {
            m_runs.push_back({first->table, first->sourceFrame, prev->sourceFrame, start, i - 1,
                              prev->sourceFrame - first->sourceFrame + 1});
            start = i;
            first = e;
        }
        prev = e;
    }
    m_runs.push_back({first->table, first->sourceFrame, prev->sourceFrame, start, count - 1,
                      prev->sourceFrame - first->sourceFrame + 1});
}

bool CMireltaDoc::ClampRange(uint32_t& first, uint32_t& last) const
{
    if (m_frames.IsEmpty() || first > m_frames.LastIndex())
        return false;
    if (last > m_frames.LastIndex())
        last = m_frames.LastIndex();
    return first <= last;
}
