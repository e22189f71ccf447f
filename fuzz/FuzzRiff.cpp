// Arbitrary bytes through the RIFF reader: both form types, the format
// block, frame records and the "mark" chunk, in the order the stream object
// asks for them.
#include <cstdint>
#include <memory>
#include <vector>

#include "RiffFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const FourCC form : {MakeFourCC("WAVE"), MakeFourCC("MPEG")}) {
        CRiffFile riff;
        uint8_t format[kMpegFormatBytes] = {};
        if (!riff.OpenForm(std::make_unique<CMemoryFile>(data, size), form, format, sizeof format))
            continue;
        const uint32_t first = riff.CountFrameRecords(true);
        if (uint64_t{first} * riff.RecordSize() > size)
            __builtin_trap();
        std::vector<uint8_t> marks(10800);
        uint32_t length = 0;
        riff.ReadMarks(marks.data(), static_cast<uint32_t>(marks.size()), length);
        if (length > marks.size())
            __builtin_trap();
        // A search continues behind the chunk found last, so the stream
        // object counts the records again from a fresh start, and that count
        // is the one read. (The two differ where a record chunk stands in
        // front of "fmt ": the first search then starts behind "fmt ".)
        // Never more than the file holds.
        if (!riff.OpenForm(std::make_unique<CMemoryFile>(data, size), form, nullptr, 0))
            __builtin_trap();
        const uint32_t records = riff.CountFrameRecords(false);
        if (uint64_t{records} * riff.RecordSize() > size)
            __builtin_trap();
        FrameInfo record;
        uint32_t read = 0;
        while (read < records && riff.ReadFrameRecord(record))
            ++read;
        if (read != records)
            __builtin_trap();
    }
    return 0;
}
