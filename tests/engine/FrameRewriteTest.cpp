// Gain and CRC rewriting and the repacker's layout rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FrameRewrite.h"
#include "MusicCrc.h"
#include "Repacker.h"
#include "XingHeader.h"
#include "TestUtil.h"

namespace {

FrameHeader Mpeg1Stereo()
{
    FrameHeader h{};
    h.syncword = 0x7FF;
    h.not_mpeg25 = 1;
    h.ID = 1;
    h.layer = LAYER_III;
    h.protection_bit = 1;
    h.bitrate_index = 9;
    h.mode = 1;
    h.header_bits = 32;
    ComputeFrameBits(h);
    return h;
}

// A frame's level is the largest gain of the granules that carry data; only
// their gains move, and a frame without data is never rewritten.
TEST(FrameRewrite, ApplyFrameLevelShiftsAndClamps)
{
    constexpr uint16_t kData = 300;  // part2_3_length of a granule with data
    struct Case {
        const char* what;
        uint16_t part23[4];
        uint16_t gains[4];
        uint16_t level;  // FrameLevel before the change
        uint16_t target;
        bool changed;
        uint16_t expected[4];
    } cases[] = {
        {"down", {kData, kData, kData, kData}, {200, 180, 150, 10}, 200, 190, true, {190, 170, 140, 0}},
        {"up, clamped at 255", {kData, kData, kData, kData}, {200, 180, 150, 60}, 200, 250, true, {250, 230, 200, 110}},
        {"up past 255", {kData, kData, kData, kData}, {200, 250, 150, 60}, 250, 255, true, {205, 255, 155, 65}},
        {"silent: all below the shift", {kData, kData, kData, kData}, {20, 10, 5, 0}, 20, 0, true, {0, 0, 0, 0}},
        {"equal: unchanged", {kData, kData, kData, kData}, {200, 180, 150, 60}, 200, 200, false, {200, 180, 150, 60}},
        // Encoders write 210 into granules without data (digital silence,
        // the empty side channel of mono material in joint stereo).
        {"empty granules: no level, gains kept", {0, kData, 0, kData}, {210, 150, 210, 120}, 150, 100, true,
         {210, 100, 210, 70}},
        {"no data: level 0, never rewritten", {0, 0, 0, 0}, {210, 210, 210, 210}, 0, 100, false, {210, 210, 210, 210}},
        {"no data, target 0: unchanged", {0, 0, 0, 0}, {210, 210, 210, 210}, 0, 0, false, {210, 210, 210, 210}},
    };
    const FrameHeader h = Mpeg1Stereo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SideInfo side{};
        for (int i = 0; i < 4; ++i) {
            side.gr[i / 2][i % 2].part2_3_length = c.part23[i];
            side.gr[i / 2][i % 2].global_gain = c.gains[i];
        }
        EXPECT_EQ(FrameLevel(h, side), c.level);
        EXPECT_EQ(ApplyFrameLevel(h, side, c.target), c.changed);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(side.gr[i / 2][i % 2].global_gain, c.expected[i]) << i;
        if (c.changed) {
            EXPECT_EQ(FrameLevel(h, side), c.target);
        }
    }
}

