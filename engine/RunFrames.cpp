#include "RunFrames.h"

#include <algorithm>
#include <cstring>

uint64_t PreRollStart(const CFrameTable& table, uint32_t sourceFrame)
{
    const uint64_t from = table.GetPosition(sourceFrame);
    uint32_t k = sourceFrame;
    while (k > 0 && from - table.GetPosition(k) < kPreRollBytes * 8)
        --k;
    return table.GetPosition(k) / 8;
}

bool IsHeaderFrame(const uint8_t* frame, uint32_t length, uint32_t headBytes)
{
    auto at = [&](uint32_t offset, const char* magic) {
        return offset + 4 <= length && std::memcmp(frame + offset, magic, 4) == 0;
    };
    for (uint32_t offset : {headBytes, headBytes - 2})
        if (at(offset, "Xing") || at(offset, "Info"))
            return true;
    return at(36, "VBRI");
}

RunStep ParseRunFrame(MpegParser* p, CInputFile& input, uint64_t expected)
{
    for (;;) {
        const int r = ParseFrame(p);
        if (r == PARSE_NEED_INPUT) {
            if (!ReadInput(p, &input))
                return RunStep::End;
            continue;
        }
        if (r != PARSE_FRAME_READY || p->header.layer != LAYER_III || p->framePosition < expected)
            continue;
        return p->framePosition == expected ? RunStep::Frame : RunStep::End;
    }
}

void MakeRepackInput(const MpegParser* p, uint8_t* frame, uint8_t* data, int level, uint32_t tag, RepackInput& in)
{
    const FrameHeader& h = p->header;
    CopyFrameBytes(p, frame);
    const uint32_t frameBytes = h.frame_bits / 8u;
    const uint32_t headBytes = p->sideInfoEnd / 8u;
    in = RepackInput{frame, h, p->side, p->sideInfoEnd, nullptr, (p->granuleBits + 7u) / 8u, 0,
                     IsHeaderFrame(frame, frameBytes, headBytes), -1, tag};
    if (in.keepSlot) {
        in.data = frame + headBytes;
        in.dataBytes = frameBytes - headBytes;
        return;
    }
    in.level = level;
    // The data with what followed it up to the end of its slot.
    const uint32_t reach = p->side.main_data_begin + p->lastSlotLength;
    if (in.dataBytes == 0 || CopyFrameData(p, data, std::max(in.dataBytes, reach))) {
        in.data = data;
        in.trailingBytes = reach > in.dataBytes ? reach - in.dataBytes : 0;
    }
}
