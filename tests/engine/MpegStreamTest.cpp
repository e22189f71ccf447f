#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "MpegStream.h"
#include "RiffBuilder.h"
#include "TestUtil.h"

namespace {

struct Reported {
    uint32_t number;
    FrameInfo info;
};

class CRecordingStream : public CMpegStream {
public:
    ~CRecordingStream() override
    {
        if (table)
            table->Release(table->UseCount());
    }
    std::vector<Reported> frames;
    CFrameTable* table = nullptr;
    int scanEnds = 0;
    int uiRuns = 0;

protected:
    void OnFrame(CFrameTable* t, uint32_t number, uint16_t level, uint64_t position, uint32_t sampleRate,
                 uint16_t mode, uint16_t bitrate, uint16_t durationMs, uint32_t timeMs) override
    {
        table = t;
        frames.push_back({number, FrameInfo{position, sampleRate, timeMs, level, mode, bitrate, durationMs}});
    }
    void OnScanEnd() override { ++scanEnds; }
    void LetUserInterfaceRun(uint32_t ms) override { uiRuns += ms == 1000; }
};

struct OpenResult {
    bool opened = false;
    std::vector<uint8_t> marks;
};

OpenResult OpenAndScan(CRecordingStream& s, const std::string& path)
{
    OpenResult r;
    r.marks.resize(kMarkBufferBytes);
    uint32_t length = 0;
    r.opened = s.Open(path, r.marks.data(), length);
    r.marks.resize(length);
    if (r.opened)
        s.Scan();
    return r;
}

struct PlainCase {
    const char* file;
    size_t frames;       // reported
    uint32_t firstByte;  // of the first reported frame
};

// mp3val's counts (tests/fixtures/README.md): a frame starts the stream at
// bit 0, right behind an ID3v2 tag or right behind another frame. The
// truncated file's last frame is cut short and not reported.
const PlainCase kPlain[] = {
    {"mpeg1-l3-44100-joint-128k.mp3", 41, 0},
    {"mpeg1-l3-48000-stereo-192k-notag.mp3", 31, 0},
    {"mpeg1-l3-32000-mono-64k.mp3", 36, 0},
    {"mpeg1-l3-44100-joint-128k-crc.mp3", 41, 0},
    {"mpeg1-l3-44100-joint-vbr.mp3", 33, 0},
    {"mpeg1-l3-44100-joint-vbr-id3v2.mp3", 33, 0},
    {"mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3", 41, 0},
    {"mpeg2-l3-22050-joint-64k.mp3", 42, 0},
    {"mpeg2-l3-16000-mono-32k.mp3", 36, 0},
    {"mpeg25-l3-8000-mono-8k.mp3", 37, 0},
    {"mpeg25-l3-11025-joint-32k.mp3", 42, 0},
    {"mpeg1-l3-44100-joint-128k-truncated.mp3", 40, 0},
};

TEST(MpegStream, PlainStreamsReportEveryFrameOfTheStream)
{
    for (const PlainCase& c : kPlain) {
        SCOPED_TRACE(c.file);
        CRecordingStream s;
        const auto r = OpenAndScan(s, FixturePath(c.file));
        ASSERT_TRUE(r.opened);
        EXPECT_EQ(s.GetForm(), StreamForm::Plain);
        EXPECT_TRUE(r.marks.empty());
        EXPECT_EQ(s.scanEnds, 1);
        EXPECT_EQ(s.uiRuns, 0);
        ASSERT_EQ(s.frames.size(), c.frames);
        ASSERT_TRUE(s.table);
        EXPECT_EQ(s.table->Count(), c.frames);
        EXPECT_EQ(s.table->GetLayerCode(), LAYER_III);
        EXPECT_EQ(s.table->GetPath(), FixturePath(c.file));

        // Reference: the parser's own walk, with the running time summed
        // here in double precision.
        const auto walked = Walk(ReadBytes(FixturePath(c.file)));
        size_t w = 0;
        while (w < walked.size() && walked[w].position != s.frames[0].info.position)
            ++w;
        ASSERT_LT(w, walked.size());
        double time = 0;
        for (size_t i = 0; i < s.frames.size(); ++i, ++w) {
            const FrameInfo& f = s.frames[i].info;
            EXPECT_EQ(s.frames[i].number, i + 1);
            EXPECT_EQ(f.position, walked[w].position);
            EXPECT_EQ(f.level, FrameLevel(walked[w].header, walked[w].side));
            time += FrameDurationMs(walked[w].header);
            EXPECT_EQ(f.timeMs, static_cast<uint32_t>(time));
            EXPECT_EQ(f.durationMs, static_cast<uint16_t>(FrameDurationMs(walked[w].header)));
            EXPECT_EQ(s.table->GetPosition(static_cast<uint32_t>(i)), f.position);
            EXPECT_EQ(s.table->GetTime(static_cast<uint32_t>(i)), f.timeMs);
        }
        EXPECT_EQ(s.table->GetVersionCode(), walked.back().header.version_code);
    }
}

// A file cut short while it is being read (by another program) ends the
// scan: the frames before the cut, and the scan says it was cut short.
class CCuttingStream : public CRecordingStream {
public:
    std::string path;
    uint32_t cutAtFrame = 0;
    off_t cutTo = 0;

protected:
    void OnFrame(CFrameTable* t, uint32_t number, uint16_t level, uint64_t position, uint32_t sampleRate,
                 uint16_t mode, uint16_t bitrate, uint16_t durationMs, uint32_t timeMs) override
    {
        CRecordingStream::OnFrame(t, number, level, position, sampleRate, mode, bitrate, durationMs, timeMs);
        if (number == cutAtFrame) {
            EXPECT_EQ(truncate(path.c_str(), cutTo), 0);
        }
    }
};

TEST(MpegStream, FileCutShortDuringTheScanEndsItCutShort)
{
    const off_t cutTo = 3 << 20;
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t> stream = ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k.mp3"));
    while (bytes.size() < static_cast<size_t>(cutTo) + (1u << 20))
        bytes.insert(bytes.end(), stream.begin(), stream.end());
    CTempFile file("cut.mp3", bytes);
    CRecordingStream whole;
    OpenAndScan(whole, file.Path());
    ASSERT_FALSE(whole.ScanCutShort());

    CCuttingStream cut;
    cut.path = file.Path();
    cut.cutAtFrame = 100;  // some 40 KB in
    cut.cutTo = cutTo;     // past the bytes read ahead
    OpenAndScan(cut, file.Path());
    EXPECT_TRUE(cut.ScanCutShort());
    ASSERT_GT(cut.frames.size(), 100u);
    ASSERT_LT(cut.frames.size(), whole.frames.size());
    EXPECT_LE(cut.frames.back().info.position, static_cast<uint64_t>(cutTo) * 8);
    for (size_t i = 0; i < cut.frames.size(); ++i)
        ASSERT_EQ(cut.frames[i].info.position, whole.frames[i].info.position) << i;
}

// A scan with an end set stops a little behind it: the front of the frames
// a full scan reports, and ScanStoppedEarly says so. An end past the file
// scans it whole.
TEST(MpegStream, ScanEndStopsTheWalkBehindIt)
{
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t> stream = ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k.mp3"));
    while (bytes.size() < (6u << 20))
        bytes.insert(bytes.end(), stream.begin(), stream.end());
    CTempFile file("front.mp3", bytes);
    struct End {
        uint32_t frames;
        uint64_t ms;
        bool early;
    };
    const End ends[] = {{1, 0, true}, {700, 0, true}, {0, 60000, true}, {9000, 100000, true},
                        {UINT32_MAX, 0, false}, {0, 24 * 3600 * 1000, false}};
    {
        CRecordingStream whole;
        OpenAndScan(whole, file.Path());
        EXPECT_FALSE(whole.ScanStoppedEarly());
        for (const End& end : ends) {
            SCOPED_TRACE(std::to_string(end.frames) + " frames, " + std::to_string(end.ms) + " ms");
            CRecordingStream front;
            front.SetScanEnd(end.frames, end.ms);
            OpenAndScan(front, file.Path());
            EXPECT_EQ(front.ScanStoppedEarly(), end.early);
            EXPECT_FALSE(front.ScanCutShort());
            if (!end.early) {
                EXPECT_EQ(front.frames.size(), whole.frames.size());
                continue;
            }
            // The first frame that reaches both ends is the last.
            ASSERT_GE(front.frames.size(), std::max<size_t>(end.frames, 1));
            ASSERT_LT(front.frames.size(), whole.frames.size());
            const auto lastTime = [&](size_t count) { return whole.frames[count - 1].info.timeMs; };
            EXPECT_GT(lastTime(front.frames.size()) + 1, end.ms);
            EXPECT_TRUE(front.frames.size() == std::max<size_t>(end.frames, 1) ||
                        lastTime(front.frames.size() - 1) <= end.ms);
            for (size_t i = 0; i < front.frames.size(); ++i)
                ASSERT_EQ(front.frames[i].info.position, whole.frames[i].info.position) << i;
        }
    }
}

// A scan left by an exception from the frame report (memory ran out) lets
// go of its table, and the records reported keep their uses.
class CFailingStream : public CMpegStream {
public:
    uint32_t failAtFrame = 0;
    uint32_t reported = 0;
    CFrameTable* table = nullptr;

protected:
    void OnFrame(CFrameTable* t, uint32_t number, uint16_t, uint64_t, uint32_t, uint16_t, uint16_t, uint16_t,
                 uint32_t) override
    {
        table = t;
        if (number == failAtFrame)
            throw std::bad_alloc();
        ++reported;
    }
};

TEST(MpegStream, ScanLeftByAnExceptionStopsItsWalker)
{
    std::vector<uint8_t> bytes;
    const std::vector<uint8_t> stream = ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k.mp3"));
    while (bytes.size() < (5u << 20))
        bytes.insert(bytes.end(), stream.begin(), stream.end());
    CTempFile file("long.mp3", bytes);
    CRecordingStream whole;
    OpenAndScan(whole, file.Path());
    ASSERT_GT(whole.frames.size(), 10'000u);
    for (const uint32_t failAt : {1u, 3000u, static_cast<uint32_t>(whole.frames.size())}) {
        SCOPED_TRACE(failAt);
        CFrameTable* table = nullptr;
        {
            CFailingStream failing;
            failing.failAtFrame = failAt;
            std::vector<uint8_t> marks(kMarkBufferBytes);
            uint32_t length = 0;
            ASSERT_TRUE(failing.Open(file.Path(), marks.data(), length));
            EXPECT_THROW(failing.Scan(), std::bad_alloc);
            EXPECT_EQ(failing.reported, failAt - 1);
            table = failing.table;
        }
        // The stream let go of the table; the uses of its records are left.
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->UseCount(), failAt);
        table->Release(table->UseCount());
    }
}

TEST(MpegStream, TaggedFileStartsWithTheFrameBehindTheTag)
{
    // The frame right behind an ID3v2 tag starts the stream as a frame at
    // bit 0 does: it is reported, numbered 1, and every frame after it is
    // the untagged file's, 177 bytes on.
    CRecordingStream tagged, clean;
    OpenAndScan(tagged, FixturePath("mpeg1-l3-44100-joint-vbr-id3v2.mp3"));
    OpenAndScan(clean, FixturePath("mpeg1-l3-44100-joint-vbr.mp3"));
    ASSERT_EQ(tagged.frames.size(), clean.frames.size());
    EXPECT_EQ(tagged.frames[0].number, 1u);
    for (size_t k = 0; k < tagged.frames.size(); ++k) {
        EXPECT_EQ(tagged.frames[k].info.position, clean.frames[k].info.position + 177 * 8) << k;
        EXPECT_EQ(tagged.frames[k].info.level, clean.frames[k].info.level) << k;
    }
}

// An ID3v2 tag is stepped over whole: a tiny MP3 inside it (a tag frame may
// hold any bytes) gives no frames, and the stream behind it is reported
// from its first frame on, as for any tag.
TEST(MpegStream, FramesInsideAnId3v2TagAreNotTheStreams)
{
    const std::vector<uint8_t> inner = ReadBytes(FixturePath("mpeg25-l3-8000-mono-8k.mp3"));  // 72-byte frames
    const std::vector<uint8_t> stream = ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k.mp3"));
    // "ID3" 3.0, no flags, a syncsafe size; a "PRIV" frame holding five of
    // the inner file's frames.
    const uint32_t body = 10 + 5 * 72;
    std::vector<uint8_t> bytes = {'I', 'D', '3', 3, 0, 0, 0, 0, static_cast<uint8_t>(body >> 7),
                                  static_cast<uint8_t>(body & 0x7F), 'P', 'R', 'I', 'V', 0, 0,
                                  static_cast<uint8_t>((5 * 72) >> 8), static_cast<uint8_t>(5 * 72), 0, 0};
    bytes.insert(bytes.end(), inner.begin(), inner.begin() + 5 * 72);
    const size_t tagBytes = bytes.size();
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    CTempFile file("tagged.mp3", bytes);
    CRecordingStream tagged, clean;
    OpenAndScan(tagged, file.Path());
    OpenAndScan(clean, FixturePath("mpeg1-l3-44100-joint-128k.mp3"));
    ASSERT_EQ(tagged.frames.size(), clean.frames.size());
    for (size_t k = 0; k < tagged.frames.size(); ++k) {
        EXPECT_EQ(tagged.frames[k].info.position, clean.frames[k].info.position + tagBytes * 8) << k;
        EXPECT_EQ(tagged.frames[k].info.sampleRate, 44100u) << k;
    }
}

TEST(MpegStream, LayerIIStreamScansButReportsNothing)
{
    CRecordingStream s;
    const auto r = OpenAndScan(s, FixturePath("mpeg1-l2-44100-stereo-192k.mp2"));
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(s.frames.empty());
    EXPECT_EQ(s.scanEnds, 1);
    EXPECT_EQ(s.GetFileSizeBits(), 19406u * 8);
}

// A RIFF "WAVE" file of our own kind around the frames of a fixture, its
// records describing them as they lie in this file.
std::vector<uint8_t> OwnWaveFile(const std::string& fixture, std::vector<FrameInfo>& records,
                                 const std::vector<uint8_t>& fmt, const std::string& recordChunk,
                                 const std::vector<uint8_t>& marks)
{
    const auto audio = ReadBytes(FixturePath(fixture));
    CRecordingStream source;
    OpenAndScan(source, FixturePath(fixture));
    // Header 12, fmt 8+size (even), record chunk 8+n*size, mark 8+size,
    // data header 8.
    const uint32_t recordSize = recordChunk == "sync" ? 20 : 24;
    const uint64_t dataStart = 12 + 8 + fmt.size() + (fmt.size() & 1) + 8 + source.frames.size() * recordSize +
                               (marks.empty() ? 0 : 8 + marks.size()) + 8;
    records.clear();
    for (const Reported& r : source.frames) {
        FrameInfo f = r.info;
        f.position += dataStart * 8;
        f.level = static_cast<uint16_t>(255 - f.level);  // records are taken as they stand
        records.push_back(f);
    }
    std::vector<TestChunk> chunks = {{"fmt ", fmt},
                                     {recordChunk, recordChunk == "sync" ? SyncRecords(records) : Syn1Records(records)}};
    if (!marks.empty())
        chunks.push_back({"mark", marks});
    chunks.push_back({"data", audio});
    return BuildRiff("WAVE", chunks);
}

TEST(MpegStream, OwnWaveFileIsReadThroughItsRecords)
{
    std::vector<uint8_t> marks(3 * 108, 0x3C);
    for (const char* chunk : {"syn1", "sync"}) {
        SCOPED_TRACE(chunk);
        std::vector<FrameInfo> records;
        CTempFile file("own.wav", OwnWaveFile("mpeg2-l3-22050-joint-64k.mp3", records, MpegFormat(80, 4, 0), chunk, marks));
        CRecordingStream s;
        const auto r = OpenAndScan(s, file.Path());
        ASSERT_TRUE(r.opened);
        EXPECT_EQ(s.GetForm(), StreamForm::RiffWave);
        EXPECT_EQ(r.marks, marks);
        EXPECT_EQ(s.uiRuns, 1) << "releasing the records lets the user interface run";
        EXPECT_EQ(s.scanEnds, 1);
        ASSERT_EQ(s.frames.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(s.frames[i].number, i + 1);
            EXPECT_EQ(s.frames[i].info.position, records[i].position);
            EXPECT_EQ(s.frames[i].info.level, records[i].level) << "not parsed: the stored level is reported";
            EXPECT_EQ(s.frames[i].info.timeMs, records[i].timeMs);
        }
        EXPECT_EQ(s.table->GetVersionCode(), VERSION_MPEG2) << "flags without 0x10";
    }
}

TEST(MpegStream, WaveFilesThatDoNotOpen)
{
    std::vector<FrameInfo> records;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool opens;
        uint16_t version;
    };
    const auto syn1 = Syn1Records({FrameInfo{0, 44100, 26, 1, 1, 128, 26}});
    const Case cases[] = {
        {"format tag 85", BuildRiff("WAVE", {{"fmt ", MpegFormat(85, 4, 0x10)}, {"syn1", syn1}}), false, 0},
        {"layer field 2", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 2, 0x10)}, {"syn1", syn1}}), false, 0},
        {"no fmt chunk", BuildRiff("WAVE", {{"syn1", syn1}}), false, 0},
        {"no frame records", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"data", {1, 2, 3, 4}}}), false, 0},
        {"fmt of 30 bytes counts as MPEG-1", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0, 30)}, {"syn1", syn1}}), true, 1},
        {"fmt of 18 bytes keeps layer 4", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0, 18)}, {"syn1", syn1}}), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTempFile file("case.wav", c.bytes);
        CRecordingStream s;
        const auto r = OpenAndScan(s, file.Path());
        EXPECT_EQ(r.opened, c.opens);
        if (c.opens) {
            ASSERT_EQ(s.frames.size(), 1u);
            EXPECT_EQ(s.table->GetVersionCode(), c.version);
        }
    }
    CRecordingStream s;
    EXPECT_FALSE(OpenAndScan(s, FixturePath("mpeg1-l3-44100-joint-128k-riffwave.wav")).opened);
    EXPECT_FALSE(OpenAndScan(s, "/nonexistent/file.mp3").opened);
}

