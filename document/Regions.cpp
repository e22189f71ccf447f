/*
 * Turns markers, cut frames, track lengths or silences into track regions, each an inclusive pair
 * of frame numbers with a name that may be empty. Markers are sorted and walked once, while the
 * splits by length and by number of parts find their cut frames through FrameAtTime and leave the
 * slicing to RegionsAtFrames. LimitLength and TrimSilences take finished regions and return new
 * lists. No state is kept between calls; times come from the caller's timeAt, in milliseconds.
 */
#include "Regions.h"

#include <algorithm>
#include <cstring>

#include "MireltaDoc.h"

namespace {

constexpr uint64_t kShortestRestMs = 1000;

struct Event {
    uint32_t position;
    int16_t type;
    std::string name;
};

std::vector<Event> SortedEvents(const std::vector<MarkerRecord>& markers, uint32_t frameCount)
{
    std::vector<Event> events;
    // Markers at or past the frame count are dropped, so the regions built from the rest stay
    // inside the document. strnlen bounds the name, which may fill its field without a terminator.
    for (const MarkerRecord& m : markers)
        if (m.position < frameCount)
            events.push_back({m.position, m.type, std::string(m.name, strnlen(m.name, kMarkerNameBytes))});
    // Of several markers on one frame, a cue-in names the track before a
    // plain marker does; list order decides among equals.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.position != b.position ? a.position < b.position : (a.type == MARKER_CUE_IN) > (b.type == MARKER_CUE_IN);
    });
    return events;
}

} // namespace

std::vector<TrackRegion> RegionsFromMarkers(const std::vector<MarkerRecord>& markers, uint32_t frameCount)
{
    std::vector<TrackRegion> out;
    if (frameCount == 0)
        return out;
    const std::vector<Event> events = SortedEvents(markers, frameCount);
    // A single cue-in switches the whole list to cue mode, where frames before the first cue-in
    // belong to no track. Without one, a track is open from frame 0 and plain markers divide the
    // recording.
    const bool cueMode = std::any_of(events.begin(), events.end(), [](const Event& e) { return e.type == MARKER_CUE_IN; });
    bool open = !cueMode;
    TrackRegion current;
    auto close = [&](uint32_t last) {
        current.last = last;
        out.push_back(current);
        open = false;
    };
    // Handles all events of one frame together, so that several markers on a frame start one track
    // at most.
    for (size_t i = 0; i < events.size();) {
        const uint32_t p = events[i].position;
        size_t end = i;
        while (end < events.size() && events[end].position == p)
            ++end;
        const Event* start = nullptr;
        bool cueOut = false;
        for (size_t k = i; k < end; ++k) {
            const Event& e = events[k];
            // In cue mode a plain marker splits a track that is open but cannot start one in the
            // gap after a cue-out. Outside cue mode it does start one there.
            const bool startsHere = e.type == MARKER_CUE_IN || (e.type != MARKER_CUE_OUT && (open || !cueMode));
            if (startsHere && !start)
                start = &e;
            cueOut = cueOut || e.type == MARKER_CUE_OUT;
        }
        // A start outweighs a cue-out on the same frame: the open track ends one frame earlier and
        // the new one begins here.
        if (start) {
            // A marker on frame 0 has nothing before it to close; it replaces the unnamed opening
            // track. "A" at 0 and "B" at 100 in 300 frames give 0..99 and 100..299.
            if (open && p > current.first)
                close(p - 1);
            current = TrackRegion{p, p, start->name};
            open = true;
        } else if (cueOut && open) {
            // The cue-out's own frame is still part of the track.
            close(p);
        }
        i = end;
    }
    if (open)
        close(frameCount - 1);
    return out;
}

std::vector<TrackRegion> MarkerRegions(const CMireltaDoc& doc)
{
    std::vector<TrackRegion> regions = RegionsFromMarkers(doc.GetMarkers(), doc.GetFrameCount());
    // Drops a region made of frame 0 alone, which would hold the header frame and nothing else. A
    // longer region starting at 0 is kept whole.
    if (doc.StartsWithHeaderFrame())
        std::erase_if(regions, [](const TrackRegion& r) { return r.last == 0; });
    return regions;
}