// Rewrites the gains of every frame of a fixture in its own bytes and reads
// them back; only the gain bits may change, and protected frames keep a
// valid CRC.
TEST(FrameRewrite, GainsAndCrcRewrittenInPlace)
{
    for (const char* name : {"mpeg1-l3-44100-joint-128k-crc.mp3", "mpeg2-l3-22050-joint-64k.mp3",
                             "mpeg25-l3-8000-mono-8k.mp3"}) {
        SCOPED_TRACE(name);
        auto bytes = ReadBytes(FixturePath(name));
        const auto original = bytes;
        const auto frames = Walk(bytes);
        size_t changedBits = 0, expectedBits = 0;
        for (const WalkedFrame& f : frames) {
            SideInfo side = f.side;
            const uint16_t level = FrameLevel(f.header, side);
            if (!ApplyFrameLevel(f.header, side, level > 40 ? level - 40 : level + 40))
                continue;
            uint8_t* frame = bytes.data() + f.position / 8;
            LinearBitCursor c;
            Init(c, frame, frame + f.header.frame_bits / 8);
            RewriteGains(c, f.header, side);
            RewriteCrc(c, f.header);
            for (unsigned gr = 0; gr < GranuleCount(f.header); ++gr)
                for (unsigned ch = 0; ch < ChannelCount(f.header); ++ch)
                    expectedBits += __builtin_popcount(f.side.gr[gr][ch].global_gain ^ side.gr[gr][ch].global_gain);
        }
        const auto rewritten = Walk(bytes);
        ASSERT_EQ(rewritten.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            SideInfo side = frames[i].side;
            const uint16_t level = FrameLevel(frames[i].header, side);
            ApplyFrameLevel(frames[i].header, side, level > 40 ? level - 40 : level + 40);
            EXPECT_TRUE(SameUsedSideInfo(frames[i].header, rewritten[i].side, side)) << i;
            if (frames[i].header.protection_bit == 0) {
                LinearBitCursor c;
                uint8_t* frame = bytes.data() + rewritten[i].position / 8;
                Init(c, frame, frame + 64);
                SkipBits(c, 16);
                uint16_t crc = Crc16(c, 0xFFFF, 16);
                SkipBits(c, 16);
                crc = Crc16(c, crc, SideInfoBits(frames[i].header));
                EXPECT_EQ(crc, rewritten[i].header.crc_check) << i;
            }
        }
        for (size_t i = 0; i < bytes.size(); ++i)
            changedBits += __builtin_popcount(bytes[i] ^ original[i]);
        if (frames[0].header.protection_bit == 1) {
            EXPECT_EQ(changedBits, expectedBits) << "only the gain bits change";
        }
        EXPECT_GT(expectedBits, 0u);
    }
}

// A tiny MPEG-1 frame stream fed to the repacker by hand.
struct Collected {
    std::vector<RepackedFrame> frames;
    std::vector<std::vector<uint8_t>> bytes;
};

// The frame's header and side information are written into `frame` (the
// repacker copies them at once, so one buffer serves every call).
RepackInput Input(std::vector<uint8_t>& frame, const FrameHeader& h, uint16_t mdb, const uint8_t* data,
                  uint32_t dataBytes, uint32_t tag)
{
    SideInfo side{};
    side.main_data_begin = mdb;
    // part2_3_length of the four granule/channel parts add up to the data.
    const uint32_t bits = dataBytes * 8;
    for (int i = 0; i < 4; ++i)
        side.gr[i / 2][i % 2].part2_3_length = static_cast<uint16_t>(bits / 4 + (i == 3 ? bits % 4 : 0));
    side.gr[0][0].global_gain = 150;
    WriteHeaderAndSideInfo(frame.data(), h, side);
    return RepackInput{frame.data(), h, side, 32 + 256, data, dataBytes, 0, false, -1, tag};
}

// Main data as a decoder finds it: frame i's bytes start main_data_begin
// bytes before its slot in the stream of slots (headers and side
// information of 36 bytes left out).
std::vector<uint8_t> SlotStream(const std::vector<uint8_t>& stream, const std::vector<WalkedFrame>& walked,
                                std::vector<size_t>& slotStart)
{
    std::vector<uint8_t> slots;
    for (const WalkedFrame& f : walked) {
        slotStart.push_back(slots.size());
        const size_t at = f.position / 8 + 36;
        slots.insert(slots.end(), stream.begin() + static_cast<long>(at),
                     stream.begin() + static_cast<long>(f.position / 8 + f.header.frame_bits / 8));
    }
    return slots;
}

// Repackers made in the scope lay every frame's data at the earliest place.
struct EarliestLayout {
    EarliestLayout() { SetConvergingLayout(false); }
    ~EarliestLayout() { SetConvergingLayout(true); }
};

