// Arbitrary bytes as a file, opened and scanned as the editor would: RIFF
// "WAVE" with frame records, RIFF "MPEG" or a plain stream; the walk with
// and without its regular-frame path must find the same frames.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

#include "MpegParser.h"
#include "MpegStream.h"

namespace {

class CCountingStream : public CMpegStream {
public:
    CFrameTable* table = nullptr;
    uint32_t frames = 0;
    uint32_t lastNumber = 0;

protected:
    void OnFrame(CFrameTable* t, uint32_t number, uint16_t level, uint64_t, uint32_t, uint16_t mode, uint16_t,
                 uint16_t, uint32_t) override
    {
        // Numbers run 1, 2, 3... and every record is in the table.
        if (number != lastNumber + 1 || level > 255 || mode > 3 || t->Count() != frames + 1)
            __builtin_trap();
        table = t;
        lastNumber = number;
        ++frames;
    }
};

// What a scan of the file found: every record of its table.
std::vector<FrameInfo> ScanFile(const std::string& path)
{
    CCountingStream stream;
    std::vector<uint8_t> marks(kMarkBufferBytes);
    uint32_t markLength = 0;
    std::vector<FrameInfo> records;
    if (stream.Open(path, marks.data(), markLength, 8000)) {
        if (markLength > kMarkBufferBytes)
            __builtin_trap();
        stream.Scan();
    }
    if (stream.table) {
        for (uint32_t i = 0; i < stream.table->Count(); ++i)
            records.push_back(stream.table->Record(i));
        stream.table->Release(stream.table->UseCount());
    }
    return records;
}

bool SameRecords(const std::vector<FrameInfo>& a, const std::vector<FrameInfo>& b)
{
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(FrameInfo)) == 0);
}

} // namespace

// Each input is scanned twice: with the regular-frame path that takes most
// frames of a stream, and with every frame through the header search and
// the side-information syntax. Both must give the same records.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/mirelta-fuzz-stream-" + std::to_string(getpid()) + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const std::vector<FrameInfo> regular = ScanFile(path);
    SetRegularFramePath(false);
    const std::vector<FrameInfo> general = ScanFile(path);
    SetRegularFramePath(true);
    if (!SameRecords(regular, general))
        __builtin_trap();
    return 0;
}