// Only regular files are opened: a device never ends and a FIFO nobody
// writes to would block the open; both are refused before anything is read.
TEST(MpegStream, SpecialFilesAreRefusedBeforeReading)
{
    CTempFile fifo("fifo.mp3", {});
    std::remove(fifo.Path().c_str());
    ASSERT_EQ(mkfifo(fifo.Path().c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo.Path()}) {
        SCOPED_TRACE(path);
        CRecordingStream s;
        EXPECT_FALSE(OpenAndScan(s, path).opened);
        EXPECT_EQ(errno, EINVAL);
    }
}

// Index records are checked against the file: one that gives no Layer III
// format (all zero, say) is no frame; one that places its frame outside the
// data is a frame whose data is missing; one whose level is past 8 bits is
// a frame at the highest level; all count as damage.
TEST(MpegStream, IndexRecordsAreCheckedAgainstTheFile)
{
    const FrameInfo good{0, 44100, 26, 100, 1, 128, 26};
    auto at = [](FrameInfo r, uint64_t byte) {
        r.position = byte * 8;
        return r;
    };
    const std::vector<FrameInfo> records = {
        at(good, 200),                        // inside the data
        FrameInfo{},                          // all zero: no format
        FrameInfo{200 * 8, 44100, 26, 100, 4, 128, 26},  // mode 4
        FrameInfo{200 * 8, 44100, 26, 100, 1, 127, 26},  // no such bit rate
        FrameInfo{200 * 8, 44000, 26, 100, 1, 128, 26},  // no such rate
        at(good, 4),                          // in the RIFF header
        at(good, 1 << 20),                    // past the end
        FrameInfo{210 * 8, 44100, 52, 60000, 1, 128, 26},  // level 60000
    };
    const auto file = BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"syn1", Syn1Records(records)},
                                         {"data", std::vector<uint8_t>(300, 0)}});
    CTempFile riff("checked.wav", file);
    CRecordingStream s;
    ASSERT_TRUE(OpenAndScan(s, riff.Path()).opened);
    ASSERT_EQ(s.frames.size(), 4u);
    // Frames are numbered as the table holds them, past the records left out.
    for (size_t k = 0; k < s.frames.size(); ++k)
        EXPECT_EQ(s.frames[k].number, k + 1);
    EXPECT_EQ(s.frames[1].info.position, 4u * 8);
    EXPECT_EQ(s.frames[3].info.level, 255u);
    EXPECT_EQ(s.GetIndexFaults(), 7u);
    EXPECT_FALSE(s.ScanCutShort());

    // A long run of records without a format ends the index: a sparse file
    // claiming millions of them is not read to its end.
    std::vector<FrameInfo> zeros(5000);
    zeros.push_back(at(good, 200));
    CTempFile sparse("zeros.wav", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"syn1", Syn1Records(zeros)}}));
    CRecordingStream z;
    ASSERT_TRUE(OpenAndScan(z, sparse.Path()).opened);
    EXPECT_TRUE(z.frames.empty());
    EXPECT_EQ(z.GetIndexFaults(), 5001u);
}

