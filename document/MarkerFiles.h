// Markers exchanged with other programs: cue sheets (one TRACK per track
// the markers make, INDEX 01 in minutes, seconds and 1/75 s frames) and
// label files (tab-separated "start<TAB>end<TAB>name" lines, times in seconds).
#pragma once

#include <string>
#include <vector>

class CMireltaDoc;

enum class MarkerFileKind { CueSheet, Labels };

// A ".cue" name is a cue sheet, anything else a label file.
MarkerFileKind MarkerFileKindOf(const std::string& path);

struct MarkerImport {
    bool ok = false;
    std::string error;                  // why nothing was read, when not ok
    unsigned added = 0;                 // markers made
    std::vector<std::string> dropped;   // one line per entry left out, saying why
    unsigned otherFile = 0;             // cue sheet tracks of those left out for their FILE
    unsigned overLimit = 0;             // markers left out: the document held kMaxMarkers
    // Cue sheets: each imported track's PERFORMER (empty when none), in the
    // order the markers were made.
    std::vector<std::string> performers;
};

// Reads `path` and adds its entries to the document's markers. A cue sheet
// whose fault libcue finds, or whose times are no times, is refused whole,
// with the line named. Tracks of a FILE other than the document's are left
// out unless `anyFile`. Entries that would take the document past
// kMaxMarkers are counted in overLimit, changing nothing.
MarkerImport ImportMarkers(CMireltaDoc& doc, const std::string& path, bool anyFile = false);

// The first FILE of a cue sheet that names another file than the
// document's; empty when all name it, or `path` is no readable cue sheet.
std::string CueSheetOtherFile(const CMireltaDoc& doc, const std::string& path);

// The text of the file at `path` holding the document's markers. A cue
// sheet names `audioName` in its FILE line (the saved file it describes)
// and holds the tracks the markers make, as Export tracks and the saved
// chapters have them (a track from 0:00 in front of the first plain
// marker); a label file
// holds every marker, a cue-in point and the next cue-out point as one
// region. False with `error` when they do not fit the kind of file.
bool MarkerFileText(const CMireltaDoc& doc, const std::string& path, const std::string& audioName,
                    std::string& text, std::string& error);

// Writes that text to `path` under a temporary name, then renames it; an
// existing `path` stays unless `replace`, and only a regular file is ever
// replaced. False with `error` on failure.
bool ExportMarkers(const CMireltaDoc& doc, const std::string& path, const std::string& audioName,
                   std::string& error, bool replace = true);
