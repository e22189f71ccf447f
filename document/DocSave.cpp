// Saving: the document's answers to the writer, and the questions asked
// before a file is replaced or markers are dropped.
#include <sys/stat.h>

#include <algorithm>

#include "MireltaDoc.h"
#include "Strings.h"

bool CMireltaDoc::GetNextRun(std::string& path, uint64_t& fromPos, uint64_t& toPos, uint64_t& readStart)
{
    if (m_writeRun >= m_runs.size())
        return false;
    const FrameRun& run = m_runs[m_writeRun++];
    path = run.table->GetPath();
    fromPos = run.table->GetPosition(run.firstSource);
    toPos = run.table->GetPosition(run.lastSource);
    readStart = fromPos;
    return true;
}

const FrameRun* CMireltaDoc::CurrentRun() const
{
    return m_writeRun > 0 && m_writeRun <= m_runs.size() ? &m_runs[m_writeRun - 1] : nullptr;
}

int16_t CMireltaDoc::GetFrameLevel(uint32_t index, uint16_t* sourceLevel)
{
    // The display changes at most once a second: the clock is asked every
    // 64 frames, not for each of a long file's frames.
    if (index % 64 == 0)
        m_progress.Step(static_cast<int32_t>(index));
    if (index >= m_frames.Count())
        return -1;
    const FrameEntry& e = m_frames.Get(index);
    if (sourceLevel)
        *sourceLevel = e.SourceLevel();
    return e.Level();
}

uint32_t CMireltaDoc::NextLevelChange(uint32_t index, uint32_t end)
{
    m_progress.Step(static_cast<int32_t>(index));
    return FirstLevelChange(index, end);
}

uint32_t CMireltaDoc::FirstLevelChange(uint32_t first, uint32_t end) const
{
    const uint32_t stop = std::min(end, m_frames.Count());
    if (first >= stop)
        return end;
    uint32_t found = end;
    uint32_t index = first;
    uint16_t tableId = 0;
    const CFrameTable* table = nullptr;
    const auto look = [&](const FrameEntry* p, uint32_t n) {
        for (uint32_t k = 0; k < n && found == end; ++k, ++index) {
            if (!table || p[k].tableId != tableId) {
                tableId = p[k].tableId;
                table = p[k].Table();
            }
            const int16_t level = p[k].Level();
            if (level >= 0 && static_cast<uint16_t>(level) != table->GetLevel(p[k].sourceFrame))
                found = index;
        }
    };
    // A block at a time, so that a change near `first` is found without
    // walking the rest: saving a gained file asks once per frame.
    for (uint32_t at = first; at < stop && found == end; at = index)
        m_frames.ForEachSpan(at, std::min(stop - at, CFrameList::kBlockEntries), look);
    return found;
}

namespace {

FrameOrigin Origin(const FrameEntry& e)
{
    return {e.Table(), e.sourceFrame};
}

// What the writer needs to know of frames first..last for the stream's
// header frame.
HeaderFramePlan PlanHeaderFrame(const CFrameList& frames, uint32_t first, uint32_t last)
{
    HeaderFramePlan plan;
    plan.first = Origin(frames.Get(first));
    plan.second = last > first ? Origin(frames.Get(first + 1)) : FrameOrigin{};
    plan.last = Origin(frames.Get(last));
    const uint16_t bitrate = frames.Get(first).Table()->GetBitrate(frames.Get(first).sourceFrame);
    for (uint32_t i = first + 1; i <= last && !plan.variableBitrate; ++i) {
        const FrameEntry& e = frames.Get(i);
        plan.variableBitrate = e.Table()->GetBitrate(e.sourceFrame) != bitrate;
    }
    return plan;
}

} // namespace

WriteJob CMireltaDoc::MakeWriteJob(CWriterSource* source, uint32_t first, uint32_t last, const TagSet* tags) const
{
    const FrameEntry& e = m_frames.Get(first);
    return WriteJob{source,
                    last - first + 1,
                    {},
                    e.Table()->GetVersionCode(),
                    static_cast<uint16_t>(GetFrameMode(first) == 3 ? 1 : 2),
                    GetFrameSampleRate(first),
                    GetFrameMode(first),
                    GetFrameBitrate(first),
                    tags,
                    PlanHeaderFrame(m_frames, first, last)};
}

bool CMireltaDoc::OnSaveDocument(const std::string& path)
{
    return SaveDocument(path, m_loadedPlain ? OutputKind::RawBitstream : OutputKind::RiffBitstream, false);
}

bool CMireltaDoc::SaveDocument(const std::string& path, OutputKind kind, bool askOverwrite, bool replaceExisting)
{
    if (!HasFrames())
        return false;
    struct stat st;
    const bool exists = lstat(path.c_str(), &st) == 0;
    if (askOverwrite && exists &&
        m_services.MessageBox(path + EnglishString(IDS_ALREADY_EXISTS), MessageIcon::Question,
                              MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;
    if (kind == OutputKind::RawBitstream && MarkersLostInPlainStream() &&
        m_services.MessageBox(GetTitle() + EnglishString(IDS_CONTAINS_MARKERS), MessageIcon::Warning,
                              MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;

    // The chapters replace those of the opened file's tag; a tag that cannot
    // be edited (none such is read in) is written as it was.
    TagSet tags = m_tags;
    std::vector<uint8_t> chaptered;
    if (m_writeChapters && WriteChapters(m_tags.id3v2, MakeChapters(), chaptered))
        tags.id3v2 = std::move(chaptered);
    WriteJob job = MakeWriteJob(this, 0, m_frames.Count() - 1, &tags);
    if (kind == OutputKind::RiffBitstream)
        job.markers = m_markers;
    job.replaceExisting = replaceExisting && (!askOverwrite || exists);
    m_writeRun = 0;
    m_progress.Start(0, static_cast<int32_t>(m_frames.Count()), std::string(EnglishString(IDS_SAVING)) + path);
    m_lastWrite = WriteMpegFile(job, path, kind);
    m_progress.Hide();
    if (!m_lastWrite.ok) {
        const std::string text = m_lastWrite.targetExists
                                     ? FormatString(EnglishString(IDS_TARGET_APPEARED), path)
                                     : "Cannot save " + path + ":\n" + m_lastWrite.error;
        m_services.MessageBox(text, MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
    if (m_lastWrite.silenced > 0)
        m_services.MessageBox(FormatString(EnglishString(IDS_SAVED_SILENT), path), MessageIcon::Warning,
                              MessageButtons::Ok);
    SetModifiedFlag(false);
    // The document is now the file saved: the next Save writes it again,
    // in the same kind.
    SetPathName(path);
    m_docPath = path;
    m_loadedPlain = kind == OutputKind::RawBitstream;
    m_services.AddToRecentFiles(path);
    return true;
}
