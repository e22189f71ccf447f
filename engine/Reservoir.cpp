// The source side of re-packing: every Layer III frame's main-data slot is
// kept in a ring, so that a frame's data can be taken out whole, however far
// back its main_data_begin points, and placed anew in the output.
#include <algorithm>
#include <cstring>

#include "MpegParser.h"

void SetRepacking(MpegParser* p, bool on)
{
    p->repacking = on;
}

void SetRunBounds(MpegParser* p, uint64_t from, uint64_t to)
{
    p->rangeFrom = from;
    p->rangeTo = to;
}

// Byte-aligned copy of `count` bytes that start `bitOffset` bits into `src`.
static void CopyBits(const uint8_t* src, unsigned bitOffset, uint8_t* out, uint32_t count)
{
    if (bitOffset == 0) {
        std::memcpy(out, src, count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        out[i] = static_cast<uint8_t>(src[i] << bitOffset | src[i + 1] >> (8 - bitOffset));
}

void CopyFrameBytes(const MpegParser* p, uint8_t* out)
{
    // frameBytes holds frame_bits / 8 + 1 bytes, enough for any bit offset.
    CopyBits(p->frameBytes, 8u - p->frameCursor.bitsLeft, out, p->header.frame_bits / 8u);
}

int KeepMainData(MpegParser* p)
{
    // Runs inside ParseFrame while the cursor still stands at the frame.
    const uint32_t slot = (p->header.frame_bits - p->sideInfoEnd) / 8u;
    uint8_t bytes[kScratchBytes];
    CopyBits(p->frameBytes + p->sideInfoEnd / 8u, 8u - p->cursor.bitsLeft, bytes, slot);
    // At most two pieces: up to the end of the ring, then from its start.
    const uint32_t first = std::min(slot, kReservoirBytes - p->reservoirWrite);
    std::memcpy(p->reservoir + p->reservoirWrite, bytes, first);
    std::memcpy(p->reservoir, bytes + first, slot - first);
    p->reservoirWrite = (p->reservoirWrite + slot) % kReservoirBytes;
    p->reservoirFill = std::min(p->reservoirFill + slot, kReservoirBytes);
    p->lastSlotLength = static_cast<uint16_t>(slot);
    return p->streamPosition < p->rangeFrom ? PARSE_CALL_AGAIN : PARSE_FRAME_READY;
}

bool CopyFrameData(const MpegParser* p, uint8_t* out, uint32_t count)
{
    const uint32_t back = p->side.main_data_begin + p->lastSlotLength;
    if (back > p->reservoirFill || count > back)
        return false;
    const uint32_t at = (p->reservoirWrite + kReservoirBytes - back) % kReservoirBytes;
    const uint32_t first = std::min(count, kReservoirBytes - at);
    std::memcpy(out, p->reservoir + at, first);
    std::memcpy(out + first, p->reservoir, count - first);
    return true;
}
