// Edits: removal, insertion, undo and redo. Every edit only rearranges entries;
// markers follow the frames they stand at.
#include <algorithm>
#include <cstring>

#include "MireltaDoc.h"
#include "Strings.h"

void CMireltaDoc::DeleteFrames(uint32_t first, uint32_t last, CFrameList& removed)
{
    const uint32_t n = last - first + 1;
    if (first > 0)
        m_frames.Get(first - 1).cutFlag = 1;
    if (last < m_frames.LastIndex())
        m_frames.Get(last + 1).cutFlag = 1;
    m_frames.MoveTo(first, n, removed);
    UpdateRuns(first, n, 0);

    std::vector<MarkerRecord> kept;
    kept.reserve(m_markers.size());
    for (MarkerRecord m : m_markers) {
        if (m.position >= first && m.position <= last)
            continue;
        if (m.position > last)
            m.position -= n;
        kept.push_back(m);
    }
    m_markers.swap(kept);
}

namespace {

void FileRecord(std::deque<std::unique_ptr<UndoRecord>>& list, std::unique_ptr<UndoRecord> record)
{
    if (list.size() >= kUndoDepth)
        list.pop_back();
    list.push_front(std::move(record));
}

} // namespace

// A record of the marker list as it is; the frames a step of kind 1 removes
// are moved into it when they go.
std::unique_ptr<UndoRecord> CMireltaDoc::MakeRecord(int32_t kind, uint32_t start, uint32_t count) const
{
    auto record = std::make_unique<UndoRecord>();
    record->kind = kind;
    record->start = start;
    record->count = count;
    record->markers = m_markers;
    record->state = m_state;
    return record;
}

// A new edit: what was undone before it can no longer come back.
// The state moves on with every step, so that two steps of one command
// (erase outside) take the document through a state of its own.
UndoRecord& CMireltaDoc::PushUndo(int32_t kind, uint32_t start, uint32_t count)
{
    ForgetRedo();
    FileRecord(m_undo, MakeRecord(kind, start, count));
    m_state = ++m_lastState;
    return *m_undo.front();
}

void CMireltaDoc::SetModifiedFlag(bool modified)
{
    if (modified)
        m_state = ++m_lastState;
    else
        m_savedState = m_state;
}

void CMireltaDoc::SnapLevels(UndoRecord& record) const
{
    record.levels.clear();
    record.levels.reserve(record.count);
    m_frames.ForEach(record.start, record.count,
                     [&record](const FrameEntry& e) { record.levels.push_back({e.gain, e.Level(), e.steps}); });
}

bool CMireltaDoc::PushLevelStep(uint32_t first, uint32_t last)
{
    if (!ClampRange(first, last))
        return false;
    SnapLevels(PushUndo(UNDO_LEVELS, first, last - first + 1));
    return true;
}

void CMireltaDoc::EraseRange(uint32_t first, uint32_t last)
{
    if (m_playRequestStatus != 0 || !ClampRange(first, last))
        return;
    CWaitCursor wait(m_services);
    const std::vector<MarkerRecord> before = m_markers;
    DeleteFrames(first, last, PushUndo(UNDO_REMOVED, first, last - first + 1).frames);
    SetModifiedFlag();
    UpdateViewsIfMarkersMoved(before);
}

void CMireltaDoc::EraseOutside(uint32_t first, uint32_t last)
{
    if (m_playRequestStatus != 0 || !ClampRange(first, last))
        return;
    CWaitCursor wait(m_services);
    const std::vector<MarkerRecord> before = m_markers;
    // The part behind the range: when the range ends at the last frame this
    // is an undo step of no frames that only marks the last frame as cut.
    const uint32_t lastIndex = m_frames.LastIndex();
    UndoRecord& behind = PushUndo(UNDO_REMOVED, last + 1, lastIndex - last);
    if (last < lastIndex)
        DeleteFrames(last + 1, lastIndex, behind.frames);
    else
        m_frames.Get(last).cutFlag = 1;
    if (first > 0)
        DeleteFrames(0, first - 1, PushUndo(UNDO_REMOVED, 0, first).frames);
    SetModifiedFlag();
    UpdateViewsIfMarkersMoved(before);
}