std::string PaddedNumber(uint32_t number, uint32_t total)
{
    // Padded to the width of the total, so names sort in track order: 7 of 120 becomes "007".
    const std::string digits = std::to_string(number);
    const size_t width = std::to_string(total).size();
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

std::string DefaultTrackTitle(uint32_t number, uint32_t total, const std::string& word)
{
    return word + " " + PaddedNumber(number, total);
}

std::string TrackTitle(const TrackRegion& region, uint32_t number, uint32_t total, const std::string& word)
{
    return region.name.empty() ? DefaultTrackTitle(number, total, word) : region.name;
}

// Binary search for the frame playing at ms; timeAt must not decrease. With 26 ms frames, 60 ms
// gives frame 2, which ends at 78. A time past the end gives the last frame. frameCount must not
// be zero, since frameCount - 1 would wrap.
uint32_t FrameAtTime(uint32_t frameCount, const TimeAtFrame& timeAt, uint64_t ms)
{
    // The first n whose end, timeAt(n + 1), lies after ms.
    uint32_t low = 0, high = frameCount - 1;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (timeAt(mid + 1) > ms)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

// Each cut is the first frame of a new region. Cuts must ascend; one at 0, repeated or past the
// end is skipped, so no region comes out empty: 0, 40, 40, 90 in 100 frames give 0..39, 40..89 and
// 90..99.
std::vector<TrackRegion> RegionsAtFrames(const std::vector<uint32_t>& frames, uint32_t frameCount)
{
    std::vector<TrackRegion> out;
    uint32_t first = 0;
    for (uint32_t f : frames) {
        if (f <= first || f >= frameCount)
            continue;
        out.push_back({first, f - 1, {}});
        first = f;
    }
    if (frameCount > 0)
        out.push_back({first, frameCount - 1, {}});
    return out;
}

std::vector<TrackRegion> RegionsEvery(uint32_t frameCount, const TimeAtFrame& timeAt, uint64_t lengthMs)
{
    std::vector<uint32_t> cuts;
    if (frameCount == 0 || lengthMs == 0)
        return RegionsAtFrames(cuts, frameCount);
    const uint64_t total = timeAt(frameCount);
    // A rest shorter than this joins the last whole track: a recording a
    // few frames longer than N lengths gives N tracks, not a click at the end.
    const uint64_t shortestRest = std::min<uint64_t>(kShortestRestMs, lengthMs / 2);
    // With a length of 60000 and a total of 180900, cuts fall at 60000 and 120000; 180000 + 1000
    // is not below the total, so the third track runs 60.9 seconds.
    for (uint64_t t = lengthMs; t + shortestRest < total; t += lengthMs)
        cuts.push_back(FrameAtTime(frameCount, timeAt, t));
    return RegionsAtFrames(cuts, frameCount);
}

std::vector<TrackRegion> RegionsParts(uint32_t frameCount, const TimeAtFrame& timeAt, uint32_t parts)
{
    std::vector<uint32_t> cuts;
    // No more parts than frames; zero or one part leaves the recording whole.
    parts = std::min(parts, frameCount);
    const uint64_t total = frameCount ? timeAt(frameCount) : 0;
    for (uint32_t k = 1; k < parts; ++k) {
        // Equal times; where frames are shorter than a part's share of a
        // millisecond, equal frame counts keep every part non-empty.
        const uint32_t byTime = FrameAtTime(frameCount, timeAt, total * k / parts);
        const auto byCount = static_cast<uint32_t>(uint64_t{frameCount} * k / parts);
        // The latest of the three wins, and the last term keeps the cuts strictly rising, as
        // RegionsAtFrames would skip a repeated one.
        cuts.push_back(std::max({byTime, byCount, cuts.empty() ? 1u : cuts.back() + 1}));
    }
    return RegionsAtFrames(cuts, frameCount);
}

std::vector<TrackRegion> LimitLength(const std::vector<TrackRegion>& regions, const TimeAtFrame& timeAt,
                                     uint64_t maxMs, const std::function<float(uint32_t)>& loudness)
{
    std::vector<TrackRegion> out;
    for (TrackRegion r : regions) {
        // A region of one frame cannot be divided, so it stays even when it exceeds the limit. A
        // maxMs of zero means no limit.
        while (maxMs > 0 && timeAt(r.last + 1) - timeAt(r.first) > maxMs && r.last > r.first) {
            // The next piece may start at any frame from half the allowed
            // length on up to the frame that would make this one too long.
            const uint64_t start = timeAt(r.first);
            uint32_t from = r.first + 1, to = r.first + 1;
            // With 26 ms frames from time 0 and maxMs 100, `to` stops at 3 (78 ms, as 4 would make
            // 104) and `from` at 2 (52 ms, past half), so the cut falls on frame 2 or 3.
            while (to + 1 <= r.last && timeAt(to + 1) - start <= maxMs)
                ++to;
            while (from < to && timeAt(from) - start < maxMs / 2)
                ++from;
            uint32_t cut = to;
            // Cuts at the quietest candidate. Walking backwards with a strict comparison keeps the
            // later frame among equals, and so the longer piece.
            for (uint32_t f = to; f >= from && f > r.first; --f)
                if (loudness(f) < loudness(cut))
                    cut = f;
            out.push_back({r.first, cut - 1, r.name});
            // The rest goes round again without a name, so only the first piece keeps the title
            // and TrackTitle numbers the others.
            r = {cut, r.last, {}};
        }
        out.push_back(r);
    }
    return out;
}

std::vector<TrackRegion> TrimSilences(const std::vector<TrackRegion>& regions, const std::vector<SilenceRun>& silences)
{
    std::vector<TrackRegion> out;
    for (TrackRegion r : regions) {
        bool silent = false;
        // Only silences that cover an end of the region trim it; one wholly inside stays. Region
        // 100..500 with silences 90..120 and 480..510 becomes 121..479.
        for (const SilenceRun& s : silences) {
            if (s.first <= r.first && r.first <= s.last) {
                silent = s.last >= r.last;
                r.first = s.last + 1;
            }
        }
        for (const SilenceRun& s : silences) {
            if (!silent && s.first <= r.last && r.last <= s.last) {
                silent = s.first <= r.first;
                // For a silence starting at frame 0 this wraps, but `silent` is then true and the
                // region is dropped.
                r.last = s.first - 1;
            }
        }
        if (!silent)
            out.push_back(r);
    }
    return out;
}

std::vector<uint32_t> SplitFramesAtSilences(const std::vector<SilenceRun>& silences, uint32_t frameCount)
{
    std::vector<uint32_t> frames;
    // Silences touching either end of the recording give no cut, as there is no sound on one side
    // to separate.
    for (const SilenceRun& s : silences)
        if (s.first > 0 && s.last + 1 < frameCount)
            frames.push_back(s.quietest);
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}