TEST(Repacker, PlacesDataEarlyStepsUpAndSilencesOnlyWhatIsMissing)
{
    const EarliestLayout earliest;
    const FrameHeader h = Mpeg1Stereo();  // 417-byte frames, 381-byte slots
    std::vector<uint8_t> frame(417, 0);
    std::vector<uint8_t> data(1400);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 13 + 1);
    Collected out;
    CRepacker repacker([&](const RepackedFrame& f) {
        out.frames.push_back(f);
        out.bytes.emplace_back(f.bytes, f.bytes + f.length);
        return true;
    });
    // 1: 100 bytes, fits its own slot.
    ASSERT_TRUE(repacker.AddFrame(Input(frame, h, 0, data.data(), 100, 1)));
    // 2: source main_data_begin 0, but the free room behind frame 1's data
    // takes all of it: it moves there whole.
    ASSERT_TRUE(repacker.AddFrame(Input(frame, h, 0, data.data() + 100, 200, 2)));
    // 3: more than slot + room: one bit rate step up.
    ASSERT_TRUE(repacker.AddFrame(Input(frame, h, 0, data.data() + 300, 900, 3)));
    // 4: data the source did not hold: silent.
    ASSERT_TRUE(repacker.AddFrame(Input(frame, h, 100, nullptr, 50, 4)));
    ASSERT_TRUE(repacker.Finish());
    ASSERT_EQ(out.frames.size(), 4u);
    EXPECT_EQ(repacker.SteppedFrames(), 1u);
    EXPECT_EQ(repacker.SilencedFrames(), 1u);

    // Read the output back as a stream and check every frame's data.
    std::vector<uint8_t> stream;
    for (const auto& b : out.bytes)
        stream.insert(stream.end(), b.begin(), b.end());
    const auto walked = Walk(stream);
    ASSERT_EQ(walked.size(), 4u);
    EXPECT_EQ(walked[1].side.main_data_begin, 381 - 100) << "frame 2 starts right behind frame 1's data";
    EXPECT_GT(walked[2].header.bitrate_index, h.bitrate_index);
    EXPECT_TRUE(out.frames[2].stepped);
    EXPECT_TRUE(out.frames[3].silenced);
    EXPECT_EQ(walked[3].side.gr[0][0].part2_3_length, 0);
    std::vector<size_t> slotStart;
    const std::vector<uint8_t> slots = SlotStream(stream, walked, slotStart);
    const size_t offsets[3] = {0, 100, 300}, lengths[3] = {100, 200, 900};
    for (size_t i = 0; i < 3; ++i) {
        const size_t start = slotStart[i] - walked[i].side.main_data_begin;
        ASSERT_LE(start + lengths[i], slotStart[i] + walked[i].header.frame_bits / 8 - 36) << "frame " << i << " truncated";
        EXPECT_TRUE(std::equal(data.begin() + static_cast<long>(offsets[i]),
                               data.begin() + static_cast<long>(offsets[i] + lengths[i]),
                               slots.begin() + static_cast<long>(start)))
            << "frame " << i;
    }
}

// A first frame that codes nothing lends its slot to the frames behind it,
// but a reader looks for a header frame's tag there: data that would spell
// one moves behind the tag's place.
TEST(Repacker, DataNeverSpellsATagInTheFirstFrame)
{
    const EarliestLayout earliest;
    const FrameHeader h = Mpeg1Stereo();
    std::vector<uint8_t> frame(417, 0);
    for (const char* name : {"Xing", "Info", "VBRI"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> data(300, 0x5A);
        std::memcpy(data.data(), name, 4);
        Collected out;
        CRepacker repacker([&](const RepackedFrame& f) {
            out.frames.push_back(f);
            out.bytes.emplace_back(f.bytes, f.bytes + f.length);
            return true;
        });
        // Frame 1's data is not in the source: it becomes silent.
        ASSERT_TRUE(repacker.AddFrame(Input(frame, h, 100, nullptr, 50, 1)));
        ASSERT_TRUE(repacker.AddFrame(Input(frame, h, 0, data.data(), 300, 2)));
        ASSERT_TRUE(repacker.Finish());
        ASSERT_EQ(out.bytes.size(), 2u);
        EXPECT_TRUE(out.frames[0].silenced);
        EXPECT_FALSE(IsHeaderFrame(out.bytes[0].data(), 417, h, 0));
        // Frame 2's data still starts in frame 1's slot, whole.
        std::vector<uint8_t> stream = out.bytes[0];
        stream.insert(stream.end(), out.bytes[1].begin(), out.bytes[1].end());
        const auto walked = Walk(stream);
        ASSERT_EQ(walked.size(), 2u);
        const uint32_t mdb = walked[1].side.main_data_begin;
        EXPECT_EQ(mdb, 381u - 4u);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), stream.begin() + 417 - mdb));
    }
}

