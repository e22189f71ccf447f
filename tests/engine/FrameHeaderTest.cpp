/*
 * Checks what is derived from the fields of an MPEG audio frame header: frame length, sample rate,
 * bit rate, duration, version code, side information layout and mode text. MakeHeader builds a
 * header from the fields that vary, and tables of cases run it through the functions under test.
 * Combinations without a usable length must give a length of 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "FrameHeader.h"

namespace {

// Fields not set here, frame_bits among them, stay zero from the value initialisation, so a length
// appears only once ComputeFrameBits has run.
FrameHeader MakeHeader(uint16_t notMpeg25, uint16_t id, uint16_t layer, uint16_t bitrateIndex,
                       uint16_t sf, uint16_t padding, uint16_t mode = 1)
{
    FrameHeader h{};
    h.syncword = 0x7FF;
    h.not_mpeg25 = notMpeg25;
    h.ID = id;
    h.layer = layer;
    h.protection_bit = 1;
    h.bitrate_index = bitrateIndex;
    h.sampling_frequency = sf;
    h.padding_bit = padding;
    h.mode = mode;
    return h;
}

// One header and its expected results. frameBits is in bits: at 128 kbps and 44.1 kHz, 1152
// samples give 417.96 bytes, cut to 417, hence 3336, and padding adds one 8-bit slot for 3344.
struct LengthCase {
    const char* what;
    uint16_t notMpeg25, id, layer, bitrateIndex, sf, padding;
    uint16_t frameBits;
    uint32_t rateHz;
    int kbps;
    double durationMs;
};

// Lengths worked out by hand from ISO/IEC 11172-3 / 13818-3:
// samples * bitrate / rate, rounded down to whole slots, plus padding.
const LengthCase kLengthCases[] = {
    {"MPEG-1 L3 128k 44.1k", 1, 1, LAYER_III, 9, 0, 0, 3336, 44100, 128, 1152 / 44.1},
    {"MPEG-1 L3 128k 44.1k padded", 1, 1, LAYER_III, 9, 0, 1, 3344, 44100, 128, 1152 / 44.1},
    {"MPEG-1 L3 320k 32k padded (longest)", 1, 1, LAYER_III, 14, 2, 1, 11528, 32000, 320, 36.0},
    {"MPEG-1 L3 32k 48k", 1, 1, LAYER_III, 1, 1, 0, 768, 48000, 32, 24.0},
    {"MPEG-2 L3 64k 22.05k", 1, 0, LAYER_III, 8, 0, 0, 1664, 22050, 64, 576 / 22.05},
    {"MPEG-2 L3 160k 16k", 1, 0, LAYER_III, 14, 2, 0, 5760, 16000, 160, 36.0},
    {"MPEG-2.5 L3 8k 8k", 0, 0, LAYER_III, 1, 2, 0, 576, 8000, 8, 72.0},
    {"MPEG-2.5 L3 32k 11.025k", 0, 0, LAYER_III, 4, 0, 0, 1664, 11025, 32, 576 / 11.025},
    // Layer II keeps 1152 samples in MPEG-2; the duration is still timed as
    // Layer III (576 samples).
    {"MPEG-2 L2 64k 22.05k", 1, 0, LAYER_II, 8, 0, 0, 3336, 22050, 64, 576 / 22.05},
    {"MPEG-1 L2 192k 44.1k", 1, 1, LAYER_II, 10, 0, 0, 5008, 44100, 192, 1152 / 44.1},
    {"MPEG-1 L2 384k 32k padded", 1, 1, LAYER_II, 14, 2, 1, 13832, 32000, 384, 36.0},
};

TEST(FrameHeader, LengthsRatesAndDurations)
{
    for (const LengthCase& c : kLengthCases) {
        SCOPED_TRACE(c.what);
        FrameHeader h = MakeHeader(c.notMpeg25, c.id, c.layer, c.bitrateIndex, c.sf, c.padding);
        EXPECT_EQ(ComputeFrameBits(h), c.frameBits);
        // The length is also stored in the header, not just returned.
        EXPECT_EQ(h.frame_bits, c.frameBits);
        EXPECT_EQ(SampleRateHz(h), c.rateHz);
        EXPECT_EQ(BitrateKbps(h), c.kbps);
        // Durations come from single-precision kHz values, so they differ
        // from the exact quotient in the sixth digit at most.
        EXPECT_NEAR(FrameDurationMs(h), c.durationMs, 1e-5);
    }
}

TEST(FrameHeader, LongestFrameIs1441Bytes)
{
    // 1152 samples at 320 kbps and 32 kHz take 1440 bytes exactly, and the padding slot makes
    // 1441.
    FrameHeader h = MakeHeader(1, 1, LAYER_III, 14, 2, 1);
    EXPECT_EQ(ComputeFrameBits(h) / 8, 1441);
}

TEST(FrameHeader, InvalidHeadersHaveNoLength)
{
    // The last two rows use bit rate and sampling indexes that are valid elsewhere; it is the
    // pairing of version bits, or of version and layer, that rules them out.
    struct Case {
        const char* what;
        uint16_t notMpeg25, id, layer, bitrateIndex, sf;
    } cases[] = {
        {"free format", 1, 1, LAYER_III, 0, 0},
        {"bitrate index 15", 1, 1, LAYER_III, 15, 0},
        {"sampling frequency 3", 1, 1, LAYER_III, 9, 3},
        {"reserved layer", 1, 1, LAYER_RESERVED, 9, 0},
        {"Layer I", 1, 1, LAYER_I, 9, 0},
        {"not_mpeg25 0 with ID 1", 0, 1, LAYER_III, 9, 0},
        {"MPEG-2.5 Layer II", 0, 0, LAYER_II, 14, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FrameHeader h = MakeHeader(c.notMpeg25, c.id, c.layer, c.bitrateIndex, c.sf, 0);
        EXPECT_EQ(ComputeFrameBits(h), 0);
    }
}

TEST(FrameHeader, VersionCodesAndSideInfoLayout)
{
    EXPECT_EQ(VersionCode(1, 1), VERSION_MPEG1);
    EXPECT_EQ(VersionCode(1, 0), VERSION_MPEG2);
    EXPECT_EQ(VersionCode(0, 0), VERSION_MPEG25);

    // The side information widths add up per granule and channel. MPEG-1 mono: 9 + 5 + 4 scfsi
    // bits + 2 granules of 59 = 136; stereo: 9 + 3 + 8 + 4 * 59 = 256. MPEG-2 has one granule, no
    // scfsi and 63 bits per channel: 8 + 1 + 63 = 72 for mono, 8 + 2 + 126 = 136 for two channels.
    struct Case {
        uint16_t id, mode, mdbBits, privateBits, sideBits;
    } cases[] = {
        {1, 3, 9, 5, 136}, {1, 0, 9, 3, 256}, {0, 3, 8, 1, 72}, {0, 1, 8, 2, 136},
    };
    for (const Case& c : cases) {
        FrameHeader h = MakeHeader(1, c.id, LAYER_III, 9, 0, 0, c.mode);
        EXPECT_EQ(MainDataBeginBits(h), c.mdbBits);
        EXPECT_EQ(PrivateBitsWidth(h), c.privateBits);
        EXPECT_EQ(SideInfoBits(h), c.sideBits);
        EXPECT_EQ(GranuleCount(h), c.id == 1 ? 2 : 1);
    }
}

TEST(FrameHeader, ModeTexts)
{
    EXPECT_STREQ(ModeText(0), "stereo");
    EXPECT_STREQ(ModeText(1), "joint stereo");
    EXPECT_STREQ(ModeText(2), "dual channel");
    EXPECT_STREQ(ModeText(3), "mono");
    // The mode field has two bits, so 4 is out of range and yields an empty string rather than a
    // null pointer.
    EXPECT_STREQ(ModeText(4), "");
}

} // namespace
