#include "RunFrames.h"

#include <algorithm>
#include <cstring>

#include "FrameRewrite.h"

uint64_t PreRollStart(const CFrameTable& table, uint32_t sourceFrame)
{
    const uint64_t from = table.GetPosition(sourceFrame);
    uint32_t k = sourceFrame;
    // Only back over records that rise towards `from`: a damaged record
    // further back may point anywhere, past the end of the file too.
    while (k > 0 && from - table.GetPosition(k) < kPreRollBytes * 8 &&
           table.GetPosition(k - 1) < table.GetPosition(k))
        --k;
    return table.GetPosition(k) / 8;
}

namespace {

// Parses on until a Layer III frame at or past `expected`.
RunStep ParseUpTo(MpegParser* p, CInputFile& input, uint64_t expected, bool& ahead)
{
    for (;;) {
        const int r = ParseFrame(p);
        if (r == PARSE_NEED_INPUT) {
            if (ReadInput(p, &input))
                continue;
            // An input that stops short of its size did not simply end.
            return p->endOfInput && p->bufferedEnd / 8 < input.Size() ? RunStep::Failed : RunStep::Missing;
        }
        if (r != PARSE_FRAME_READY || p->header.layer != LAYER_III || p->framePosition < expected)
            continue;
        ahead = p->framePosition > expected;
        return ahead ? RunStep::Missing : RunStep::Frame;
    }
}

} // namespace

RunStep ParseRunFrame(MpegParser* p, CInputFile& input, const CFrameTable& table, uint32_t index, bool& ahead)
{
    const uint64_t expected = table.GetPosition(index);
    if (ahead && p->framePosition == expected) {
        ahead = false;
        return RunStep::Frame;
    }
    // Past the end of the input no frame can start; the parser keeps its
    // place (and the frame it holds) for the records after this one.
    if (expected / 8 >= input.Size())
        return RunStep::Missing;
    // The parser has gone past the position (the record before pointed
    // further on, or this one points back into a frame already read):
    // read again from a little before it.
    const uint64_t reached = ahead ? p->framePosition : p->streamPosition;
    if (reached > expected)
        Reseek(p, &input, PreRollStart(table, index));
    ahead = false;
    // The run's first record may itself be the damaged one, and its bound
    // would then hold back every frame before it.
    if (p->rangeFrom > expected)
        SetRunBounds(p, expected, p->rangeTo);
    return ParseUpTo(p, input, expected, ahead);
}

namespace {

// The Layer III header whose sample rate, bit rate and mode a record gives.
bool HeaderOfRecord(const FrameInfo& r, FrameHeader& h)
{
    if (r.mode > 3)
        return false;
    for (const uint16_t version : {VERSION_MPEG1, VERSION_MPEG2, VERSION_MPEG25}) {
        for (uint16_t rate = 0; rate < 3; ++rate) {
            h = FrameHeader{};
            h.syncword = 0x7FF;
            h.not_mpeg25 = version != VERSION_MPEG25;
            h.ID = version == VERSION_MPEG1;
            h.layer = LAYER_III;
            h.protection_bit = 1;
            h.sampling_frequency = rate;
            h.mode = r.mode;
            h.version_code = version;
            if (SampleRateHz(h) != r.sampleRate)
                continue;
            for (h.bitrate_index = 1; h.bitrate_index < 15; ++h.bitrate_index)
                if (BitrateKbps(h) == r.bitrate)
                    return ComputeFrameBits(h) != 0;
            return false;
        }
    }
    return false;
}

} // namespace

bool MakeSilentInput(const FrameInfo& record, const MpegParser* p, uint8_t* frame, uint32_t tag, RepackInput& in)
{
    FrameHeader h;
    if (!HeaderOfRecord(record, h)) {
        h = p->header;
        h.protection_bit = 1;
        h.padding_bit = 0;
        h.crc_check = 0;
        if (h.layer != LAYER_III || ComputeFrameBits(h) == 0)
            return false;
    }
    h.header_bits = 32;
    SideInfo side{};
    SilenceSideInfo(h, side);
    WriteHeaderAndSideInfo(frame, h, side);
    const auto headBits = static_cast<uint16_t>(h.header_bits + SideInfoBits(h));
    // No data and no level: a level would raise the gains of a frame that
    // codes nothing.
    in = RepackInput{frame, h, side, headBits, nullptr, 0, 0, false, -1, tag};
    return true;
}

void MakeRepackInput(const MpegParser* p, uint8_t* frame, uint8_t* data, int level, uint32_t tag, RepackInput& in)
{
    const FrameHeader& h = p->header;
    CopyFrameBytes(p, frame);
    const uint32_t frameBytes = h.frame_bits / 8u;
    const uint32_t headBytes = p->sideInfoEnd / 8u;
    in = RepackInput{frame, h, p->side, p->sideInfoEnd, nullptr, (p->granuleBits + 7u) / 8u, 0,
                     IsHeaderFrame(frame, frameBytes, h, p->granuleBits), -1, tag};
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
