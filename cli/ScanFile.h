// Opens one file with the engine and scans it into a frame table, with a
// progress bar on a terminal. Every command that reads a file starts here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "FrameTable.h"
#include "MpegStream.h"

// Each marker in a "mark" chunk takes this many bytes.
constexpr uint32_t kMarkRecordBytes = 108;

// The scan hands us one use per frame; dropping them all frees the table.
struct FrameTableRelease {
    void operator()(CFrameTable* table) const { table->Release(table->UseCount()); }
};
using FrameTablePtr = std::unique_ptr<CFrameTable, FrameTableRelease>;

struct ScannedFile {
    FrameTablePtr table;               // holds at least one Layer III frame
    StreamForm form = StreamForm::Plain;
    uint32_t markLength = 0;           // bytes of the "mark" chunk that were read
};

enum class ScanResult {
    Ok,
    CannotOpen,   // the reason is in `error`
    BadFormat,    // readable, but not a file with Layer III frames
};

ScanResult ScanFile(const std::string& path, ScannedFile& out, std::string& error);
