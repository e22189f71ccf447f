// One frame of a document, the runs of consecutive source frames, markers
// and the clipboard block.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "ChunkArray.h"
#include "FrameTable.h"

// Each entry holds one counted reference on its table. The level is read by
// the playback thread while fades change it, so it is one atomic 16-bit
// value.
struct FrameEntry {
    CFrameTable* table;
    uint32_t sourceFrame;        // index of the record in the table
    std::atomic<int16_t> level;  // what playback and saving make the frame's largest global_gain
    int32_t cutFlag;             // 1 when the frame adjoins an edit point; display only
    float gain;                  // fade gain 0..1

    FrameEntry(CFrameTable* t, uint32_t source, int16_t lvl, int32_t cut, float g)
        : table(t), sourceFrame(source), level(lvl), cutFlag(cut), gain(g)
    {
    }
    // Same fields; the caller decides whether the copy takes a new reference.
    FrameEntry* Copy() const { return new FrameEntry(table, sourceFrame, Level(), cutFlag, gain); }
    int16_t Level() const { return level.load(std::memory_order_relaxed); }
    void SetLevel(int16_t value) { level.store(value, std::memory_order_relaxed); }
    uint16_t SourceLevel() const { return table->GetLevel(sourceFrame); }
};

using CFrameList = CChunkArray<FrameEntry>;

// A stretch of document frames that are consecutive frames of one table.
struct FrameRun {
    CFrameTable* table;  // no reference held
    uint32_t firstSource;
    uint32_t lastSource;
    uint32_t firstIndex;
    uint32_t lastIndex;
    uint32_t count;
};

enum : int16_t { MARKER_CUE_IN = 0, MARKER_CUE_OUT = 1, MARKER_PLAIN = 2 };
constexpr uint32_t kMarkerRecordBytes = 108;
constexpr uint32_t kMarkerNameBytes = 100;

// 108 bytes in memory and in the "mark" chunk (little-endian there).
struct MarkerRecord {
    uint32_t position;  // document frame index
    int16_t type;
    int16_t number;
    char name[kMarkerNameBytes];  // zero-terminated, at most 99 characters
};
static_assert(sizeof(MarkerRecord) == kMarkerRecordBytes);

MarkerRecord DecodeMarkerRecord(const uint8_t* bytes);
void EncodeMarkerRecord(const MarkerRecord& marker, uint8_t* bytes);
void SetMarkerName(MarkerRecord& marker, const char* name);

// What Copy puts on the clipboard: copies of the entries, each holding its
// own table reference, so they outlive the document they came from.
struct ClipBlock {
    uint32_t count = 0;
    int16_t layer = 0;
    CFrameList* frames = nullptr;
};

// Releases the block's references and copies; the block becomes empty.
void FreeClip(ClipBlock& block);
