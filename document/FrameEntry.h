// The runs of consecutive source frames of a document, markers and the
// clipboard block. The frames themselves are in FrameList.h.
#pragma once

#include <cstdint>
#include <vector>

#include "FrameList.h"
#include "FrameTable.h"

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
