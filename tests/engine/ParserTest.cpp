// The parser over the fixture files: frame counts, the input ring's rules,
// re-seeking, frames that wrap the ring or start mid-byte, CRC words.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "TestUtil.h"

namespace {

struct CountCase {
    const char* file;
    size_t layer3;
    size_t layer2;
};

// Frame counts reported by mp3val 0.1.8 for the undamaged fixtures (its count
// includes the Xing/Info frame, as ours does).
const CountCase kUndamaged[] = {
    {"mpeg1-l3-44100-joint-128k.mp3", 41, 0},
    {"mpeg1-l3-48000-stereo-192k-notag.mp3", 31, 0},
    {"mpeg1-l3-32000-mono-64k.mp3", 36, 0},
    {"mpeg1-l3-44100-joint-128k-crc.mp3", 41, 0},
    {"mpeg1-l3-44100-joint-vbr.mp3", 33, 0},
    {"mpeg1-l3-44100-joint-vbr-id3v2.mp3", 33, 0},
    {"mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3", 41, 0},
    {"mpeg2-l3-22050-joint-64k.mp3", 42, 0},
    {"mpeg2-l3-24000-stereo-80k.mp3", 45, 0},
    {"mpeg2-l3-16000-mono-32k.mp3", 36, 0},
    {"mpeg25-l3-8000-mono-8k.mp3", 37, 0},
    {"mpeg25-l3-11025-joint-32k.mp3", 42, 0},
    {"mpeg1-l3-44100-joint-128k-riffwave.wav", 40, 0},
    {"mpeg1-l2-44100-stereo-192k.mp2", 0, 31},
    {"mpeg2-l2-22050-mono-64k.mp2", 0, 29},
};

size_t CountLayer(const std::vector<WalkedFrame>& frames, uint16_t layer)
{
    size_t n = 0;
    for (const WalkedFrame& f : frames)
        n += f.header.layer == layer;
    return n;
}

// The frames of the stream proper: those that follow their predecessor
// directly or are followed directly. A header pattern that happens to stand
// inside an ID3v2 tag is walked like any frame, but it has no neighbours.
std::vector<WalkedFrame> StreamFrames(const std::vector<WalkedFrame>& frames)
{
    std::vector<WalkedFrame> out;
    auto joins = [&](size_t a, size_t b) {
        return frames[b].position == frames[a].position + frames[a].header.frame_bits;
    };
    for (size_t i = 0; i < frames.size(); ++i)
        if ((i > 0 && joins(i - 1, i)) || (i + 1 < frames.size() && joins(i, i + 1)))
            out.push_back(frames[i]);
    return out;
}

TEST(Parser, FrameCountsMatchMp3val)
{
    for (const CountCase& c : kUndamaged) {
        SCOPED_TRACE(c.file);
        auto file = CDiskFile::OpenRead(FixturePath(c.file));
        ASSERT_TRUE(file);
        const uint64_t sizeBits = file->Size() * 8;
        const auto frames = StreamFrames(Walk(*file));
        EXPECT_EQ(CountLayer(frames, LAYER_III), c.layer3);
        EXPECT_EQ(CountLayer(frames, LAYER_II), c.layer2);
        EXPECT_EQ(frames.size(), c.layer3 + c.layer2);
        ASSERT_FALSE(frames.empty());
        EXPECT_LE(frames.back().position + frames.back().header.frame_bits, sizeBits);
        // After the first frame every frame follows its predecessor directly.
        for (size_t i = 1; i < frames.size(); ++i)
            ASSERT_EQ(frames[i].position, frames[i - 1].position + frames[i - 1].header.frame_bits) << i;
    }
}

TEST(Parser, DamagedFilesWalkToTheEnd)
{
    // The truncated file's last frame lacks 100 bytes: it is never complete,
    // so the walk ends with the 40 whole frames.
    const auto truncated = Walk(ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k-truncated.mp3")));
    EXPECT_EQ(truncated.size(), 40u);

    // The 41 frames of the clean file with garbage in front and in three
    // places between them (tests/fixtures/README.md): 300 bytes in front, 57
    // random bytes at byte 3642, a valid-looking header with 40 junk bytes at
    // 7461, and 48 bytes of 0xFF at 12102 running into a real header. The
    // planted header stands exactly where the next frame is due, so it is
    // taken for one, as by any walker, and its length hides the real frame
    // behind it. Every other frame found is a real one, intact, including
    // those right behind random bytes that end in a 1-bit and behind the run
    // of 0xFF bytes.
    const auto garbageBytes = ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k-garbage.mp3"));
    const auto garbage = Walk(garbageBytes);
    const auto clean = Walk(ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k.mp3")));
    ASSERT_EQ(clean.size(), 41u);
    std::map<uint64_t, const WalkedFrame*> real;
    for (const WalkedFrame& f : clean) {
        uint64_t at = f.position / 8 + 300;
        at += at >= 3642 ? 57 : 0;
        at += at >= 7461 ? 44 : 0;
        at += at >= 12102 ? 48 : 0;
        real[at * 8] = &f;
    }
    size_t realFound = 0;
    for (const WalkedFrame& f : garbage) {
        if (f.position == 7461 * 8)
            continue;
        auto it = real.find(f.position);
        ASSERT_NE(it, real.end()) << "frame at bit " << f.position << " is not a real frame";
        EXPECT_TRUE(SameUsedSideInfo(f.header, f.side, it->second->side)) << f.position;
        ++realFound;
    }
    EXPECT_EQ(realFound, 40u);
    ASSERT_FALSE(garbage.empty());
    EXPECT_EQ(garbage.front().position, 300u * 8);
    EXPECT_EQ(garbage.back().position, real.rbegin()->first);
}

TEST(Parser, FramesThatWrapTheRingOrStartMidByteParseAlike)
{
    const auto bytes = ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k.mp3"));
    const auto reference = Walk(bytes, 60000);
    ASSERT_EQ(reference.size(), 41u);

    struct Variant {
        unsigned shift;
        uint32_t ring;
    } variants[] = {{0, 8000}, {0, 8191}, {3, 8000}, {5, 32000}, {7, 9000}};
    for (const Variant& v : variants) {
        SCOPED_TRACE(testing::Message() << "shift " << v.shift << " ring " << v.ring);
        const auto frames = Walk(v.shift ? ShiftRight(bytes, v.shift) : bytes, v.ring);
        ASSERT_EQ(frames.size(), reference.size());
        size_t wrapped = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].position, reference[i].position + v.shift);
            EXPECT_EQ(std::memcmp(&frames[i].side, &reference[i].side, sizeof(SideInfo)), 0) << "frame " << i;
            EXPECT_EQ(frames[i].header.frame_bits, reference[i].header.frame_bits);
            wrapped += frames[i].fromScratch;
        }
        if (v.ring < 10000) {
            EXPECT_GT(wrapped, 0u) << "some frame must have been parsed from the scratch copy";
        }
    }
}

