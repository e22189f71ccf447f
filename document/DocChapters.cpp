// Chapters: the markers written as ID3v2 chapters when saving, and the
// chapters of an opened file taken in as cue-in markers. Times come from the
// frames themselves (samples per frame over the sample rate), so they stay
// exact through every edit.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "HeaderFrame.h"
#include "MireltaDoc.h"
#include "Regions.h"
#include "Strings.h"

namespace {

uint32_t Milliseconds(double seconds)
{
    return static_cast<uint32_t>(std::min<long long>(std::llround(seconds * 1000.0), UINT32_MAX));
}

// At most 99 bytes, not ending inside a UTF-8 sequence.
std::string MarkerNameFrom(const std::string& text)
{
    if (text.size() < kMarkerNameBytes)
        return text;
    size_t end = kMarkerNameBytes - 1;
    while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

} // namespace

// A VBR header frame that begins the document is written as the saved
// stream's header frame, which players do not count: it takes no time.
// Looked up in the file when the first frame changes.
bool CMireltaDoc::StartsWithHeaderFrame() const
{
    return m_headerFirst && !m_frames.IsEmpty();
}

bool CMireltaDoc::FindHeaderFirst() const
{
    if (m_frames.IsEmpty() || m_frames.Get(0).sourceFrame != 0)
        return false;
    FrameHeader frame{};
    XingHeader header;
    uint32_t firstAudio = 0;
    return FindSourceHeaderFrame(*m_frames.Get(0).Table(), frame, header, firstAudio) && firstAudio == 1;
}

std::vector<double> CMireltaDoc::GetFrameStartTimes() const
{
    std::vector<double> times;
    times.reserve(m_frames.Count() + 1);
    double t = 0;
    const bool header = StartsWithHeaderFrame();
    bool first = true;
    m_frames.ForEach(0, m_frames.Count(), [&](const FrameEntry& e) {
        times.push_back(t);
        const CFrameTable* table = e.Table();
        const uint32_t rate = table->GetSampleRate(e.sourceFrame);
        if (rate > 0 && !(first && header))
            t += static_cast<double>(SamplesPerFrame(rate)) / rate;
        first = false;
    });
    times.push_back(t);
    return times;
}

uint32_t CMireltaDoc::FrameNearestTime(const std::vector<double>& times, double seconds)
{
    if (times.size() < 2)
        return 0;
    const auto frames = static_cast<uint32_t>(times.size() - 1);
    const auto after = static_cast<uint32_t>(std::upper_bound(times.begin(), times.end() - 1, seconds) - times.begin());
    if (after == 0)
        return 0;
    if (after >= frames)
        return frames - 1;
    return seconds - times[after - 1] <= times[after] - seconds ? after - 1 : after;
}

bool CMireltaDoc::AddNamedMarker(uint32_t position, int16_t type, const std::string& name)
{
    return InsertMarker(position, type, MarkerNameFrom(name));
}

uint64_t CMireltaDoc::FrameKey(uint32_t index) const
{
    const FrameEntry& e = m_frames.Get(index);
    return uint64_t{e.tableId} << 32 | e.sourceFrame;
}

// The chapter a marker stands for. A marker on the frame a loaded chapter
// began at is that chapter, and so is one that still has the chapter's
// name (moved to another frame); the others are new. A loaded chapter keeps
// its frame while its name, start and end are what they were; its times
// move with its frames, and its title is its own until the marker is
// renamed.
Chapter CMireltaDoc::ChapterOfMarker(const MarkerRecord& m, const std::vector<double>& times,
                                     std::vector<bool>& claimed) const
{
    const std::string name(m.name, strnlen(m.name, kMarkerNameBytes));
    const uint64_t key = FrameKey(m.position);
    // On its frame and named as it was, on its frame, or named as it was.
    auto find = [&](bool onFrame, bool named) {
        for (size_t k = 0; k < m_sourceChapters.size(); ++k) {
            const SourceChapter& s = m_sourceChapters[k];
            if (!claimed[k] && (!onFrame || s.startFrame == key) && (!named || s.markerName == name))
                return k;
        }
        return m_sourceChapters.size();
    };
    size_t found = find(true, true);
    if (found == m_sourceChapters.size())
        found = find(true, false);
    // A numbered name is no chapter's own: a new marker may get it.
    if (found == m_sourceChapters.size() && (found = find(false, true)) < m_sourceChapters.size() &&
        m_sourceChapters[found].chapter.title.empty())
        found = m_sourceChapters.size();
    if (found == m_sourceChapters.size())
        return Chapter{Milliseconds(times[m.position]), kNoChapterEnd, name};
    claimed[found] = true;
    const SourceChapter& s = m_sourceChapters[found];
    Chapter c = s.chapter;
    auto moved = [](uint32_t ms, double shift) {
        return static_cast<uint32_t>(std::clamp<long long>(ms + std::llround(shift * 1000.0), 0, UINT32_MAX - 1));
    };
    c.startMs = moved(s.chapter.startMs, times[m.position] - s.startAt);
    if (s.markerName != name) {
        c.title = name;
        c.titleFrame.clear();
    }
    if (HasOwnEnd(s.chapter)) {
        // The first frame from the start on that the end stood at.
        uint32_t end = m_frames.Count();
        for (uint32_t i = m.position; s.endFrame != kDocumentEnd && i < m_frames.Count(); ++i)
            if (FrameKey(i) == s.endFrame) {
                end = i;
                break;
            }
        c.endMs = s.endFrame == kDocumentEnd || end < m_frames.Count() ? moved(s.chapter.endMs, times[end] - s.endAt)
                                                                        : kNoChapterEnd;
    }
    c.unchanged = s.markerName == name && c.startMs == s.chapter.startMs && c.endMs == s.chapter.endMs;
    return c;
}

// One chapter per track the markers make (MarkerRegions), titled as the
// track is.
std::vector<Chapter> CMireltaDoc::MakeChapters() const
{
    const std::vector<TrackRegion> regions = MarkerRegions(*this);
    const std::vector<double> times = GetFrameStartTimes();
    std::vector<bool> claimed(m_sourceChapters.size());
    std::vector<Chapter> chapters;
    const auto total = static_cast<uint32_t>(regions.size());
    for (uint32_t k = 0; k < total; ++k) {
        MarkerRecord m{};
        m.position = regions[k].first;
        SetMarkerName(m, TrackTitle(regions[k], k + 1, total, m_trackWord).c_str());
        chapters.push_back(ChapterOfMarker(m, times, claimed));
    }
    // Where no end of its own is known, a chapter ends with its track: where
    // the next one begins when it follows right on. One that kept its frame
    // keeps the end it had.
    for (size_t i = 0; i < chapters.size(); ++i) {
        Chapter& c = chapters[i];
        if (c.unchanged || (HasOwnEnd(c) && c.endMs != kNoChapterEnd))
            continue;
        const bool followed = i + 1 < chapters.size() && regions[i + 1].first == regions[i].last + 1;
        c.endMs = followed ? chapters[i + 1].startMs : Milliseconds(times[regions[i].last + 1]);
        c.endMs = std::max(c.endMs, c.startMs);
    }
    return chapters;
}

// Chapters come back as cue-in markers, one where each track starts: a
// marker that starts no track (a cue-out, a second marker on a frame, one
// outside the tracks) is lost.
bool CMireltaDoc::MarkersLostInPlainStream() const
{
    if (m_markers.empty())
        return false;
    if (!m_writeChapters)
        return true;
    size_t kept = 0;
    for (const TrackRegion& r : MarkerRegions(*this))
        kept += std::any_of(m_markers.begin(), m_markers.end(),
                            [&](const MarkerRecord& m) { return m.position == r.first; });
    return kept != m_markers.size();
}

// Called at the end of the scan, when the frames' times are known. A file
// that brought markers of its own (a RIFF "mark" chunk) keeps those: its
// chapters were written from them. Chapters that cannot be read, that
// begin after the audio or that find no room among the markers are left
// out with a warning.
void CMireltaDoc::TakeInChapters()
{
    const std::vector<Chapter> chapters = std::move(m_loadedChapters);
    m_loadedChapters.clear();
    m_sourceChapters.clear();
    m_chaptersOverLimit = 0;
    // The frames' times cost 8 bytes a frame: only worked out for chapters.
    if (m_markers.empty() && HasFrames() && !chapters.empty()) {
        // Markers read with the file do not make it modified.
        const bool modified = IsModified();
        const std::vector<double> times = GetFrameStartTimes();
        for (const Chapter& c : chapters) {
            const double start = c.startMs / 1000.0;
            if (start >= times.back()) {
                ++m_chaptersLeftOut;   // beside the unreadable ones
                continue;
            }
            if (!AddNamedMarker(FrameNearestTime(times, start), MARKER_CUE_IN, c.title)) {
                ++m_chaptersOverLimit;
                continue;
            }
            SourceChapter s{c, m_markers.back().name};
            s.startFrame = FrameKey(m_markers.back().position);
            s.startAt = times[m_markers.back().position];
            // An end at or after the last frame's middle is the end of the audio.
            const uint32_t end = FrameNearestTime(times, c.endMs / 1000.0);
            const bool atEnd = c.endMs / 1000.0 >= (times[end] + times[end + 1]) / 2;
            s.endFrame = atEnd ? kDocumentEnd : FrameKey(end);
            s.endAt = times[atEnd ? end + 1 : end];
            m_sourceChapters.push_back(std::move(s));
        }
        // Nor are they a step to undo.
        m_undo.clear();
        m_redo.clear();
        SetModifiedFlag(modified);
    }
    if (m_chaptersOverLimit > 0)
        Warn(IDS_CHAPTERS_OVER_LIMIT);
    if (m_chaptersLeftOut > 0)
        Warn(IDS_CHAPTERS_LEFT_OUT);
}
