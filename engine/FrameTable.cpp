#include "FrameTable.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "ByteOrder.h"

std::atomic<uintptr_t> CFrameTable::s_byId[kMaxTables];

namespace {

// Ids never given out start at `next`; ids of dropped tables wait in
// `free` until those run out, so that an entry left behind by a table that
// went names no table (a null pointer) for as long as possible instead of
// a newer one. Under the mutex.
struct TableIds {
    std::mutex mutex;
    std::vector<uint16_t> free;
    uint32_t next = 1;
};

TableIds& Ids()
{
    static TableIds ids;
    return ids;
}

} // namespace

CFrameTable::CFrameTable()
{
    TableIds& ids = Ids();
    std::lock_guard lock(ids.mutex);
    if (ids.next < kMaxTables) {
        m_id = static_cast<uint16_t>(ids.next++);
    } else if (!ids.free.empty()) {
        m_id = ids.free.back();
        ids.free.pop_back();
    } else {
        // A table lives while frames of its source file are held; the
        // system's limit on open files comes long before this one.
        std::fputs("more than 65535 frame tables at once\n", stderr);
        std::abort();
    }
    s_byId[m_id].store(~reinterpret_cast<uintptr_t>(this), std::memory_order_release);
}

CFrameTable::~CFrameTable()
{
    TableIds& ids = Ids();
    std::lock_guard lock(ids.mutex);
    s_byId[m_id].store(~uintptr_t{0}, std::memory_order_release);
    ids.free.push_back(m_id);
}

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