// Data goes back where it stood in the source wherever the output's data so
// far ends at or before that place; elsewhere at the earliest place. A frame
// without data reaches back to the end of the data before it, so that a
// decoder keeps every byte the next frame may read.
TEST(Repacker, ConvergingLayoutTakesTheSourcesPlaceWhereItCan)
{
    const FrameHeader h = Mpeg1Stereo();  // 381-byte slots; slot k starts at 381 k
    struct Step {
        uint16_t sourceBegin;
        uint32_t dataBytes;
        uint16_t writtenBegin;
    };
    const Step steps[] = {
        {0, 100, 0},      // data 0..100
        {0, 200, 0},      // its own place (381), not the earliest (100)
        {100, 150, 100},  // 662, behind the data end 581
        {300, 350, 300},  // 843
        {400, 50, 331},   // 1124 lies before the data end 1193: the earliest place
        {7, 0, 7},        // no data: a decoder holds from 1898 on
        {20, 60, 20},     // 2266
        {0, 0, 0},        // no data, and nothing held: 2667
        {400, 40, 381},   // 2648 lies before what is held (2667 on): there
    };
    std::vector<uint8_t> frame(417, 0);
    std::vector<uint8_t> data(1200);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + 3);
    Collected out;
    CRepacker repacker([&](const RepackedFrame& f) {
        out.bytes.emplace_back(f.bytes, f.bytes + f.length);
        return true;
    });
    uint32_t offset = 0;
    for (uint32_t k = 0; k < std::size(steps); ++k) {
        ASSERT_TRUE(repacker.AddFrame(Input(frame, h, steps[k].sourceBegin, data.data() + offset, steps[k].dataBytes, k)));
        offset += steps[k].dataBytes;
    }
    ASSERT_TRUE(repacker.Finish());
    EXPECT_EQ(repacker.SteppedFrames() + repacker.SilencedFrames(), 0u);
    std::vector<uint8_t> stream;
    for (const auto& b : out.bytes)
        stream.insert(stream.end(), b.begin(), b.end());
    const auto walked = Walk(stream);
    ASSERT_EQ(walked.size(), std::size(steps));
    std::vector<size_t> slotStart;
    const std::vector<uint8_t> slots = SlotStream(stream, walked, slotStart);
    offset = 0;
    for (size_t k = 0; k < walked.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        EXPECT_EQ(walked[k].header.bitrate_index, h.bitrate_index);
        EXPECT_EQ(walked[k].side.main_data_begin, steps[k].writtenBegin);
        const size_t start = slotStart[k] - walked[k].side.main_data_begin;
        const auto from = data.begin() + static_cast<long>(offset);
        EXPECT_TRUE(std::equal(from, from + steps[k].dataBytes, slots.begin() + static_cast<long>(start)));
        offset += steps[k].dataBytes;
    }
}

} // namespace

// The music CRC of the encoder extension is CRC-16/ARC (reflected 0x8005,
// start 0): the catalogue's check value, and a bit-by-bit register against
// the table-driven lanes for every length around their block sizes, from
// several start values (a stream is summed frame by frame).
TEST(LameCrc, IsCrc16ArcForEveryLengthAndStart)
{
    const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(LameCrc16(check, sizeof check), 0xBB3D);

    const auto bitwise = [](const uint8_t* p, uint32_t n, uint16_t crc) {
        for (uint32_t i = 0; i < n; ++i) {
            crc ^= p[i];
            for (int k = 0; k < 8; ++k)
                crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
        return crc;
    };
    std::vector<uint8_t> bytes(1200);
    uint32_t noise = 99;
    for (uint8_t& b : bytes) {
        noise = noise * 1103515245u + 12345u;
        b = static_cast<uint8_t>(noise >> 16);
    }
    for (const uint16_t start : {0x0000, 0xFFFF, 0x1234})
        for (uint32_t n = 0; n <= bytes.size(); ++n)
            ASSERT_EQ(LameCrc16(bytes.data(), n, start), bitwise(bytes.data(), n, start)) << n << " bytes";
}

// A stream's music CRC summed as a save hands its bytes over, in pieces of
// every size: the front where the bytes lie, the rest on the summing
// thread, for streams shorter and longer than the front.
TEST(LameCrc, MusicCrcOfAStreamIsTheCrcOfItsBytes)
{
    std::vector<uint8_t> bytes(20u << 20);
    uint32_t noise = 7;
    for (uint8_t& b : bytes) {
        noise = noise * 1103515245u + 12345u;
        b = static_cast<uint8_t>(noise >> 16);
    }
    for (const size_t length : {size_t{0}, size_t{4000}, size_t{16} << 20, (size_t{16} << 20) + 1, bytes.size()}) {
        SCOPED_TRACE(std::to_string(length) + " bytes");
        CMusicCrc crc;
        for (size_t at = 0, step = 1; at < length; at += step, step = step * 7 % 9001 + 1)
            crc.Add(bytes.data() + at, static_cast<uint32_t>(std::min(step, length - at)));
        EXPECT_EQ(crc.Value(), LameCrc16(bytes.data(), static_cast<uint32_t>(length)));
    }
}
