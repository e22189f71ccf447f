// The header search on streams built byte by byte, where a case is clearer
// than in a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TestUtil.h"

namespace {

// MPEG-1 Layer III, 128 kbit/s, 44100 Hz, joint stereo, no CRC: 417 bytes.
// An all-zero body is valid side information (nothing coded).
constexpr uint8_t kHeader128k[4] = {0xFF, 0xFB, 0x90, 0x40};
constexpr uint32_t kFrameBytes = 417;

void AppendFrames(std::vector<uint8_t>& out, int count)
{
    for (int i = 0; i < count; ++i) {
        out.insert(out.end(), kHeader128k, kHeader128k + 4);
        out.insert(out.end(), kFrameBytes - 4, 0);
    }
}

std::vector<uint64_t> Positions(const std::vector<WalkedFrame>& frames)
{
    std::vector<uint64_t> out;
    for (const WalkedFrame& f : frames)
        out.push_back(f.position);
    return out;
}

std::vector<uint64_t> Expected(uint64_t firstBit, int count)
{
    std::vector<uint64_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(firstBit + i * kFrameBytes * 8ull);
    return out;
}

TEST(HeaderSearch, WalksOverWhateverStandsInFront)
{
    std::vector<uint8_t> riff = {'R', 'I', 'F', 'F', 0x10, 0x20, 0, 0, 'W', 'A', 'V', 'E',
                                 'f', 'm', 't', ' ', 40, 0, 0, 0, 0x50, 0, 2, 0};
    std::vector<uint8_t> id3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    id3.insert(id3.end(), 20, 0);
    std::vector<uint8_t> noise;
    uint32_t x = 12345;
    for (int i = 0; i < 777; ++i) {
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<uint8_t>((x >> 16) % 0xF0));  // never 0xFF
    }
    // A 1-bit right before the first header joins its sync pattern one bit
    // early and reads as a valid Layer II header.
    noise.push_back(0x01);
    std::vector<uint8_t> ones(48, 0xFF);
    for (const auto& prefix : {riff, id3, noise, ones}) {
        std::vector<uint8_t> bytes = prefix;
        AppendFrames(bytes, 3);
        const auto frames = Walk(bytes);
        EXPECT_EQ(Positions(frames), Expected(prefix.size() * 8, 3));
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[0].consecutive, 0u) << "the first frame follows no frame";
        EXPECT_EQ(frames[2].consecutive, 2u);

        // A lone frame behind the garbage has no successor to vouch for it
        // and is still found, also when a 1-bit in front makes it read as a
        // longer frame that the file cannot complete.
        std::vector<uint8_t> lone = prefix;
        AppendFrames(lone, 1);
        EXPECT_EQ(Positions(Walk(lone)), Expected(prefix.size() * 8, 1));
    }
}

TEST(HeaderSearch, FindsFramesThatStartInsideAByte)
{
    std::vector<uint8_t> aligned;
    AppendFrames(aligned, 4);
    for (unsigned shift : {1u, 3u, 7u, 13u})
        EXPECT_EQ(Positions(Walk(ShiftRight(aligned, shift))), Expected(shift, 4)) << "shift " << shift;
}

TEST(HeaderSearch, RunOfOnesIsNotAFrame)
{
    std::vector<uint8_t> bytes(200, 0xFF);
    bytes.push_back(0x00);
    AppendFrames(bytes, 2);
    EXPECT_EQ(Positions(Walk(bytes)), Expected(201 * 8, 2));
}

TEST(HeaderSearch, InvalidHeaderCostsExactlyOneBit)
{
    // A sync pattern with bitrate_index 0 (free format) at bit 0.
    std::vector<uint8_t> bytes = {0xFF, 0xFB, 0x00, 0x40};
    bytes.insert(bytes.end(), 60, 0);
    AppendFrames(bytes, 2);
    CMemoryFile file(bytes);
    MpegParser* p = CreateParser(8000);
    ASSERT_TRUE(p);
    ASSERT_EQ(ReadInput(p, &file), 1);
    EXPECT_EQ(ParseFrame(p), PARSE_CALL_AGAIN);
    EXPECT_EQ(p->streamPosition, 1u);
    EXPECT_EQ(p->frameCounter, 0u);
    FreeParser(p);

    EXPECT_EQ(Positions(Walk(bytes)), Expected(64 * 8, 2));
}

// Hands out at most `piece` bytes per read, as a slow source would.
class CPiecewiseFile : public CMemoryFile {
public:
    CPiecewiseFile(const std::vector<uint8_t>& bytes, uint32_t piece) : CMemoryFile(bytes), m_piece(piece) {}
    long Read(void* buffer, uint32_t bytes) override { return CMemoryFile::Read(buffer, std::min(bytes, m_piece)); }

private:
    uint32_t m_piece;
};

TEST(HeaderSearch, IncompleteFrameNeedsInputAndIsFoundAgainAtOnce)
{
    std::vector<uint8_t> bytes;
    AppendFrames(bytes, 2);
    CPiecewiseFile file(bytes, 300);
    MpegParser* p = CreateParser(8000);
    ASSERT_TRUE(p);
    ASSERT_EQ(ReadInput(p, &file), 1);
    EXPECT_EQ(ParseFrame(p), PARSE_NEED_INPUT);
    EXPECT_EQ(p->streamPosition, 0u) << "located, not skipped";
    EXPECT_EQ(p->frameCounter, 0u);
    ASSERT_EQ(ReadInput(p, &file), 1);
    EXPECT_EQ(ParseFrame(p), PARSE_FRAME_READY);
    EXPECT_EQ(p->framePosition, 0u);
    EXPECT_EQ(p->frameCounter, 1u);
    FreeParser(p);
}

TEST(HeaderSearch, NothingBufferedNeedsInput)
{
    MpegParser* p = CreateParser(8000);
    ASSERT_TRUE(p);
    EXPECT_EQ(ParseFrame(p), PARSE_NEED_INPUT);
    std::vector<uint8_t> tiny = {0xFF, 0xFB, 0x90, 0x40, 0, 0, 0, 0};  // too short to search
    CMemoryFile file(tiny);
    ASSERT_EQ(ReadInput(p, &file), 1);
    EXPECT_EQ(ParseFrame(p), PARSE_NEED_INPUT);
    EXPECT_EQ(ReadInput(p, &file), 0);
    FreeParser(p);
}

} // namespace
