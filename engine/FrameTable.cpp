#include "FrameTable.h"

#include "ByteOrder.h"

FrameInfo DecodeFrameRecord(const uint8_t* b, uint32_t recordBytes)
{
    // The 20-byte form differs only in its 4-byte position.
    const unsigned positionBytes = recordBytes == kSyncRecordBytes ? 4 : 8;
    const uint8_t* f = b + positionBytes;
    FrameInfo info;
    info.position = GetLe(b, positionBytes);
    info.level = static_cast<uint16_t>(GetLe(f, 2));
    info.sampleRate = static_cast<uint32_t>(GetLe(f + 2, 4));
    info.mode = static_cast<uint16_t>(GetLe(f + 6, 2));
    info.bitrate = static_cast<uint16_t>(GetLe(f + 8, 2));
    info.durationMs = static_cast<uint16_t>(GetLe(f + 10, 2));
    info.timeMs = static_cast<uint32_t>(GetLe(f + 12, 4));
    return info;
}

void EncodeSyn1Record(const FrameInfo& info, uint8_t* b)
{
    PutLe(b, info.position, 8);
    PutLe(b + 8, info.level, 2);
    PutLe(b + 10, info.sampleRate, 4);
    PutLe(b + 14, info.mode, 2);
    PutLe(b + 16, info.bitrate, 2);
    PutLe(b + 18, info.durationMs, 2);
    PutLe(b + 20, info.timeMs, 4);
}

const FrameInfo CFrameTable::kNoRecord{};

void CFrameTable::Release(uint32_t n)
{
    m_useCount = n >= m_useCount ? 0 : m_useCount - n;
    if (m_useCount == 0)
        delete this;
}
