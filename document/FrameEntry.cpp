#include "FrameEntry.h"

#include <cstring>

MarkerRecord DecodeMarkerRecord(const uint8_t* b)
{
    MarkerRecord m{};
    m.position = static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    m.type = static_cast<int16_t>(b[4] | b[5] << 8);
    m.number = static_cast<int16_t>(b[6] | b[7] << 8);
    // A stored name without its zero is cut to 99 characters.
    char name[kMarkerNameBytes];
    std::memcpy(name, b + 8, kMarkerNameBytes - 1);
    name[kMarkerNameBytes - 1] = '\0';
    SetMarkerName(m, name);
    return m;
}

void EncodeMarkerRecord(const MarkerRecord& m, uint8_t* b)
{
    const uint32_t p = m.position;
    const auto type = static_cast<uint16_t>(m.type), number = static_cast<uint16_t>(m.number);
    const uint8_t head[8] = {static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p >> 16),
                             static_cast<uint8_t>(p >> 24), static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8),
                             static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)};
    std::memcpy(b, head, sizeof head);
    std::memcpy(b + 8, m.name, kMarkerNameBytes);
}

void SetMarkerName(MarkerRecord& m, const char* name)
{
    std::memset(m.name, 0, sizeof m.name);
    std::memcpy(m.name, name, strnlen(name, kMarkerNameBytes - 1));
}

void FreeClip(ClipBlock& block)
{
    if (block.count != 0 && block.frames) {
        for (uint32_t i = 0; i < block.frames->Count(); ++i) {
            FrameEntry* e = block.frames->Get(i);
            e->table->Release(1);
            delete e;
        }
        delete block.frames;
    }
    block.frames = nullptr;
    block.count = 0;
}