TEST(MpegStream, MarksFollowTheRecordsOnly)
{
    // The "mark" chunk is searched behind the frame records: in front of
    // them it is not found and the file opens without markers.
    std::vector<uint8_t> marks(108, 0x41);
    const auto syn1 = Syn1Records({FrameInfo{0, 44100, 26, 1, 1, 128, 26}});
    CTempFile before("b.wav", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"mark", marks}, {"syn1", syn1}}));
    CRecordingStream s;
    const auto r = OpenAndScan(s, before.Path());
    EXPECT_TRUE(r.opened);
    EXPECT_TRUE(r.marks.empty());

    // More than 1000 records: the first 108000 bytes are delivered, and the
    // stream says that there was more.
    EXPECT_FALSE(s.MarksCut());
    std::vector<uint8_t> many(1020 * 108);
    for (size_t i = 0; i < many.size(); ++i)
        many[i] = static_cast<uint8_t>(i);
    CTempFile big("m.wav", BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"syn1", syn1}, {"mark", many}}));
    CRecordingStream t;
    const auto rb = OpenAndScan(t, big.Path());
    ASSERT_EQ(rb.marks.size(), kMarkBufferBytes);
    EXPECT_TRUE(std::equal(rb.marks.begin(), rb.marks.end(), many.begin()));
    EXPECT_TRUE(t.MarksCut());
}

