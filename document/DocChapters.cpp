// Chapters: the markers written as ID3v2 chapters when saving, and the
// chapters of an opened file taken in as cue-in markers. Times come from the
// frames themselves (samples per frame over the sample rate), so they stay
// exact through every edit.
#include <algorithm>
#include <cmath>

#include "HeaderFrame.h"
#include "MireltaDoc.h"

namespace {

// Samples in one frame, by layer code (1 Layer III, 2 Layer II, 3 Layer I)
// and version code (1 MPEG-1, otherwise MPEG-2 or 2.5).
uint32_t SamplesPerFrame(uint16_t layerCode, uint16_t versionCode)
{
    if (layerCode == 3)
        return 384;
    return layerCode == 1 && versionCode != 1 ? 576 : 1152;
}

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
bool CMireltaDoc::StartsWithHeaderFrame() const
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
            t += static_cast<double>(SamplesPerFrame(table->GetLayerCode(), table->GetVersionCode())) / rate;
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

void CMireltaDoc::AddNamedMarker(uint32_t position, int16_t type, const std::string& name)
{
    AddMarker(position, type);
    if (!name.empty())
        SetMarkerName(m_markers.back(), MarkerNameFrom(name).c_str());
}

std::vector<MarkerRecord> CMireltaDoc::GetChapterMarkers() const
{
    const bool cueIns = std::any_of(m_markers.begin(), m_markers.end(),
                                    [](const MarkerRecord& m) { return m.type == MARKER_CUE_IN; });
    std::vector<MarkerRecord> chosen;
    for (const MarkerRecord& m : m_markers)
        if ((!cueIns || m.type == MARKER_CUE_IN) && m.position < m_frames.Count())
            chosen.push_back(m);
    std::stable_sort(chosen.begin(), chosen.end(),
                     [](const MarkerRecord& a, const MarkerRecord& b) { return a.position < b.position; });
    return chosen;
}

std::vector<Chapter> CMireltaDoc::MakeChapters() const
{
    const std::vector<MarkerRecord> markers = GetChapterMarkers();
    const std::vector<double> times = GetFrameStartTimes();
    std::vector<Chapter> chapters;
    for (size_t i = 0; i < markers.size(); ++i) {
        const uint32_t end = i + 1 < markers.size() ? markers[i + 1].position : m_frames.Count();
        chapters.push_back({Milliseconds(times[markers[i].position]), Milliseconds(times[end]), markers[i].name});
    }
    return chapters;
}

bool CMireltaDoc::MarkersLostInPlainStream() const
{
    return !m_markers.empty() && (!m_writeChapters || GetChapterMarkers().size() != m_markers.size());
}

// Called at the end of the scan, when the frames' times are known. A file
// that brought markers of its own (a RIFF "mark" chunk) keeps those: its
// chapters were written from them.
void CMireltaDoc::TakeInChapters()
{
    const std::vector<Chapter> chapters = std::move(m_loadedChapters);
    m_loadedChapters.clear();
    if (!m_markers.empty() || chapters.empty() || !HasFrames())
        return;
    // Markers read with the file do not make it modified.
    const bool modified = IsModified();
    const std::vector<double> times = GetFrameStartTimes();
    for (const Chapter& c : chapters) {
        const double start = c.startMs / 1000.0;
        if (start > times.back())
            continue;   // past the end of the audio
        AddNamedMarker(FrameNearestTime(times, start), MARKER_CUE_IN, c.title);
    }
    SetModifiedFlag(modified);
}
