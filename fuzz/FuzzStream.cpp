// Arbitrary bytes as a file, opened and scanned as the editor would: RIFF
// "WAVE" with frame records, RIFF "MPEG" or a plain stream.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = "/tmp/mirelta-fuzz-stream-" + std::to_string(getpid()) + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    CCountingStream stream;
    std::vector<uint8_t> marks(kMarkBufferBytes);
    uint32_t markLength = 0;
    if (stream.Open(path, marks.data(), markLength, 8000)) {
        if (markLength > kMarkBufferBytes)
            __builtin_trap();
        stream.Scan();
    }
    if (stream.table)
        stream.table->Release(stream.table->UseCount());
    return 0;
}
