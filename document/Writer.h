// Writes a document's frames as a new MPEG audio file: run by run from the
// source files, each run read from a little before its first frame so that
// the bit reservoir can be rebuilt across every cut, every frame at its
// document level. The file is written under a temporary name in the target's
// folder and renamed over the target only when complete; only a regular file
// (or a symbolic link) is ever replaced.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FrameEntry.h"
#include "HeaderFrame.h"
#include "RunFrames.h"
#include "Tags.h"
#include "WriterSource.h"

enum class OutputKind { RawBitstream, RiffBitstream };

struct WriteReport {
    bool ok = false;
    std::string error;       // why, when not ok
    bool targetExists = false;    // not ok: the target exists and was not to be replaced
    uint32_t frames = 0;
    uint32_t stepped = 0;    // written one bit rate step higher to fit their data
    uint32_t silenced = 0;   // data not in the source: written silent
    uint32_t copied = 0;     // copied as they stand, past the repacker
};

class CWriterSource;

struct WriteJob {
    CWriterSource* source;
    uint32_t frameCount;
    std::vector<MarkerRecord> markers;  // written to RIFF output only
    uint16_t versionCode;               // of the first frame, for the format block
    uint16_t channels;
    uint32_t sampleRate;
    uint16_t mode;                      // channel mode of the first frame, 0..3
    uint16_t bitrateKbps;               // of the first frame
    // Tags of the document's own file: ID3v2 in front of a plain stream and
    // APEv2 and ID3v1 behind it; in RIFF output the ID3v2 tag goes into an
    // "id3 " chunk behind "data".
    const TagSet* tags = nullptr;
    HeaderFramePlan headerFrame;  // frameCount is filled in by the writer
    // False: the target must not exist when the file is complete; if one
    // has appeared meanwhile it is kept and the save fails.
    bool replaceExisting = true;
};

// Reads the frames `source` gives, run by run, through the parser `p` (in
// re-packing mode) into `repacker`, each tagged with its output number.
// False when a source cannot be read (`error` says why) or the repacker's
// sink refused a frame.
class CSourceFile;

struct RepackCount {
    uint32_t frames = 0;
    uint32_t missing = 0;  // records with no frame at their position, given silent frames
    uint32_t copied = 0;   // went to the block sink
    // The files read, with their paths: a file written over while it was
    // read is seen by looking at them once more when the output is complete.
    std::vector<std::pair<std::string, std::shared_ptr<const CSourceFile>>> read;
};
// With `blocks`, stretches that the repacker would write as they stand go
// there in large blocks, past the repacker (see StretchCopy.h).
// `steppingFree`: the output may vary its bit rate at no cost
// (VaryingCostsNothing); a long run behind a cut then meets the source's
// layout at once (CRepacker::SetSteppingFree).
class CBlockSink;
class CRepacker;
struct MpegParser;
bool RepackSource(CWriterSource& source, MpegParser* p, CRepacker& repacker, RepackCount& count, std::string& error,
                  CBlockSink* blocks = nullptr, bool steppingFree = false);

WriteReport WriteMpegFile(const WriteJob& job, const std::string& path, OutputKind kind);