void CMireltaDoc::Paste(const ClipBlock& block, uint32_t at)
{
    if (block.count == 0 || !block.frames || m_playRequestStatus != 0)
        return;
    if (at > m_frames.Count())
        at = m_frames.Count();
    CWaitCursor wait(m_services);
    const std::vector<MarkerRecord> before = m_markers;
    const uint32_t count = block.count;
    PushUndo(UNDO_INSERTED, at, count);
    m_frames.InsertCopies(at, *block.frames, 0, count);
    m_frames.Get(at).cutFlag = 1;
    m_frames.Get(at + count - 1).cutFlag = 1;
    UpdateRuns(at, 0, count);
    for (MarkerRecord& m : m_markers)
        if (m.position >= at)
            m.position += count;
    SetModifiedFlag();
    UpdateAllViews();
    UpdateViewsIfMarkersMoved(before);
}

void CMireltaDoc::ApplyRecord(std::unique_ptr<UndoRecord> record, std::deque<std::unique_ptr<UndoRecord>>& inverse)
{
    CWaitCursor wait(m_services);
    // Putting frames back is taken back by removing them again, and the
    // other way round; either way with the marker list of this moment.
    // Levels and marker lists are swapped with what is there now.
    const int32_t kind = record->kind == UNDO_REMOVED    ? UNDO_INSERTED
                         : record->kind == UNDO_INSERTED ? UNDO_REMOVED
                                                         : record->kind;
    std::unique_ptr<UndoRecord> back = MakeRecord(kind, record->start, record->count);
    m_applied = {record->kind, record->start, record->count};
    if (record->kind == UNDO_REMOVED) {
        // The record's entries go back with their table uses.
        m_frames.InsertAll(record->start, record->frames);
        UpdateRuns(record->start, 0, record->count);
    } else if (record->kind == UNDO_INSERTED && record->count > 0) {
        DeleteFrames(record->start, record->start + record->count - 1, back->frames);
    } else if (record->kind == UNDO_LEVELS) {
        SnapLevels(*back);
        auto level = record->levels.begin();
        m_frames.ForEach(record->start, record->count, [&level](FrameEntry& e) {
            e.gain = level->gain;
            e.steps = level->steps;
            e.SetLevel(level->level);
            ++level;
        });
    }
    FileRecord(inverse, std::move(back));
    m_markers = std::move(record->markers);
    m_state = record->state;
    m_renamed = -1;
}

bool CMireltaDoc::Undo()
{
    if (m_playRequestStatus != 0)
        return false;
    if (m_undo.empty()) {
        m_services.MessageBox(EnglishString(IDS_UNDO_EMPTY), MessageIcon::None, MessageButtons::Ok);
        return false;
    }
    const std::vector<MarkerRecord> before = m_markers;
    std::unique_ptr<UndoRecord> record = std::move(m_undo.front());
    m_undo.pop_front();
    ApplyRecord(std::move(record), m_redo);
    UpdateViewsIfMarkersMoved(before);
    return true;
}

bool CMireltaDoc::Redo()
{
    if (m_playRequestStatus != 0 || m_redo.empty())
        return false;
    const std::vector<MarkerRecord> before = m_markers;
    std::unique_ptr<UndoRecord> record = std::move(m_redo.front());
    m_redo.pop_front();
    ApplyRecord(std::move(record), m_undo);
    UpdateViewsIfMarkersMoved(before);
    return true;
}

void CMireltaDoc::UpdateViewsIfMarkersMoved(const std::vector<MarkerRecord>& before)
{
    const auto same = [](const MarkerRecord& a, const MarkerRecord& b) {
        return a.position == b.position && a.type == b.type && a.number == b.number &&
               std::strncmp(a.name, b.name, kMarkerNameBytes) == 0;
    };
    if (!std::equal(before.begin(), before.end(), m_markers.begin(), m_markers.end(), same))
        UpdateAllViewsMarkers();
}
