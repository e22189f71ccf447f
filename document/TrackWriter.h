// Writing the tracks of a split: each track is saved by the writer like a
// document of its own (pre-roll, reservoir repair, header frame, tags) into
// a folder, under a name made from a template.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Regions.h"
#include "Writer.h"

class CMireltaDoc;

// "%n %t": %n the track number with leading zeros to the width of the
// count, %t the title, %a the artist and %b the album of the source's
// tags, %f the source file's name without folder and extension, %% a
// percent sign.
constexpr const char* kDefaultTrackTemplate = "%n %t";

struct TrackPlan {
    TrackRegion region;
    uint32_t number = 0;  // 1-based
    std::string title;    // the region's name, or "Track %n"
    std::string path;     // folder/name.mp3
    bool replace = false; // an existing file at `path` may be replaced
};

// The tracks' titles and paths. False, with `error`, when the template
// gives two tracks the same file name.
bool PlanTracks(const CMireltaDoc& doc, const std::vector<TrackRegion>& regions, const std::string& folder,
                const std::string& nameTemplate, std::vector<TrackPlan>& plans, std::string& error);

// The paths among `plans` that exist already.
std::vector<std::string> ExistingTracks(const std::vector<TrackPlan>& plans);

// Why tracks of `plans` could not be written whatever is replaced, one line
// each: a name longer than a file system takes, a folder or another file
// that is not a regular one at a track's path, a folder that is a file.
std::vector<std::string> UnwritableTracks(const std::vector<TrackPlan>& plans);

struct SplitReport {
    bool ok = false;
    bool cancelled = false;
    std::string error;
    uint32_t written = 0;  // tracks complete on disk
    std::vector<WriteReport> tracks;
};

// Writes the tracks one after another; `progress(done, total)` counts
// frames and may cancel (false): the track being written is finished and
// nothing more is written, so no track is left half-written. A track whose
// path exists by the time it is complete, and is not to be replaced, stops
// the writing (its report's targetExists).
SplitReport WriteTracks(const CMireltaDoc& doc, const std::vector<TrackPlan>& plans,
                        const std::function<bool(uint64_t done, uint64_t total)>& progress = {});
