// Loading: open the file, take in its markers, then collect the frames the
// scan reports, with progress.
#include <algorithm>

#include "MireltaDoc.h"
#include "OpenFailure.h"
#include "Strings.h"

namespace {

// The progress bar takes a signed 32-bit range; larger files report their
// bit positions divided by 65536.
constexpr uint64_t kProgressLimit = uint64_t{1} << 31;

} // namespace

bool CMireltaDoc::OnOpenDocument(const std::string& path)
{
    m_docPath = path;
    m_tags = TagSet{};
    SetTitle(path);
    std::vector<uint8_t> marks(kMarkBufferBytes);
    uint32_t markLength = 0;
    if (!Open(path, marks.data(), markLength, kDefaultInputRing)) {
        // The system's reason, when it has one, on a line of its own.
        std::string text = FormatString(EnglishString(IDS_CANT_OPEN), path);
        if (const std::string reason = OpenFailureReason(path); !reason.empty())
            text += "\n" + reason;
        m_services.MessageBox(text, MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    // Only the opened file's tags: frames pasted from other files later
    // bring none, so a saved file keeps the tags it was opened with.
    if (auto file = CDiskFile::OpenRead(path))
        ReadTags(*file, m_tags);
    m_loadedChapters = ReadChapters(m_tags.id3v2, &m_chaptersLeftOut);
    m_sourceChapters.clear();
    m_writeChapters = !m_loadedChapters.empty() || m_chaptersLeftOut > 0;
    // Chapters may name any time of the file: one that has them is read whole.
    if (m_writeChapters)
        SetScanEnd(UINT32_MAX, 0);
    const uint64_t sizeBits = GetFileSizeBits();
    m_progressScaled = sizeBits >= kProgressLimit;
    const auto high = static_cast<int32_t>(m_progressScaled ? sizeBits / 65536 : sizeBits);
    m_progress.Start(0, high, std::string(EnglishString(IDS_LOADING)) + path);

    const uint32_t n = std::min(markLength / kMarkerRecordBytes, kMaxMarkers);
    for (uint32_t i = 0; i < n; ++i)
        m_markers.push_back(DecodeMarkerRecord(marks.data() + i * kMarkerRecordBytes));
    return true;
}

void CMireltaDoc::OnFrame(CFrameTable* table, uint32_t, uint16_t level, uint64_t position, uint32_t, uint16_t,
                          uint16_t, uint16_t, uint32_t)
{
    // The entry takes over the reference the table counted for the record
    // just appended, which is the table's last.
    m_frames.Add(FrameEntry(table, table->Count() - 1, static_cast<int16_t>(level), 0, 1.0f));
    const uint32_t count = m_frames.Count();
    // The display changes at most once a second; asking the clock for every
    // one of a long file's frames would cost more than the rest of this.
    if (count % 64 == 1)
        m_progress.Step(static_cast<int32_t>(m_progressScaled ? position / 65536 : position));
}

void CMireltaDoc::OnScanEnd()
{
    m_progress.Hide();
    m_droppedMarkers = 0;
    if (ScanCutShort()) {
        // What was read is not the file: saving it would pass a shortened
        // copy off as the file.
        ReleaseFrames();
        m_markers.clear();
        Warn(IDS_CUT_SHORT);
    } else if (HasFrames() && !NotMpegAudio()) {
        m_frames.Get(0).cutFlag = 1;
        m_frames.Get(0).Table()->SetPath(m_docPath);
        m_frames.Get(m_frames.LastIndex()).cutFlag = 1;
        DropMarkersPastEnd();
        m_services.AddToRecentFiles(m_docPath);
    } else {
        // Headers found by chance in bytes of another kind are no frames.
        ReleaseFrames();
        m_markers.clear();
        m_services.MessageBox(FormatString(EnglishString(IDS_BAD_FORMAT), m_docPath), MessageIcon::None,
                              MessageButtons::Ok);
    }
    if (GetIndexFaults() > 0)
        Warn(IDS_INDEX_DAMAGED);
    if (MarksCut())
        Warn(IDS_MARKS_CUT);
    // The chapters' times count from the first frame of sound.
    RebuildRuns();
    TakeInChapters();
    m_fadeCurve = 0;
    m_loadedPlain = GetForm() != StreamForm::RiffWave;
    SetPathName(m_docPath);
    UpdateAllViews();
    // The markers read with the file are shown once the frames are there.
    if (!m_markers.empty())
        UpdateAllViewsMarkers();
}

// A marker names a frame; one beyond the last frame names none and would
// be carried into every file saved.
void CMireltaDoc::DropMarkersPastEnd()
{
    const uint32_t count = m_frames.Count();
    const auto past = std::remove_if(m_markers.begin(), m_markers.end(),
                                     [count](const MarkerRecord& m) { return m.position >= count; });
    // Behind the front part of a file read alone they name frames not read,
    // not frames the file lacks.
    m_droppedMarkers = ScanStoppedEarly() ? 0 : static_cast<uint32_t>(m_markers.end() - past);
    m_markers.erase(past, m_markers.end());
    if (m_droppedMarkers > 0)
        Warn(IDS_MARKS_PAST_END);
}

void CMireltaDoc::Warn(int stringId)
{
    m_services.MessageBox(FormatString(EnglishString(stringId), m_docPath), MessageIcon::Warning,
                          MessageButtons::Ok);
}
