// Layer III side information checked against a small reader written here
// from ISO/IEC 11172-3 2.4.1.7 and ISO/IEC 13818-3 2.4.1.7, independent of
// the parser's cursors and syntax tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "TestUtil.h"

namespace {

// Reads each frame's side information twice, once with the plain bit reader here and once through
// the parser, and compares the fields. ReadReference starts a RefBits at a frame's first bit and
// walks header, optional CRC and side information in order, so each skipped field still has to be
// read to keep later ones aligned. The first test checks the frames Walk returns against it; the
// second drives a parser by hand and watches fields that low-rate frames lack.
struct RefBits {
    const std::vector<uint8_t>& bytes;
    uint64_t bit;
    unsigned Get(unsigned n)
    {
        unsigned v = 0;
        // Takes the most significant bit first and leaves the cursor after the last bit: Get(3) at
        // bit 6 joins the two lowest bits of byte 0 with the top bit of byte 1.
        for (unsigned i = 0; i < n; ++i, ++bit)
            v = (v << 1) | ((bytes[bit / 8] >> (7 - bit % 8)) & 1);
        return v;
    }
};

struct RefGranule {
    unsigned part2_3_length, global_gain, scalefac_compress, block_type;
};

struct RefSideInfo {
    unsigned main_data_begin;
    unsigned granules, channels;
    RefGranule gr[2][2];
};

// The position counts bits, not bytes, and must be that of a Layer III header's first bit.
RefSideInfo ReadReference(const std::vector<uint8_t>& bytes, uint64_t position)
{
    RefBits b{bytes, position};
    b.Get(12);                                 // syncword + ID bit of MPEG-2.5
    // This bit is 1 for MPEG-1 and 0 for both MPEG-2 and MPEG-2.5, which share one side
    // information layout.
    const unsigned id = b.Get(1);
    b.Get(2);
    const unsigned protection = b.Get(1);
    b.Get(8);
    const unsigned mode = b.Get(2);
    b.Get(6);
    // A protection bit of 0 means a 16-bit CRC follows the header; unskipped, it would shift every
    // later field.
    if (protection == 0)
        b.Get(16);
    RefSideInfo s{};
    s.channels = mode == 3 ? 1 : 2;
    s.granules = id ? 2 : 1;
    if (id) {
        s.main_data_begin = b.Get(9);
        // Private bits fill the side information to whole bytes: MPEG-1 stereo takes 9 + 3 + 8 + 4
        // * 59 = 256 bits, or 32 bytes.
        b.Get(s.channels == 1 ? 5 : 3);
        b.Get(4 * s.channels);                 // scfsi
    } else {
        s.main_data_begin = b.Get(8);
        b.Get(s.channels == 1 ? 1 : 2);
    }
    for (unsigned gr = 0; gr < s.granules; ++gr) {
        for (unsigned ch = 0; ch < s.channels; ++ch) {
            RefGranule& g = s.gr[gr][ch];
            g.part2_3_length = b.Get(12);
            b.Get(9);                          // big_values
            g.global_gain = b.Get(8);
            g.scalefac_compress = b.Get(id ? 4 : 9);
            // Both branches use 22 bits after the flag, so what follows stays aligned; without
            // window switching, block_type keeps its initial 0.
            if (b.Get(1)) {                    // window_switching_flag
                g.block_type = b.Get(2);
                b.Get(1 + 10 + 9);             // mixed_block_flag, table_select x2, subblock_gain x3
            } else {
                b.Get(15 + 4 + 3);             // table_select x3, region0_count, region1_count
            }
            if (id)
                b.Get(1);                      // preflag
            b.Get(2);                          // scalefac_scale, count1table_select
        }
    }
    return s;
}

TEST(SideInfo, MatchesAnIndependentReaderForEveryVersion)
{
    const char* files[] = {
        "mpeg1-l3-44100-joint-128k.mp3",      "mpeg1-l3-32000-mono-64k.mp3",
        "mpeg1-l3-44100-joint-128k-crc.mp3",  "mpeg1-l3-44100-joint-vbr.mp3",
        "mpeg2-l3-22050-joint-64k.mp3",       "mpeg2-l3-16000-mono-32k.mp3",
        "mpeg25-l3-8000-mono-8k.mp3",         "mpeg25-l3-11025-joint-32k.mp3",
    };
    for (const char* name : files) {
        SCOPED_TRACE(name);
        const auto bytes = ReadBytes(FixturePath(name));
        const auto frames = Walk(bytes, 8000);
        ASSERT_GT(frames.size(), 30u);
        unsigned nonZeroGains = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "frame " << i);
            const WalkedFrame& f = frames[i];
            const RefSideInfo ref = ReadReference(bytes, f.position);
            // The counts must agree before they serve as loop bounds, hence ASSERT.
            ASSERT_EQ(GranuleCount(f.header), ref.granules);
            ASSERT_EQ(ChannelCount(f.header), ref.channels);
            EXPECT_EQ(f.side.main_data_begin, ref.main_data_begin);
            unsigned level = 0;
            for (unsigned gr = 0; gr < ref.granules; ++gr) {
                for (unsigned ch = 0; ch < ref.channels; ++ch) {
                    const GranuleInfo& g = f.side.gr[gr][ch];
                    EXPECT_EQ(g.part2_3_length, ref.gr[gr][ch].part2_3_length);
                    EXPECT_EQ(g.global_gain, ref.gr[gr][ch].global_gain);
                    EXPECT_EQ(g.scalefac_compress, ref.gr[gr][ch].scalefac_compress);
                    // Only granules with main data count towards the level: gains 210 with length
                    // 0 and 180 with length 700 give 180.
                    if (ref.gr[gr][ch].part2_3_length > 0)
                        level = std::max(level, ref.gr[gr][ch].global_gain);
                    nonZeroGains += ref.gr[gr][ch].global_gain != 0;
                }
            }
            EXPECT_EQ(FrameLevel(f.header, f.side), level);
        }
        EXPECT_GT(nonZeroGains, 0u);
    }
}

