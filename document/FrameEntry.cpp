/*
 * Converts markers to and from their 108-byte little-endian record, and empties clipboard blocks.
 */
#include "FrameEntry.h"

#include <cstring>

#include "ByteOrder.h"

MarkerRecord DecodeMarkerRecord(const uint8_t* b)
{
    MarkerRecord m{};
    m.position = Le32(b);
    m.type = static_cast<int16_t>(GetLe(b + 4, 2));
    m.number = static_cast<int16_t>(GetLe(b + 6, 2));
    // A stored name without its zero is cut to 99 characters.
    char name[kMarkerNameBytes];
    std::memcpy(name, b + 8, kMarkerNameBytes - 1);
    name[kMarkerNameBytes - 1] = '\0';
    // Zeroes whatever followed the stored name's end, so encoding does not write it back.
    SetMarkerName(m, name);
    return m;
}

void EncodeMarkerRecord(const MarkerRecord& m, uint8_t* b)
{
    PutLe32(b, m.position);
    PutLe(b + 4, static_cast<uint16_t>(m.type), 2);
    PutLe(b + 6, static_cast<uint16_t>(m.number), 2);
    std::memcpy(b + 8, m.name, kMarkerNameBytes);
}

// The old name is cleared before the copy, so `name` must not point into it.
void SetMarkerName(MarkerRecord& m, const char* name)
{
    std::memset(m.name, 0, sizeof m.name);
    std::memcpy(m.name, name, strnlen(name, kMarkerNameBytes - 1));
}

void FreeClip(ClipBlock& block)
{
    // The list's destructor drops its table uses; nulling the pointer makes a second call
    // harmless.
    delete block.frames;
    block.frames = nullptr;
    block.count = 0;
}
