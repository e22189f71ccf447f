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

// How far before a run's first frame reading starts, so that the reservoir
// holds the data the first frames refer back to (at most 511 bytes, plus
// room for the header search to settle).
constexpr uint64_t kPreRollBytes = 4096;

// Byte position where reading for a run that starts at `sourceFrame` begins:
// a frame of the same source some kPreRollBytes before it, so that the
// parser walks real frames up to the run and the reservoir holds what the
// run's first frames refer back to.
uint64_t PreRollStart(const CFrameTable& table, uint32_t sourceFrame);

// A VBR header frame ("Xing", "Info" or "VBRI") carries its tag in its slot:
// the slot is its own, not room for other frames' data, and its gains are
// not a level.
bool IsHeaderFrame(const uint8_t* frame, uint32_t length, uint32_t headBytes);

enum class RunStep {
    Frame,  // the parser holds the frame at `expected`
    End,    // the input ended, or a frame stands where `expected` should be
};

// Parses on to the Layer III frame at bit position `expected`. The parser is
// in re-packing mode, so the frames before the run's first frame only feed
// the reservoir.
RunStep ParseRunFrame(MpegParser* parser, CInputFile& input, uint64_t expected);

// What the repacker needs of the frame the parser holds. The frame's bytes
// go to `frame` (kScratchBytes) and its main data to `data`
// (kReservoirBytes); `in` points into both. `level` is the level to impose
// (-1: keep the frame's own), `tag` the caller's number for the frame.
void MakeRepackInput(const MpegParser* parser, uint8_t* frame, uint8_t* data, int level, uint32_t tag,
                     RepackInput& in);
