#include "RunFrames.h"

#include <algorithm>
#include <cstring>

#include "FrameRewrite.h"

uint64_t PreRollStart(const CFrameTable& table, uint32_t sourceFrame)
{
    const uint64_t from = table.GetPosition(sourceFrame);
    uint32_t k = sourceFrame;
    // Only back over records that rise towards `from`, and no further than
    // kPreRollBytes: a damaged record further back may point anywhere.
    while (k > 0 && table.GetPosition(k - 1) < table.GetPosition(k) &&
           from - table.GetPosition(k - 1) <= kPreRollBytes * 8)
        --k;
    return table.GetPosition(k) / 8;
}

namespace {

// Whether a frame is the one the record describes. A scanned table recorded
// the frame's own level too; an index only gives the format, and its level
// is the one the frame was written with.
bool MatchesRecord(const FrameHeader& h, uint16_t level, const CFrameTable& table, const FrameInfo& r)
{
    if (SampleRateHz(h) != r.sampleRate || h.mode != r.mode || BitrateKbps(h) != r.bitrate)
        return false;
    return table.IsIndexed() || level == r.level;
}

bool MatchesRecord(const MpegParser* p, const CFrameTable& table, const FrameInfo& r)
{
    return MatchesRecord(p->header, FrameLevel(p->header, p->side), table, r);
}

// `count` bits (at most 25) from bit `at` of `bytes`, which hold at least
// four bytes from bit `at`'s byte on.
uint32_t BitsAt(const uint8_t* bytes, uint32_t at, unsigned count)
{
    const uint8_t* b = bytes + at / 8;
    const uint32_t word = uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    return word << (at % 8) >> (32 - count);
}

RunStep FoundFrame(const MpegParser* p, const CFrameTable& table, uint32_t index)
{
    if (MatchesRecord(p, table, table.Record(index)))
        return RunStep::Frame;
    // A scanned file cannot disagree with its own table unless its bytes
    // changed; an index may simply be wrong about one frame.
    return table.IsIndexed() ? RunStep::Missing : RunStep::Changed;
}

// Parses on until a Layer III frame at or past `expected`.
RunStep ParseUpTo(MpegParser* p, CInputFile& input, const CFrameTable& table, uint32_t index, RunWalk& walk)
{
    const uint64_t expected = table.GetPosition(index);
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
        walk.holding = p->framePosition > expected;
        return walk.holding ? RunStep::Missing : FoundFrame(p, table, index);
    }
}

// A record beyond the next one, where the next one goes on from the one
// before: it points too far, and walking there would pass the frames of
// the records after it.
bool PointsTooFar(const CFrameTable& table, uint32_t index)
{
    if (index + 1 >= table.Count())
        return false;
    const uint64_t next = table.GetPosition(index + 1);
    return next < table.GetPosition(index) && (index == 0 || next > table.GetPosition(index - 1));
}

} // namespace

RunStep ParseRunFrame(MpegParser* p, CInputFile& input, const CFrameTable& table, uint32_t index, RunWalk& walk)
{
    const uint64_t expected = table.GetPosition(index);
    // Past the end of the input no frame can start; the parser keeps its
    // place (and the frame it holds) for the records after this one.
    if (expected / 8 >= input.Size() || PointsTooFar(table, index))
        return RunStep::Missing;
    if (walk.holding) {
        if (p->framePosition == expected) {
            walk.holding = false;
            return FoundFrame(p, table, index);
        }
        // Searched already: nothing begins between the last place and
        // the frame held.
        if (expected < p->framePosition)
            return RunStep::Missing;
        walk.holding = false;
    } else if (walk.searched && expected < p->streamPosition) {
        // Inside a frame already read or bytes already searched: going
        // back for every such record would read the damage over and over.
        return RunStep::Missing;
    }
    // Reading starts where the first record searched for wants it (the
    // run's own first record may have been a damaged one); after that it
    // only skips ahead, over more than a pre-roll's bytes, which a damaged
    // stretch between two good records would otherwise cost.
    // The pre-roll begins at or before the frame: one near enough ahead
    // of the parser is read on to without looking back for it.
    if (!walk.searched || expected > p->streamPosition + kPreRollBytes * 8) {
        const uint64_t preRoll = PreRollStart(table, index) * 8;
        if (walk.searched ? preRoll > p->streamPosition + kPreRollBytes * 8 : preRoll != p->streamPosition)
            Reseek(p, &input, preRoll / 8);
    }
    walk.searched = true;
    // The run's first record may itself be the damaged one, and its bound
    // would then hold back every frame before it.
    if (p->rangeFrom > expected)
        SetRunBounds(p, expected, p->rangeTo);
    return ParseUpTo(p, input, table, index, walk);
}