TEST(MpegStream, RiffMpegIsParsedAndKeepsItsMarks)
{
    // A bogus record chunk is ignored: the frames are found by parsing the
    // "data" chunk, whose start is where the first frame is expected.
    const auto audio = ReadBytes(FixturePath("mpeg1-l3-48000-stereo-192k-notag.mp3"));
    std::vector<uint8_t> marks(2 * 108, 0x5E);
    const auto bogus = Syn1Records({FrameInfo{12345, 8000, 1, 2, 3, 4, 5}});
    CTempFile file("m.rif", BuildRiff("MPEG", {{"syn1", bogus}, {"mark", marks}, {"data", audio}}));
    CRecordingStream s;
    const auto r = OpenAndScan(s, file.Path());
    ASSERT_TRUE(r.opened);
    EXPECT_EQ(s.GetForm(), StreamForm::RiffMpeg);
    EXPECT_EQ(r.marks, marks);
    EXPECT_EQ(s.uiRuns, 0);
    // All 31 frames, as in the plain stream.
    CRecordingStream plain;
    OpenAndScan(plain, FixturePath("mpeg1-l3-48000-stereo-192k-notag.mp3"));
    ASSERT_EQ(plain.frames.size(), 31u);
    ASSERT_EQ(s.frames.size(), 31u);
    const uint64_t dataStart = ReadBytes(file.Path()).size() - audio.size();
    for (size_t k = 0; k < s.frames.size(); ++k)
        EXPECT_EQ(s.frames[k].info.position, plain.frames[k].info.position + dataStart * 8) << k;
}