TEST(SideInfo, LowSamplingFrequencySyntax)
{
    // MPEG-2 and MPEG-2.5: one granule, a 9-bit scalefac_compress, no preflag
    // and no scfsi. The fields a frame does not have keep their old values.
    for (const char* name : {"mpeg2-l3-24000-stereo-80k.mp3", "mpeg25-l3-11025-joint-32k.mp3"}) {
        SCOPED_TRACE(name);
        const auto bytes = ReadBytes(FixturePath(name));
        CMemoryFile file(bytes);
        MpegParser* p = CreateParser(32000);
        ASSERT_TRUE(p);
        ReadInput(p, &file);
        // None of these values fits its field's width in the stream (8, 1 and 1 bits), so a stray
        // write by the parser cannot go unnoticed.
        p->side.gr[1][0].global_gain = 0xABC;
        p->side.gr[0][1].preflag = 0x77;
        p->side.scfsi[0][2] = 0x55;
        unsigned wideCompress = 0, frames = 0;
        int r;
        // ReadInput runs only once ParseFrame has used up its input; the loop ends when there is
        // no more to read.
        while ((r = ParseFrame(p)) != PARSE_NEED_INPUT || ReadInput(p, &file)) {
            if (r != PARSE_FRAME_READY)
                continue;
            ++frames;
            EXPECT_EQ(p->lsf, 1);
            EXPECT_EQ(GranuleCount(p->header), 1);
            EXPECT_EQ(p->side.gr[1][0].global_gain, 0xABC);
            EXPECT_EQ(p->side.gr[0][1].preflag, 0x77);
            EXPECT_EQ(p->side.scfsi[0][2], 0x55);
            for (unsigned ch = 0; ch < 2; ++ch)
                wideCompress += p->side.gr[0][ch].scalefac_compress > 15;
            EXPECT_EQ(p->sideInfoEnd, p->header.header_bits + SideInfoBits(p->header));
            EXPECT_EQ(p->mainDataBits, p->header.frame_bits - p->sideInfoEnd);
        }
        EXPECT_GT(frames, 30u);
        EXPECT_GT(wideCompress, 0u) << "a 4-bit read would never exceed 15";
        FreeParser(p);
    }
}

} // namespace
