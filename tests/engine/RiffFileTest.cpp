/*
 * Checks reading and writing of RIFF forms that carry frame records, mark records and audio data.
 * Reading cases are built in memory by BuildRiff, put into temporary files and opened again
 * through CRiffFile, which then counts the records and reads either records or marks. The writing
 * test goes the other way: it produces a file chunk by chunk, checks the raw bytes, then reads it
 * back with the same class. SomeRecords and Marks supply predictable contents, so a shifted or
 * shortened read shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "RiffBuilder.h"
#include "RiffFile.h"
#include "TestUtil.h"

namespace {

constexpr FourCC kWave = MakeFourCC("WAVE");
constexpr FourCC kMpeg = MakeFourCC("MPEG");

// Every field checked later differs from zero or varies with the index, so swapped or skipped
// records are noticed. Positions lie 3336 apart, so with base 0 record 2 stands at 6672 with time
// 78 and level 102.
std::vector<FrameInfo> SomeRecords(size_t n, uint64_t base = 0)
{
    std::vector<FrameInfo> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back(FrameInfo{base + i * 3336, 44100, static_cast<uint32_t>(26 * (i + 1)),
                                static_cast<uint16_t>(100 + i), 1, 128, 26});
    return out;
}

// A mark record takes 108 bytes. The pattern depends only on the byte's offset, so a shorter
// result is a prefix of a longer one: Marks(1) equals the first 108 bytes of Marks(2). The
// comparison of cut marks relies on this.
std::vector<uint8_t> Marks(size_t records)
{
    std::vector<uint8_t> out(records * 108);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>(i * 7);
    return out;
}

// One file layout and what reading it must give. markLength is the number of bytes delivered even
// if marksWhole is false, which covers an absent chunk as well as one cut by the buffer or by the
// end of the file.
struct ReadCase {
    const char* what;
    std::vector<TestChunk> chunks;
    uint32_t records;
    uint32_t recordSize;
    uint32_t markLength;
    bool marksWhole;
};

TEST(RiffFile, ChunkSearchOrderAndHostileSizes)
{
    const auto fmt = MpegFormat(80, 4, 0x10);
    const auto syn1 = Syn1Records(SomeRecords(3));
    std::vector<uint8_t> partial = syn1;
    // Ten bytes of a fourth record: 72 + 10 = 82 bytes, and 82 / 24 still gives 3 whole records.
    partial.resize(partial.size() + 10);
    const std::vector<uint8_t> data(500, 0x55);
    // A third value in a chunk is the size its header claims, in place of the real one. With
    // 1000000 claimed for "syn1", the count must still come from the 72 bytes present, 72 / 24 =
    // 3. A record size of 0 stands for no record chunk.
    const ReadCase cases[] = {
        {"fmt, syn1, mark, data", {{"fmt ", fmt}, {"syn1", syn1}, {"mark", Marks(2)}, {"data", data}}, 3, 24, 216, true},
        {"20-byte sync records", {{"fmt ", fmt}, {"sync", SyncRecords(SomeRecords(4))}, {"data", data}}, 4, 20, 0, false},
        {"sync is found before syn1", {{"fmt ", fmt}, {"syn1", syn1}, {"sync", SyncRecords(SomeRecords(2))}}, 2, 20, 0, false},
        {"mark before the records is not found", {{"fmt ", fmt}, {"mark", Marks(1)}, {"syn1", syn1}}, 3, 24, 0, false},
        {"partial last record", {{"fmt ", fmt}, {"syn1", partial}, {"mark", Marks(1)}}, 3, 24, 108, true},
        {"unknown chunks are stepped over", {{"fmt ", fmt}, {"LIST", {1, 2, 3}}, {"syn1", syn1}, {"junk", {9}}, {"mark", Marks(1)}}, 3, 24, 108, true},
        {"mark longer than the buffer", {{"fmt ", fmt}, {"syn1", syn1}, {"mark", Marks(110)}}, 3, 24, 10800, false},
        {"record chunk claims more than the file", {{"fmt ", fmt}, {"syn1", syn1, 1000000}}, 3, 24, 0, false},
        {"mark chunk claims more than the file", {{"fmt ", fmt}, {"syn1", syn1}, {"mark", Marks(1), 50000}}, 3, 24, 108, false},
        {"no record chunk", {{"fmt ", fmt}, {"mark", Marks(1)}}, 0, 0, 108, true},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFile file("case.wav", BuildRiff("WAVE", c.chunks));
        CRiffFile riff;
        uint8_t format[40] = {};
        ASSERT_TRUE(riff.OpenForm(file.Path(), kWave, format, sizeof format));
        EXPECT_EQ(format[0], 80);
        // Counting comes before ReadMarks, because the search for "mark" goes on from the record
        // chunk: a "mark" in front of the records yields length 0.
        EXPECT_EQ(riff.CountFrameRecords(true), c.records);
        EXPECT_EQ(riff.RecordSize(), c.recordSize);
        std::vector<uint8_t> marks(10800);
        uint32_t length = 0;
        EXPECT_EQ(riff.ReadMarks(marks.data(), 10800, length), c.marksWhole);
        EXPECT_EQ(length, c.markLength);
        // Of the 110 marks, 11880 bytes, only 10800 fit, so Marks(100) is expected. With length 0
        // the expected range is empty and the comparison holds trivially.
        const auto expected = Marks(c.markLength / 108);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), marks.begin()));
        riff.Close();
    }
}

TEST(RiffFile, RecordsReadInOrderAndWidened)
{
    // A base of 2^40 lies beyond 32 bits, so the two record formats must give different positions.
    auto records = SomeRecords(5, 1ull << 40);
    CTempFile syn1File("a.wav", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0)}, {"syn1", Syn1Records(records)}}));
    CTempFile syncFile("b.wav", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0)}, {"sync", SyncRecords(records)}}));
    for (const CTempFile* f : {&syn1File, &syncFile}) {
        CRiffFile riff;
        ASSERT_TRUE(riff.OpenForm(f->Path(), kWave, nullptr, 0));
        const uint32_t n = riff.CountFrameRecords(false);
        ASSERT_EQ(n, 5u);
        for (uint32_t i = 0; i < n; ++i) {
            FrameInfo r{};
            ASSERT_TRUE(riff.ReadFrameRecord(r));
            // The "sync" format keeps only the low 32 bits of a position: 2^40 + 3336 comes back
            // as 3336, while "syn1" returns it in full.
            const uint64_t position = f == &syn1File ? records[i].position : records[i].position & 0xFFFFFFFFu;
            EXPECT_EQ(r.position, position);
            EXPECT_EQ(r.level, records[i].level);
            EXPECT_EQ(r.timeMs, records[i].timeMs);
        }
    }
}

TEST(RiffFile, OpenFormRefusesOtherFiles)
{
    const std::vector<uint8_t> wave = BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}});
    CTempFile waveFile("w.wav", wave);
    CTempFile plain("p.mp3", ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k.mp3")));
    CTempFile tiny("t.wav", {'R', 'I', 'F'});
    // One object serves all the attempts, so a refused open must also leave it able to open the
    // next file.
    CRiffFile riff;
    EXPECT_FALSE(riff.OpenForm(waveFile.Path(), kMpeg, nullptr, 0)) << "other form type";
    EXPECT_FALSE(riff.IsOpen());
    EXPECT_FALSE(riff.OpenForm(plain.Path(), kWave, nullptr, 0));
    EXPECT_FALSE(riff.OpenForm(tiny.Path(), kWave, nullptr, 0));
    EXPECT_FALSE(riff.OpenForm("/nonexistent/file.wav", kWave, nullptr, 0));

    // Without a "fmt " chunk the buffer keeps what it held.
    CTempFile noFmt("n.wav", BuildRiff("WAVE", {{"data", {1, 2}}}));
    uint8_t format[4] = {0xAA, 0xBB, 0xCC, 0xDD};
    EXPECT_TRUE(riff.OpenForm(noFmt.Path(), kWave, format, sizeof format));
    EXPECT_EQ(format[0], 0xAA);
    EXPECT_EQ(format[3], 0xDD);
}

TEST(RiffFile, WrittenFileIsFinishedAndReadsBack)
{
    CTempFile file("out.wav");
    const auto records = SomeRecords(7);
    const auto recordBytes = Syn1Records(records);
    const auto marks = Marks(3);
    const auto fmt = MpegFormat(80, 4, 0x10);
    // 1001 is no multiple of four, so the data chunk needs filling up at the end.
    std::vector<uint8_t> audio(1001);
    for (size_t i = 0; i < audio.size(); ++i)
        audio[i] = static_cast<uint8_t>(i);
    {
        // The inner scope ends the writer's life before the file is read back; Close must have
        // succeeded by then, as the sizes are checked in the finished file.
        CRiffFile riff;
        ASSERT_TRUE(riff.CreateForm(file.Path(), kWave));
        ASSERT_TRUE(riff.BeginChunk(MakeFourCC("fmt ")));
        ASSERT_TRUE(riff.Write(fmt.data(), static_cast<uint32_t>(fmt.size())));
        ASSERT_TRUE(riff.EndChunk());
        ASSERT_TRUE(riff.BeginChunk(MakeFourCC("syn1")));
        ASSERT_TRUE(riff.Write(recordBytes.data(), static_cast<uint32_t>(recordBytes.size())));
        ASSERT_TRUE(riff.EndChunk());
        ASSERT_TRUE(riff.BeginChunk(MakeFourCC("odd ")));
        const uint8_t three[3] = {1, 2, 3};
        ASSERT_TRUE(riff.Write(three, 3));
        ASSERT_TRUE(riff.EndChunk());
        ASSERT_TRUE(riff.BeginChunk(MakeFourCC("mark")));
        ASSERT_TRUE(riff.Write(marks.data(), static_cast<uint32_t>(marks.size())));
        ASSERT_TRUE(riff.EndChunk());
        ASSERT_TRUE(riff.BeginData());
        ASSERT_TRUE(riff.WriteData(audio.data(), 600));
        // The second call continues at byte 600, so 600 + 401 = 1001 bytes must form one unbroken
        // data chunk.
        ASSERT_TRUE(riff.WriteData(audio.data() + 600, 401));
        ASSERT_TRUE(riff.Close());
    }
    const auto bytes = ReadBytes(file.Path());
    auto le32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24; };
    // 12 + (8+40) + (8+168) + (8+3+1) + (8+324) + (8+1004)
    ASSERT_EQ(bytes.size(), 1592u);
    EXPECT_EQ(le32(4), bytes.size() - 8) << "RIFF size is the file length less 8";
    // Counted from the end: 1592 - 1004 - 8 = 580, the offset of the data chunk's header.
    const size_t dataHeader = bytes.size() - 1004 - 8;
    EXPECT_EQ(std::string(bytes.begin() + dataHeader, bytes.begin() + dataHeader + 4), "data");
    EXPECT_EQ(le32(dataHeader + 4), 1004) << "a data length of 1001 is recorded as 1004";
    EXPECT_EQ(le32(12 + 48 + 176 + 4), 3) << "an odd chunk keeps its true size and gets a pad byte";

    CRiffFile riff;
    uint8_t format[40];
    ASSERT_TRUE(riff.OpenForm(file.Path(), kWave, format, sizeof format));
    EXPECT_EQ(std::vector<uint8_t>(format, format + 40), fmt);
    EXPECT_EQ(riff.CountFrameRecords(true), 7u);
    std::vector<uint8_t> readMarks(10800);
    uint32_t length = 0;
    // The search for "mark" passes the three-byte "odd " chunk, so it succeeds only if the reader
    // steps over the pad byte too.
    EXPECT_TRUE(riff.ReadMarks(readMarks.data(), 10800, length));
    EXPECT_EQ(length, marks.size());
    EXPECT_TRUE(std::equal(marks.begin(), marks.end(), readMarks.begin()));
    // Compares the 1001 audio bytes alone; the values of the three filling bytes are left open.
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), bytes.begin() + dataHeader + 8));
}

TEST(RiffFile, CreateFailsInAMissingFolder)
{
    CRiffFile riff;
    EXPECT_FALSE(riff.CreateForm("/nonexistent/folder/out.wav", kWave));
    EXPECT_TRUE(riff.Close()) << "nothing open, nothing to finish";
}

} // namespace