// Counts the reads that reach the file.
class CCountingFile : public CMemoryFile {
public:
    using CMemoryFile::CMemoryFile;
    long Read(void* buffer, uint32_t bytes) override
    {
        ++reads;
        return CMemoryFile::Read(buffer, bytes);
    }
    int reads = 0;
};

TEST(Parser, ReadInputKeepsItsDistanceAndTheGuard)
{
    const auto bytes = ReadBytes(FixturePath("mpeg1-l3-48000-stereo-192k-notag.mp3"));
    CCountingFile file(bytes);
    MpegParser* p = CreateParser(100);   // clamped to 8000
    ASSERT_TRUE(p);
    EXPECT_EQ(p->ringSize, kMinInputRing);
    ASSERT_EQ(ReadInput(p, &file), 1);
    EXPECT_EQ(p->bufferedEnd, 8000u * 8);

    int frames = 0, refusals = 0;
    for (;;) {
        const uint64_t ahead = p->bufferedEnd - p->streamPosition;
        const int readsBefore = file.reads;
        const int got = ReadInput(p, &file);
        if (ahead >= kReadAheadBits) {
            EXPECT_EQ(got, 0);
            EXPECT_EQ(file.reads, readsBefore) << "nothing may be read while 16000 bits are ahead";
            ++refusals;
        }
        if (frames > 0) {
            // The frame just parsed is still intact behind the cursor.
            const uint8_t* ring = p->ring;
            const uint64_t firstByte = p->framePosition / 8;
            const auto start = static_cast<size_t>(p->frameStart - ring);
            for (uint32_t i = 0; i < p->header.frame_bits / 8u; ++i)
                ASSERT_EQ(ring[(start + i) % p->ringSize], bytes[firstByte + i]) << "frame " << frames;
        }
        const int r = ParseFrame(p);
        if (r == PARSE_NEED_INPUT && !got && ahead < kReadAheadBits)
            break;
        frames += r == PARSE_FRAME_READY;
    }
    EXPECT_EQ(frames, 31);
    EXPECT_GT(refusals, 0);
    FreeParser(p);
}