// The header as the search reads it (DecodeHeaderWord); the side
// information's granule entries have a fixed width (59 bits, 63 in the
// low-sampling-frequency syntax), part2_3_length first and global_gain
// 21 bits in.
bool GlanceFrame(const uint8_t* bytes, uint64_t available, FrameGlance& g)
{
    if (available < 4)
        return false;
    // BitsAt takes four bytes at a time, up to three past the last bit it
    // wants, and the head is at most 4 + 2 + 32 bytes. Near the end of the
    // bytes at hand it reads a zero-padded copy of them instead.
    uint8_t padded[40 + 4] = {};
    const uint8_t* frame = bytes;
    if (available < sizeof padded) {
        std::memcpy(padded, bytes, static_cast<size_t>(available));
        frame = padded;
    }
    const uint32_t w = BitsAt(frame, 0, 16) << 16 | BitsAt(frame, 16, 16);
    FrameHeader& h = g.header;
    h = FrameHeader{};
    DecodeHeaderWord(w, h);
    h.version_code = VersionCode(h.not_mpeg25, h.ID);
    if (h.syncword != 0x7FF || h.layer != LAYER_III || ComputeFrameBits(h) == 0 || available < h.frame_bits / 8u)
        return false;
    h.crc_check = h.protection_bit == 0 ? static_cast<uint16_t>(BitsAt(frame, 32, 16)) : 0;
    g.bytes = h.frame_bits / 8u;
    g.headBytes = (h.header_bits + SideInfoBits(h)) / 8u;
    const unsigned channels = ChannelCount(h);
    uint32_t at = h.header_bits;
    g.mainDataBegin = static_cast<uint16_t>(BitsAt(frame, at, MainDataBeginBits(h)));
    at += MainDataBeginBits(h) + PrivateBitsWidth(h) + (h.ID == 1 ? 4u * channels : 0u);
    const unsigned entryBits = h.ID == 1 ? 59 : 63;
    uint32_t granuleBits = 0;
    g.level = 0;
    for (unsigned k = 0; k < GranuleCount(h) * channels; ++k, at += entryBits) {
        const uint32_t part23 = BitsAt(frame, at, 12);
        granuleBits += part23;
        // As FrameLevel: a granule without data has no level.
        if (part23 > 0)
            g.level = std::max(g.level, static_cast<uint16_t>(BitsAt(frame, at + 21, 8)));
    }
    // The parser sums part2_3_length in 16 bits; four entries never overflow.
    g.dataBytes = (granuleBits + 7) / 8;
    return true;
}

bool RegainFrame(uint8_t* frame, FrameGlance& g, uint16_t target)
{
    const FrameHeader& h = g.header;
    if (target == g.level || g.level == 0)
        return false;
    const unsigned channels = ChannelCount(h);
    const unsigned entryBits = h.ID == 1 ? 59 : 63;
    uint32_t at = h.header_bits + MainDataBeginBits(h) + PrivateBitsWidth(h) + (h.ID == 1 ? 4u * channels : 0u);
    LinearBitCursor c;
    Init(c, frame, frame + g.headBytes);
    uint32_t cursorAt = 0;
    uint16_t level = 0;
    for (unsigned k = 0; k < GranuleCount(h) * channels; ++k, at += entryBits) {
        if (BitsAt(frame, at, 12) == 0)
            continue;
        const auto gain = static_cast<uint16_t>(BitsAt(frame, at + 21, 8));
        const auto moved = static_cast<uint16_t>(target < g.level ? std::max(gain - (g.level - target), 0)
                                                                  : std::min(gain + (target - g.level), 255));
        SkipBits(c, at + 21 - cursorAt);
        WriteBits(c, moved, 8);
        cursorAt = at + 29;
        level = std::max(level, moved);
    }
    LinearBitCursor crc;
    Init(crc, frame, frame + g.headBytes);
    RewriteCrc(crc, h);
    g.level = level;
    return true;
}

bool GlanceMatchesRecord(const FrameGlance& g, const CFrameTable& table, uint32_t index)
{
    return MatchesRecord(g.header, g.level, table, table.Record(index));
}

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
