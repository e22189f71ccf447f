// Peaks: the background decoding of the source files' peaks and the peaks
// of the document's frames as they sound after fades.
#include <algorithm>

#include "MireltaDoc.h"

namespace {

// Gives back one use for each table the worker has finished with. Each table in gone must still
// have its entry in held, as the one found is erased.
void ReleaseAll(std::vector<CFrameTable*>& held, const std::vector<CFrameTable*>& gone)
{
    for (CFrameTable* table : gone) {
        held.erase(std::find(held.begin(), held.end(), table));
        table->Release(1);
    }
}

} // namespace

// Each call first collects what the worker has finished, then queues the tables whose peaks are
// neither complete nor already claimed.
uint64_t CMireltaDoc::UpdatePeaks()
{
    ReleaseAll(m_peakTables, m_peakWorker.TakeFinished());
    const CFrameTable* last = nullptr;
    for (const FrameRun& run : m_runs) {
        CFrameTable* table = run.table;
        // Skips only neighbouring runs of one table; a table that comes back later is left to the
        // test of its store below.
        if (table == last)
            continue;
        last = table;
        CPeakStore& store = table->MakePeaks();
        if (store.IsComplete() || !store.Claim())
            continue;
        // The worker's use: the table outlives every edit until the worker
        // hands it back.
        table->AddRef(1);
        m_peakTables.push_back(table);
        m_peakWorker.Add(table);
    }
    return m_peakWorker.Progress();
}

void CMireltaDoc::StopPeaks()
{
    m_peakWorker.Stop();
    ReleaseAll(m_peakTables, m_peakWorker.TakeFinished());
}

// A document without runs counts as complete; a table without a store does not.
bool CMireltaDoc::PeaksComplete() const
{
    return std::all_of(m_runs.begin(), m_runs.end(), [](const FrameRun& run) {
        const CPeakStore* store = run.table->GetPeaks();
        return store && store->IsComplete();
    });
}

uint32_t CMireltaDoc::GetFramePeaks(uint32_t i) const
{
    if (i >= m_frames.Count())
        return kPeaksPending;
    const FrameEntry& e = m_frames.Get(i);
    const CFrameTable* table = e.Table();
    const CPeakStore* store = table->GetPeaks();
    if (!store)
        return kPeaksPending;
    const int16_t level = e.Level();
    // The entry's level less the source frame's: 140 over 150 gives -10 steps. A negative level
    // gives 0.
    const int steps = level >= 0 ? level - static_cast<int>(table->GetLevel(e.sourceFrame)) : 0;
    return ScalePeaks(store->Get(e.sourceFrame), steps);
}

void CMireltaDoc::GetPeakColumns(uint32_t first, uint32_t framesPerColumn, uint32_t columns, PeakColumn* out) const
{
    // Low starts above high, so that known peaks take over from both; a column without any keeps
    // them crossed.
    const PeakColumn empty{{127, 127}, {-127, -127}, COLUMN_PENDING};
    std::fill(out, out + columns, empty);
    const uint32_t count = m_frames.Count();
    if (first >= count || framesPerColumn == 0 || columns == 0)
        return;
    const uint64_t wanted = uint64_t{framesPerColumn} * columns;
    const auto total = static_cast<uint32_t>(std::min<uint64_t>(wanted, count - first));
    // Only columns that hold frames lose the pending flag: with 25 frames left and 10 per column,
    // 0 to 2 are cleared and later ones stay pending.
    for (uint32_t k = 0; k * uint64_t{framesPerColumn} < total; ++k)
        out[k].flags = 0;
    uint16_t tableId = 0;
    const CFrameTable* table = nullptr;
    const CPeakStore* store = nullptr;
    // Runs on across spans, so one column can gather frames from several.
    uint32_t index = 0;
    m_frames.ForEachSpan(first, total, [&](const FrameEntry* p, uint32_t n) {
        for (uint32_t k = 0; k < n; ++k, ++index) {
            const FrameEntry& e = p[k];
            // The null test covers the first entry, whose id may equal the initial 0.
            if (!table || e.tableId != tableId) {
                tableId = e.tableId;
                table = e.Table();
                store = table->GetPeaks();
            }
            PeakColumn& c = out[index / framesPerColumn];
            const uint32_t raw = store ? store->Get(e.sourceFrame) : kPeaksPending;
            if (!PeaksKnown(raw)) {
                // The flag marks the whole column, yet its other frames still add their peaks.
                c.flags |= raw == kPeaksDamaged ? COLUMN_DAMAGED : COLUMN_PENDING;
                continue;
            }
            const int16_t level = e.Level();
            const uint32_t w = level >= 0 ? ScalePeaks(raw, level - static_cast<int>(table->GetLevel(e.sourceFrame)))
                                          : raw;
            for (unsigned ch = 0; ch < 2; ++ch) {
                c.lo[ch] = static_cast<int8_t>(std::min<int>(c.lo[ch], SignedPeak(PeakByte(w, 2 * ch))));
                c.hi[ch] = static_cast<int8_t>(std::max<int>(c.hi[ch], SignedPeak(PeakByte(w, 2 * ch + 1))));
            }
        }
    });
}
