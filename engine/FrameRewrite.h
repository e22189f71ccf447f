// Rewriting a Layer III frame in place: its gains (fades reach the bitstream
// this way), its CRC word, and the whole side information of a re-packed or
// silenced frame.
#pragma once

#include <cstdint>

#include "BitCursor.h"
#include "MpegParser.h"

// Shifts the global_gain of every granule that carries data so that the
// frame's level (FrameLevel) equals `target` (0..255); gains never go below
// 0 or above 255. A frame of level 0 is left alone. Returns false when
// nothing changed.
bool ApplyFrameLevel(const FrameHeader& header, SideInfo& side, uint16_t target);

// Writes every global_gain of `side` into the frame starting at the cursor,
// leaving all other bits as they are.
void RewriteGains(BitCursor frameCursor, const FrameHeader& header, const SideInfo& side);
void RewriteGains(LinearBitCursor frameCursor, const FrameHeader& header, const SideInfo& side);

// Recomputes and writes the CRC word of a protected frame; nothing for an
// unprotected one.
void RewriteCrc(BitCursor frameCursor, const FrameHeader& header);
void RewriteCrc(LinearBitCursor frameCursor, const FrameHeader& header);

// A frame that codes nothing: no main data, all gains and scale-factor
// selections 0.
void SilenceSideInfo(const FrameHeader& header, SideInfo& side);

// Writes header and side information into a byte-aligned frame.
void WriteHeaderAndSideInfo(uint8_t* frame, FrameHeader header, SideInfo side);
