/*
 * Changes Layer III frames at bit level, without touching their main data. Gains are first shifted
 * or cleared in a SideInfo held in memory, then put into the frame bytes, either gain by gain or
 * as a complete header and side information. The CRC comes last, because it is computed from the
 * bytes already in the frame and the gains are among them. Cursors are passed by value, so a
 * caller's cursor stays at the frame start and can serve for both steps.
 */
#include "FrameRewrite.h"

bool ApplyFrameLevel(const FrameHeader& h, SideInfo& side, uint16_t target)
{
    const uint16_t level = FrameLevel(h, side);
    // A frame of level 0 codes nothing that a gain could change.
    if (target == level || level == 0)
        return false;
    for (unsigned gr = 0; gr < GranuleCount(h); ++gr) {
        for (unsigned ch = 0; ch < ChannelCount(h); ++ch) {
            if (side.gr[gr][ch].part2_3_length == 0)
                continue;
            uint16_t& g = side.gr[gr][ch].global_gain;
            // The two directions are separate because the fields are unsigned. With level 180 and
            // target 170, a gain of 150 becomes 140 and a gain of 6 stops at 0 instead of
            // wrapping.
            if (target < level) {
                const uint16_t d = static_cast<uint16_t>(level - target);
                g = g > d ? static_cast<uint16_t>(g - d) : 0;
            } else {
                const uint16_t d = static_cast<uint16_t>(target - level);
                g = static_cast<uint16_t>(g + d > 255 ? 255 : g + d);
            }
        }
    }
    return true;
}

// Per granule and channel (ISO/IEC 11172-3 2.4.1.7): part2_3_length and
// big_values (21 bits), global_gain (8), scalefac_compress (4, or 9 in the
// low-sampling-frequency syntax), window_switching_flag (1), 22 bits of
// either block kind, preflag (MPEG-1 only), scalefac_scale and
// count1table_select (2).
template <typename Cursor>
static void RewriteGainsT(Cursor c, const FrameHeader& h, const SideInfo& side)
{
    SkipBits(c, h.header_bits + MainDataBeginBits(h) + PrivateBitsWidth(h));
    if (h.ID == 1)
        SkipBits(c, 4u * ChannelCount(h));
    for (unsigned gr = 0; gr < GranuleCount(h); ++gr) {
        for (unsigned ch = 0; ch < ChannelCount(h); ++ch) {
            SkipBits(c, 21);
            WriteBits(c, side.gr[gr][ch].global_gain, 8);
            SkipBits(c, h.ID == 1 ? 4 : 9);
            // Together with the gain this makes 59 bits for MPEG-1 and 63 otherwise. MPEG-1
            // stereo: 9 + 3 + 8 + 4 * 59 = 256, the full side information.
            SkipBits(c, 1 + 22 + (h.ID == 1 ? 1 : 0) + 2);
        }
    }
}

void RewriteGains(BitCursor c, const FrameHeader& h, const SideInfo& side) { RewriteGainsT(c, h, side); }
void RewriteGains(LinearBitCursor c, const FrameHeader& h, const SideInfo& side) { RewriteGainsT(c, h, side); }

// The CRC covers header bits 16..31 and the side information.
template <typename Cursor>
static void RewriteCrcT(Cursor c, const FrameHeader& h)
{
    if (h.protection_bit != 0)
        return;
    SkipBits(c, 16);
    uint16_t crc = Crc16(c, 0xFFFF, 16);
    // Keeps the place of the CRC word while `c` steps over it, as the stored value is not part of
    // its own sum.
    Cursor word = c;
    SkipBits(c, 16);
    crc = Crc16(c, crc, SideInfoBits(h));
    WriteBits(word, crc, 16);
}

void RewriteCrc(BitCursor c, const FrameHeader& h) { RewriteCrcT(c, h); }
void RewriteCrc(LinearBitCursor c, const FrameHeader& h) { RewriteCrcT(c, h); }

void SilenceSideInfo(const FrameHeader& h, SideInfo& side)
{
    side.main_data_begin = 0;
    for (unsigned gr = 0; gr < GranuleCount(h); ++gr) {
        for (unsigned ch = 0; ch < ChannelCount(h); ++ch) {
            GranuleInfo& g = side.gr[gr][ch];
            g.part2_3_length = 0;
            g.global_gain = 0;
            g.scalefac_compress = 0;
        }
    }
}

void WriteHeaderAndSideInfo(uint8_t* frame, FrameHeader h, SideInfo side)
{
    LinearBitCursor c;
    // The end must cover the CRC word too, since WriteBits drops bits beyond it.
    Init(c, frame, frame + h.header_bits / 8 + SideInfoBits(h) / 8);
    SyntaxItem headerSyntax[kHeaderItems];
    BuildHeaderSyntax(headerSyntax, h);
    WriteSyntax(c, headerSyntax, 0, kHeaderItems);
    WriteBits(c, side.main_data_begin, MainDataBeginBits(h));
    WriteBits(c, side.private_bits, PrivateBitsWidth(h));
    if (h.ID == 1)
        for (unsigned ch = 0; ch < ChannelCount(h); ++ch)
            for (unsigned band = 0; band < 4; ++band)
                WriteBits(c, side.scfsi[ch][band], 1);
    // Declared outside the loops because table conditions are pointers to 16-bit values, read only
    // when WriteSyntax runs.
    const uint16_t lsf = h.ID == 0 ? 1 : 0;
    SyntaxItem granuleSyntax[kGranuleItems];
    for (unsigned gr = 0; gr < GranuleCount(h); ++gr) {
        for (unsigned ch = 0; ch < ChannelCount(h); ++ch) {
            BuildGranuleSyntax(granuleSyntax, side.gr[gr][ch], &lsf);
            WriteSyntax(c, granuleSyntax, 0, kGranuleItems);
        }
    }
}
