// The frame header and Layer III side-information syntax, read through
// tables so that one routine reads (and rewrites) any of it.
#include <cstring>

#include "MpegParser.h"

namespace {

SyntaxItem Item(uint8_t bits, uint8_t count, const uint16_t* condition, uint8_t sense, uint16_t* destination)
{
    return SyntaxItem{bits, count, condition, sense, destination};
}

SyntaxItem Always(uint8_t bits, uint16_t* destination)
{
    return Item(bits, 1, &kAlwaysPresent, 0, destination);
}

} // namespace

// Frame header, read at the first bit of the sync pattern:
//
//   AAAAAAAA AAABCDDE FFFFGGHI JJKKLMNN [QQQQQQQQ QQQQQQQQ]
//   A sync  B not_mpeg25  C ID  D layer  E protection_bit  F bitrate_index
//   G sampling_frequency  H padding  I private  J mode  K mode_extension
//   L copyright  M original_home  N emphasis  Q crc_check (protection_bit 0)
void BuildHeaderSyntax(MpegParser* p)
{
    BuildHeaderSyntax(p->headerSyntax, p->header);
}

void BuildHeaderSyntax(SyntaxItem* t, FrameHeader& h)
{
    t[0] = Always(11, &h.syncword);
    t[1] = Always(1, &h.not_mpeg25);
    t[2] = Always(1, &h.ID);
    t[3] = Always(2, &h.layer);
    t[4] = Always(1, &h.protection_bit);
    t[5] = Always(4, &h.bitrate_index);
    t[6] = Always(2, &h.sampling_frequency);
    t[7] = Always(1, &h.padding_bit);
    t[8] = Always(1, &h.private_bit);
    t[9] = Always(2, &h.mode);
    t[10] = Always(2, &h.mode_extension);
    t[11] = Always(1, &h.copyright);
    t[12] = Always(1, &h.original_home);
    t[13] = Always(2, &h.emphasis);
    t[14] = Item(16, 1, &h.protection_bit, 1, &h.crc_check);
}

// One channel of one granule (ISO/IEC 11172-3 2.4.1.7, with the 13818-3
// low-sampling-frequency widths when LSF is 1).
void BuildGranuleSyntax(MpegParser* p, unsigned granule, unsigned channel)
{
    BuildGranuleSyntax(p->granuleSyntax, p->side.gr[granule][channel], &p->lsf);
}

void BuildGranuleSyntax(SyntaxItem* t, GranuleInfo& g, const uint16_t* lsf)
{
    const uint16_t* ws = &g.window_switching_flag;
    t[0] = Always(12, &g.part2_3_length);
    t[1] = Always(9, &g.big_values);
    t[2] = Always(8, &g.global_gain);
    t[3] = Item(4, 1, lsf, 1, &g.scalefac_compress);
    t[4] = Item(9, 1, lsf, 0, &g.scalefac_compress);
    t[5] = Always(1, &g.window_switching_flag);
    t[6] = Item(2, 1, ws, 0, &g.block_type);
    t[7] = Item(1, 1, ws, 0, &g.mixed_block_flag);
    t[8] = Item(5, 2, ws, 0, g.table_select);
    t[9] = Item(3, 3, ws, 0, g.subblock_gain);
    t[10] = Item(5, 3, ws, 1, g.table_select);
    t[11] = Item(4, 1, ws, 1, &g.region0_count);
    t[12] = Item(3, 1, ws, 1, &g.region1_count);
    t[13] = Item(1, 1, lsf, 1, &g.preflag);
    t[14] = Always(1, &g.scalefac_scale);
    t[15] = Always(1, &g.count1table_select);
}

int ParseSideInfo(MpegParser* p)
{
    const FrameHeader& h = p->header;
    p->lsf = h.ID == 0 ? 1 : 0;

    // The frame's bytes, copied out when they run past the ring's end.
    const uint32_t span = h.frame_bits / 8u + 1;
    uint8_t* bytes = p->frameStart;
    uint8_t* ringLast = p->cursor.last;
    if (bytes + span - 1 > ringLast) {
        const auto head = static_cast<uint32_t>(ringLast - bytes + 1);
        std::memcpy(p->scratch, bytes, head);
        std::memcpy(p->scratch + head, p->cursor.first, span - head);
        bytes = p->scratch;
    }
    p->frameBytes = bytes;

    LinearBitCursor& c = p->linear;
    Init(c, bytes, bytes + span);
    SkipBits(c, 8u - p->cursor.bitsLeft);  // the frame may start mid-byte
    c.count = 0;
    SkipBits(c, h.header_bits);

    SideInfo& s = p->side;
    s.main_data_begin = ReadBits(c, MainDataBeginBits(h));
    s.private_bits = ReadBits(c, PrivateBitsWidth(h));
    const unsigned channels = ChannelCount(h);
    const unsigned granules = GranuleCount(h);
    if (h.ID == 1) {
        for (unsigned ch = 0; ch < channels; ++ch)
            for (unsigned band = 0; band < 4; ++band)
                s.scfsi[ch][band] = static_cast<uint16_t>(ReadBit(c));
    }
    uint16_t granuleBits = 0;
    for (unsigned gr = 0; gr < granules; ++gr) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            BuildGranuleSyntax(p, gr, ch);
            ReadSyntax(c, p->granuleSyntax, 0, kGranuleItems);
            granuleBits = static_cast<uint16_t>(granuleBits + s.gr[gr][ch].part2_3_length);
        }
    }
    p->sideInfoEnd = c.count;
    p->mainDataBits = static_cast<uint16_t>(h.frame_bits - c.count);
    p->granuleBits = granuleBits;
    return PARSE_FRAME_READY;
}

uint16_t FrameLevel(const FrameHeader& h, const SideInfo& s)
{
    uint16_t level = 0;
    for (unsigned gr = 0; gr < GranuleCount(h); ++gr)
        for (unsigned ch = 0; ch < ChannelCount(h); ++ch)
            if (s.gr[gr][ch].global_gain > level)
                level = s.gr[gr][ch].global_gain;
    return level;
}