TEST(MpegStream, StreamObjectServesOneFileAndClosesTwice)
{
    CRecordingStream s;
    std::vector<uint8_t> marks(kMarkBufferBytes);
    uint32_t length = 99;
    ASSERT_TRUE(s.Open(FixturePath("mpeg25-l3-8000-mono-8k.mp3"), marks.data(), length));
    EXPECT_EQ(length, 0u);
    s.Close();
    s.Close();
    s.Scan();  // nothing left to parse
    EXPECT_TRUE(s.frames.empty());
}

// A second window of a document scans again: the load has ended already,
// and a stream never opened has nothing to report.
TEST(MpegStream, EndOfScanIsReportedOncePerOpen)
{
    CRecordingStream never;
    never.Scan();
    EXPECT_EQ(never.scanEnds, 0);

    for (const char* file : {"mpeg25-l3-8000-mono-8k.mp3", "mpeg1-l3-44100-joint-128k.mp3"}) {
        CRecordingStream s;
        ASSERT_TRUE(OpenAndScan(s, FixturePath(file)).opened) << file;
        const size_t frames = s.frames.size();
        ASSERT_GT(frames, 0u) << file;
        s.Scan();
        EXPECT_EQ(s.scanEnds, 1) << file;
        EXPECT_EQ(s.frames.size(), frames) << file;
        // Opened again, it is scanned again, into a table of its own: the
        // first one goes back as a document would give it back.
        s.table->Release(s.table->UseCount());
        s.table = nullptr;
        ASSERT_TRUE(OpenAndScan(s, FixturePath(file)).opened) << file;
        EXPECT_EQ(s.scanEnds, 2) << file;
    }
}

} // namespace
