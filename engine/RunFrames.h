// Reading the frames of one run for re-packing: where reading starts, the
// walk to each of the run's frames, and what the repacker is given of each.
// Saving and playback both read their runs through here, so what the player
// decodes is laid out exactly like the file that saving writes.
#pragma once

#include <cstdint>

#include "FrameTable.h"
#include "InputFile.h"
#include "MpegParser.h"
#include "Repacker.h"
#include "XingHeader.h"

// How far before a run's first frame reading starts, so that the reservoir
// holds the data the first frames refer back to (at most 511 bytes, plus
// room for the header search to settle).
constexpr uint64_t kPreRollBytes = 4096;

// Byte position where reading for a run that starts at `sourceFrame` begins:
// a frame of the same source some kPreRollBytes before it, so that the
// parser walks real frames up to the run and the reservoir holds what the
// run's first frames refer back to.
uint64_t PreRollStart(const CFrameTable& table, uint32_t sourceFrame);

enum class RunStep {
    Frame,    // the parser holds the frame the record places
    Missing,  // no frame starts where the record says: a silent frame takes its place
    Changed,  // a frame starts there, but not the one the file held when it was scanned
    Failed,   // the source ended before its size: it cannot be read or has shrunk
};

// What one run's walk carries from one record to the next; a fresh one at
// the start of every run.
struct RunWalk {
    // The parser holds a frame it found beyond the position it looked for.
    bool holding = false;
    // A record was searched for: the parser stands behind what it read.
    bool searched = false;
};

// Parses on to the Layer III frame that record `index` of `table` places.
// The parser is in re-packing mode, so the frames before the run's first
// frame only feed the reservoir. A damaged index may name a position inside
// a frame, past the data, behind where the parser stands or far beyond the
// record after it; such a record is Missing, and the frames of the records
// after it are still found. The parser only ever moves forward within a
// run, so a run costs one walk over its bytes whatever the index says.
RunStep ParseRunFrame(MpegParser* parser, CInputFile& input, const CFrameTable& table, uint32_t index,
                      RunWalk& walk);

// The Layer III header whose sample rate, bit rate and mode a record
// gives; false when no Layer III frame has them.
bool HeaderOfRecord(const FrameInfo& record, FrameHeader& header);

// A frame in place of one the index names but the source lacks: the
// format of its record (or, where the record names none, of the frame the
// parser holds), no main data, every gain 0, no CRC word. Its header and
// side information go to `frame`. False when there is no format to give it.
bool MakeSilentInput(const FrameInfo& record, const MpegParser* parser, uint8_t* frame, uint32_t tag,
                     RepackInput& in);

// The header and side information of the Layer III frame that begins at
// `frame`, of which `available` bytes are at hand. False when no Layer III
// frame begins there or it is not whole.
bool GlanceFrame(const uint8_t* frame, uint64_t available, FrameGlance& glance);

// Gives the frame at `frame`, of which `glance` tells, the level `target`
// as the repacker does (ApplyFrameLevel): its gains shifted in place and its
// CRC word computed anew; its glance's level becomes the one written. False
// when nothing changed. Everything else of the frame stays as it stands.
bool RegainFrame(uint8_t* frame, FrameGlance& glance, uint16_t target);

// Whether frame `glance` is the one record `index` of `table` describes,
// as ParseRunFrame judges the frame it finds there.
bool GlanceMatchesRecord(const FrameGlance& glance, const CFrameTable& table, uint32_t index);

// What the repacker needs of the frame the parser holds. The frame's bytes
// go to `frame` (kScratchBytes) and its main data to `data`
// (kReservoirBytes); `in` points into both. `level` is the level to impose
// (-1: keep the frame's own), `tag` the caller's number for the frame.
void MakeRepackInput(const MpegParser* parser, uint8_t* frame, uint8_t* data, int level, uint32_t tag,
                     RepackInput& in);
