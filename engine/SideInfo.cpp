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

// The granule syntax above, written out: every frame of a scan passes
// through here, and the table's generality costs more than the reading. One
// granule part is at most 63 bits: two 64-bit loads cover it, and the fields
// are cut out of them. Absent fields keep their values, as with the table.
namespace {

class CGranuleBits {
public:
    explicit CGranuleBits(LinearBitCursor& c) : m_c(c) { Load(); }
    ~CGranuleBits() { SkipBits(m_c, m_used); }
    uint16_t Take(unsigned n)
    {
        if (m_left < n) {
            SkipBits(m_c, m_used);
            m_used = 0;
            Load();
        }
        const auto v = static_cast<uint16_t>(m_word >> (64u - n));
        m_word <<= n;
        m_left -= n;
        m_used += n;
        return v;
    }

private:
    void Load()
    {
        // 57 to 64 bits of the current position, whatever its bit offset.
        const uint32_t byte = m_c.bit / 8u;
        uint64_t word;
        if (m_c.pointer + byte + 8 <= m_c.end) {
            __builtin_memcpy(&word, m_c.pointer + byte, sizeof word);
            word = __builtin_bswap64(word);
        } else {
            word = LoadTail64(m_c, byte);
        }
        m_word = word << (m_c.bit % 8u);
        m_left = 64u - m_c.bit % 8u;
    }

    LinearBitCursor& m_c;
    uint64_t m_word = 0;
    unsigned m_left = 0;
    unsigned m_used = 0;
};

} // namespace

static void ReadGranule(LinearBitCursor& c, GranuleInfo& g, uint16_t lsf)
{
    CGranuleBits b(c);
    g.part2_3_length = b.Take(12);
    g.big_values = b.Take(9);
    g.global_gain = b.Take(8);
    g.scalefac_compress = b.Take(lsf ? 9 : 4);
    g.window_switching_flag = b.Take(1);
    if (g.window_switching_flag) {
        g.block_type = b.Take(2);
        g.mixed_block_flag = b.Take(1);
        g.table_select[0] = b.Take(5);
        g.table_select[1] = b.Take(5);
        for (uint16_t& gain : g.subblock_gain)
            gain = b.Take(3);
    } else {
        for (uint16_t& table : g.table_select)
            table = b.Take(5);
        g.region0_count = b.Take(4);
        g.region1_count = b.Take(3);
    }
    if (!lsf)
        g.preflag = b.Take(1);
    g.scalefac_scale = b.Take(1);
    g.count1table_select = b.Take(1);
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
        for (unsigned ch = 0; ch < channels; ++ch) {
            const uint16_t bands = ReadBits(c, 4);
            for (unsigned band = 0; band < 4; ++band)
                s.scfsi[ch][band] = bands >> (3 - band) & 1;
        }
    }
    uint16_t granuleBits = 0;
    for (unsigned gr = 0; gr < granules; ++gr) {
        for (unsigned ch = 0; ch < channels; ++ch) {
            ReadGranule(c, s.gr[gr][ch], p->lsf);
            granuleBits = static_cast<uint16_t>(granuleBits + s.gr[gr][ch].part2_3_length);
        }
    }
    p->sideInfoEnd = c.count;
    p->mainDataBits = static_cast<uint16_t>(h.frame_bits - c.count);
    p->granuleBits = granuleBits;
    return PARSE_FRAME_READY;
}

// Every granule part has the same width whatever its window switching (22
// bits either way between scalefac_compress and preflag), so the places of
// global_gain, 21 bits into each part, follow from the header alone.
uint16_t FirstGlobalGainBit(const FrameHeader& h)
{
    const unsigned scfsiBits = h.ID == 1 ? 4 * ChannelCount(h) : 0;
    return static_cast<uint16_t>(h.header_bits + MainDataBeginBits(h) + PrivateBitsWidth(h) + scfsiBits + 21);
}
