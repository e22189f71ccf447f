// The tracks a recording is split into: inclusive ranges of document
// frames, made from the markers, from fixed lengths or from silences, and
// cut further where a track would be too long or begins or ends in silence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FrameEntry.h"

struct TrackRegion {
    uint32_t first = 0;
    uint32_t last = 0;
    std::string name;  // the marker's name; empty for a track no marker starts

    bool operator==(const TrackRegion&) const = default;
};

// A run of quiet frames, inclusive; `quietest` is its quietest frame.
struct SilenceRun {
    uint32_t first = 0;
    uint32_t last = 0;
    uint32_t quietest = 0;
    float loudestDb = 0;  // the loudest frame of the run, dBFS
};

// Time at the start of document frame n (n may be the frame count: the
// end), in milliseconds; never decreasing.
using TimeAtFrame = std::function<uint64_t(uint32_t)>;

// Tracks from markers. A cue-in starts a track that ends before the next
// start or at the next cue-out (which ends it at its own frame). Plain
// markers cut the document into consecutive tracks: when there is no cue-in
// the first track starts at frame 0, and a plain marker behind a cue-out
// starts the next; when there are cue-ins, plain markers cut only inside
// their tracks. Where a start and a cue-out share a frame the start wins;
// markers past the last frame are ignored. No markers: one whole track.
std::vector<TrackRegion> RegionsFromMarkers(const std::vector<MarkerRecord>& markers, uint32_t frameCount);

class CMireltaDoc;

// The tracks a document's markers make, for every use of them: the files
// Export tracks and split write, the tracks of a cue sheet and the
// chapters saved with the audio. RegionsFromMarkers over the document's
// frames, less a region of a leading header frame alone (it holds no
// audio); with plain markers the first track starts at 0:00.
std::vector<TrackRegion> MarkerRegions(const CMireltaDoc& doc);

// `number` with leading zeros to the width of `total`.
std::string PaddedNumber(uint32_t number, uint32_t total);

// `word` ("Track", or the user's language's word), a blank and the number
// with leading zeros to the width of `total`: the title of a track no
// marker names.
std::string DefaultTrackTitle(uint32_t number, uint32_t total, const std::string& word = "Track");

// Track `number` (1-based) of `total`: its region's name, or the default title.
std::string TrackTitle(const TrackRegion& region, uint32_t number, uint32_t total, const std::string& word = "Track");

// The frame that plays at `ms` (ms before the end).
uint32_t FrameAtTime(uint32_t frameCount, const TimeAtFrame& timeAt, uint64_t ms);

// Tracks `lengthMs` long, each starting with the frame that plays at
// k * lengthMs; the last one is the rest, which is longer by what is left
// after it when that is less than a second (or half a length).
std::vector<TrackRegion> RegionsEvery(uint32_t frameCount, const TimeAtFrame& timeAt, uint64_t lengthMs);

// `parts` tracks of equal length (at most one per frame).
std::vector<TrackRegion> RegionsParts(uint32_t frameCount, const TimeAtFrame& timeAt, uint32_t parts);

// Splits every track longer than `maxMs` at its quietest frame (the lowest
// `loudness`) within the later half of the allowed length, so that no
// piece is longer than `maxMs` (a single frame longer than that stays).
// The pieces after the first have no name of their own.
std::vector<TrackRegion> LimitLength(const std::vector<TrackRegion>& regions, const TimeAtFrame& timeAt,
                                     uint64_t maxMs, const std::function<float(uint32_t)>& loudness);

// Cuts the silences off both ends of every track; a track that is all
// silence is left out.
std::vector<TrackRegion> TrimSilences(const std::vector<TrackRegion>& regions, const std::vector<SilenceRun>& silences);

// Split points at the quietest frame of every silence that neither starts
// the document nor ends it (those would only make tracks of silence).
std::vector<uint32_t> SplitFramesAtSilences(const std::vector<SilenceRun>& silences, uint32_t frameCount);

// Tracks cut at `frames` (sorted, unique): 0..f1-1, f1..f2-1, ..., fk..end.
std::vector<TrackRegion> RegionsAtFrames(const std::vector<uint32_t>& frames, uint32_t frameCount);