TEST(Parser, ReseekRestartsTheCounters)
{
    const auto bytes = ReadBytes(FixturePath("mpeg1-l3-48000-stereo-192k-notag.mp3"));
    const auto all = Walk(bytes);
    ASSERT_GT(all.size(), 12u);
    CMemoryFile file(bytes);
    MpegParser* p = CreateParser(32000);
    ASSERT_TRUE(p);
    ReadInput(p, &file);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(ParseFrame(p), PARSE_FRAME_READY);

    auto parseNext = [&] {
        int r;
        while ((r = ParseFrame(p)) != PARSE_FRAME_READY)
            if (r == PARSE_NEED_INPUT && !ReadInput(p, &file))
                return false;
        return true;
    };
    Reseek(p, &file, all[10].position / 8);
    ASSERT_TRUE(parseNext());
    EXPECT_EQ(p->framePosition, all[10].position);
    EXPECT_EQ(p->frameCounter, 1u);
    EXPECT_EQ(p->consecutiveCount, 0u) << "not at bit 0, follows no frame";
    ASSERT_TRUE(parseNext());
    EXPECT_EQ(p->consecutiveCount, 1u);

    Reseek(p, &file, 0);
    ASSERT_TRUE(parseNext());
    EXPECT_EQ(p->framePosition, 0u);
    EXPECT_EQ(p->frameCounter, 1u);
    EXPECT_EQ(p->consecutiveCount, 1u) << "a frame at bit 0 counts as consecutive";
    FreeParser(p);
}

TEST(Parser, Crc16ReproducesTheStoredCrcWords)
{
    const auto bytes = ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k-crc.mp3"));
    CMemoryFile file(bytes);
    MpegParser* p = CreateParser(8000);
    ASSERT_TRUE(p);
    ReadInput(p, &file);
    int checked = 0;
    for (;;) {
        const int r = ParseFrame(p);
        if (r == PARSE_NEED_INPUT) {
            if (!ReadInput(p, &file))
                break;
            continue;
        }
        if (r != PARSE_FRAME_READY)
            continue;
        ASSERT_EQ(p->header.protection_bit, 0);
        BitCursor c = p->frameCursor;
        SkipBits(c, 16);
        uint16_t crc = Crc16(c, 0xFFFF, 16);
        SkipBits(c, 16);
        crc = Crc16(c, crc, SideInfoBits(p->header));
        EXPECT_EQ(crc, p->header.crc_check) << "frame " << checked;
        ++checked;
    }
    EXPECT_EQ(checked, 41);
    FreeParser(p);
}

} // namespace
