// Damaged and unusual files: each opens with a clear result (its frames up to
// the damage, or the message the user sees), plays and saves without a crash,
// and every file saved from it holds whole frames and nothing else: walked
// from its bytes, checked against what a decoder needs of the bit reservoir,
// decoded by libmpg123 and, when installed, validated by mp3val.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Mp3valUtil.h"
#include "RiffBuilder.h"
#include "TempDir.h"
#include "play/PlayTestUtil.h"
#include "save/FrameWalk.h"

namespace {

namespace fs = std::filesystem;

const char* const kCbr128 = "mpeg1-l3-44100-joint-128k.mp3";
const char* const kBusy128 = "mpeg1-l3-44100-stereo-128k-busy.mp3";
const char* const kMpeg2 = "mpeg2-l3-22050-joint-64k.mp3";

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// A fixture's bytes and its frames as an independent walk finds them.
struct Source {
    std::vector<uint8_t> bytes;
    OutputWalk walk;
    std::vector<std::vector<uint8_t>> mainData;
    // The bytes from frame `first` up to (not including) frame `end`.
    std::vector<uint8_t> Frames(size_t first, size_t end) const
    {
        const size_t from = walk.frames[first].offset;
        const size_t to = end < walk.frames.size() ? walk.frames[end].offset : walk.end;
        return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
    }
};

const Source& Fixture(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<Source>> cache;
    auto& slot = cache[name];
    if (!slot) {
        slot = std::make_unique<Source>();
        slot->bytes = ReadBytes(FixturePath(name));
        slot->walk = WalkOutputFrames(slot->bytes, 0, true);
        slot->mainData = MainData(slot->bytes.data(), slot->walk);
    }
    return *slot;
}

// An ID3v1 tag of plain text, so that no byte of it looks like a sync word.
std::vector<uint8_t> Id3v1Tag()
{
    std::vector<uint8_t> tag(128, ' ');
    std::memcpy(tag.data(), "TAGBetween two streams", 22);
    tag[127] = 12;
    return tag;
}

// The 128 kbit/s fixture with "Info" where a header frame has its tag, in
// frame 20, whose data begins in the slots before it.
std::vector<uint8_t> TagInFrameOfSound()
{
    const Source& clean = Fixture(kCbr128);
    const WalkedOutputFrame& f = clean.walk.frames[20];
    EXPECT_GT(f.mainDataBegin, 0u);
    EXPECT_GT(f.dataBits, 0u);
    std::vector<uint8_t> bytes = clean.bytes;
    std::memcpy(bytes.data() + f.offset + f.headBytes, "Info", 4);
    return bytes;
}

// ---------------------------------------------------------------------------
// The checks every saved file goes through.
// ---------------------------------------------------------------------------

struct SavedFrames {
    OutputWalk walk;
    size_t leading = 0;  // a header frame the writer put in front of the document's frames
    DecodedAudio audio;
};

// Frames [begin, end) of a file saved from a document of `documentFrames`
// frames: one after the other with nothing between them, each one's main
// data whole and where main_data_begin says, and decoded without an error
// into one frame of sound each. `formatChanges`: the document changes its
// sample rate on purpose, which the decoder reports.
SavedFrames ExpectWholeFrames(const std::vector<uint8_t>& bytes, size_t begin, size_t end, uint32_t documentFrames,
                              bool formatChanges, bool allowTags)
{
    SavedFrames s;
    s.walk = WalkOutputFrames(bytes.data(), end, begin, allowTags);
    const OutputWalk& w = s.walk;
    EXPECT_EQ(w.problem, "");
    EXPECT_EQ(ReservoirProblem(w), "") << "every frame's data whole";
    s.leading = w.frames.size() > documentFrames ? w.frames.size() - documentFrames : 0;
    EXPECT_TRUE(w.frames.size() == documentFrames || (s.leading == 1 && w.frames[0].vbrTag))
        << w.frames.size() << " frames for a document of " << documentFrames;
    s.audio = DecodeMpegBytes(bytes.data() + w.firstFrame, w.end - w.firstFrame);
    EXPECT_TRUE(s.audio.opened);
    int errors = 0;
    std::string first;
    for (const std::string& m : s.audio.messages) {
        if (formatChanges && m.rfind("format changed", 0) == 0)
            continue;
        ++errors;
        first = first.empty() ? m : first;
    }
    EXPECT_EQ(errors, 0) << first;
    const size_t tagFrame = !w.frames.empty() && w.frames[0].vbrTag ? 1 : 0;
    EXPECT_EQ(s.audio.frames.size(), w.frames.size() - tagFrame) << "one decoded frame per frame";
    return s;
}

SavedFrames ExpectWholePlainFile(const std::string& path, uint32_t documentFrames, bool formatChanges)
{
    SCOPED_TRACE(path);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    SavedFrames s = ExpectWholeFrames(bytes, 0, bytes.size(), documentFrames, formatChanges, true);
    if (HaveMp3val()) {
        std::vector<std::string> errors = Mp3valStreamErrors(path);
        // What a change of version is to mp3val: a remark, not a fault.
        if (formatChanges)
            std::erase_if(errors, [](const std::string& line) {
                return line.find("Different MPEG versions or layers in one file") != std::string::npos;
            });
        EXPECT_EQ(errors, std::vector<std::string>{});
    }
    return s;
}

// The frames of a RIFF file's "data" chunk, which ends in up to 3 zero bytes
// of padding.
SavedFrames ExpectWholeRiffFile(const std::string& path, uint32_t documentFrames, bool formatChanges)
{
    SCOPED_TRACE(path);
    const std::vector<uint8_t> b = ReadBytes(path);
    size_t begin = 0, end = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = Le32(b, at + 4);
        if (std::memcmp(b.data() + at, "data", 4) == 0) {
            begin = at + 8;
            end = std::min<size_t>(b.size(), begin + size);
            break;
        }
        at += 8 + size + (size & 1);
    }
    EXPECT_GT(end, begin) << "a data chunk";
    const OutputWalk w = WalkOutputFrames(b.data(), end, begin);
    if (!w.problem.empty() && end - w.end < 4 &&
        std::all_of(b.begin() + static_cast<std::ptrdiff_t>(w.end), b.begin() + static_cast<std::ptrdiff_t>(end),
                    [](uint8_t v) { return v == 0; }))
        end = w.end;
    return ExpectWholeFrames(b, begin, end, documentFrames, formatChanges, false);
}

// ---------------------------------------------------------------------------
// Documents, opened as the editor opens them, played into the recording
// output.
// ---------------------------------------------------------------------------

struct Session {
    CRecordingServices services;
    CMemoryProfile profile;
    CRecordingWaveOut output;
    CPlayView view;

    // The document and whether OnOpenDocument accepted the file.
    std::pair<std::unique_ptr<CPlayDoc>, bool> Open(const std::string& path)
    {
        auto doc = std::make_unique<CPlayDoc>(services, profile, output);
        const bool opened = doc->OnOpenDocument(path);
        if (opened)
            doc->Scan();
        return {std::move(doc), opened};
    }
};

// Plays the whole document and waits for the end: one buffer per frame, and
// what was played is what libmpg123 makes of the saved file.
void ExpectPlaysAsSaved(Session& s, CPlayDoc& doc, const DecodedAudio& saved)
{
    SCOPED_TRACE("playing");
    const size_t before = s.output.BuffersWritten();
    const std::vector<int16_t> pcmBefore = s.output.Pcm();
    doc.AddView(&s.view);
    const int finished = s.view.Finished();
    ASSERT_TRUE(doc.PlayRange(0, doc.GetFrameCount() - 1));
    ASSERT_TRUE(s.view.WaitFinished(finished + 1)) << "no end of play";
    doc.RemoveView(&s.view);
    EXPECT_EQ(s.output.BuffersWritten() - before, doc.GetFrameCount()) << "one buffer per frame";
    const std::vector<int16_t> all = s.output.Pcm();
    const std::vector<int16_t> played(all.begin() + static_cast<std::ptrdiff_t>(pcmBefore.size()), all.end());
    const std::vector<int16_t> expected = AsStereo(saved);
    EXPECT_EQ(played.size(), expected.size());
    const auto differing = DifferingPairs(played, expected);
    EXPECT_TRUE(differing.empty()) << differing.size() << " sample pairs differ, the first at " << differing.front();
    EXPECT_EQ(doc.GetPlayRequestStatus(), 0);
}

// ---------------------------------------------------------------------------
// Damaged and odd files: open, play, save.
// ---------------------------------------------------------------------------

enum class Opens { Frames, CantOpen, BadFormat };

struct DamageCase {
    const char* what;
    // Makes the file in the folder and returns its path.
    std::function<std::string(const CTempDir&)> make;
    Opens opens;
    uint32_t frames;  // the document's frames, for Opens::Frames
    // Intact streams whose decode the saved file's decode equals sample for
    // sample: the frames the document holds, without the damage.
    std::function<std::vector<uint8_t>()> reference;
    bool formatChanges = false;
    std::vector<size_t> damaged = {};  // decoded frames the damage reaches: not compared
    bool rootReadsIt = false;          // the file's permissions do not stop the superuser
};

std::function<std::string(const CTempDir&)> Bytes(std::function<std::vector<uint8_t>()> bytes)
{
    return [bytes](const CTempDir& dir) {
        const std::string path = dir / "case.mp3";
        WriteFile(path, bytes());
        return path;
    };
}

std::function<std::string(const CTempDir&)> FixtureFile(const char* name)
{
    return [name](const CTempDir&) { return FixturePath(name); };
}

const DamageCase kDamageCases[] = {
    {"last frame cut short", FixtureFile("mpeg1-l3-44100-joint-128k-truncated.mp3"), Opens::Frames, 40,
     [] { return Fixture(kCbr128).Frames(0, 40); }},
    // The first frame stands behind garbage and follows no frame: the
    // document starts with the second. A header planted where frame 17 is
    // due is taken for a frame, as by libmpg123, and its length hides frame
    // 17 and the end of its slot, which the data of frames 18 and 19 lie
    // in: document frames 16 to 18, and the overlap into 19, cannot sound
    // like the intact stream.
    {"garbage in front and between frames", FixtureFile("mpeg1-l3-44100-joint-128k-garbage.mp3"), Opens::Frames, 40,
     [] { return Fixture(kCbr128).Frames(1, 41); }, false, {16, 17, 18, 19}},
    {"a second stream glued behind the first",
     Bytes([] { return Concat({Fixture(kCbr128).bytes, Fixture(kBusy128).bytes}); }), Opens::Frames, 41 + 117,
     [] { return Concat({Fixture(kCbr128).bytes, Fixture(kBusy128).bytes}); }},
    {"an ID3v1 tag between two streams",
     Bytes([] { return Concat({Fixture(kCbr128).bytes, Id3v1Tag(), Fixture(kBusy128).bytes}); }), Opens::Frames,
     41 + 117, [] { return Concat({Fixture(kCbr128).bytes, Fixture(kBusy128).bytes}); }},
    {"MPEG-1 44.1 kHz, then MPEG-2 22.05 kHz",
     Bytes([] { return Concat({Fixture(kCbr128).bytes, Fixture(kMpeg2).bytes}); }), Opens::Frames, 41 + 42,
     [] { return Concat({Fixture(kCbr128).bytes, Fixture(kMpeg2).bytes}); }, true},
    // A header frame's tag in the slot of a frame of sound, which a decoder
    // decodes like any other: its data is laid out like any other's.
    {"a frame of sound with \"Info\" behind its side information", Bytes([] { return TagInFrameOfSound(); }),
     Opens::Frames, 41, [] { return TagInFrameOfSound(); }},
    {"a Layer II stream", FixtureFile("mpeg1-l2-44100-stereo-192k.mp2"), Opens::BadFormat, 0, nullptr},
    {"a file of no bytes", Bytes([] { return std::vector<uint8_t>{}; }), Opens::BadFormat, 0, nullptr},
    {"a folder",
     [](const CTempDir& dir) {
         const std::string path = dir / "folder.mp3";
         fs::create_directory(path);
         return path;
     },
     Opens::CantOpen, 0, nullptr},
    {"a file nobody may read",
     [](const CTempDir& dir) {
         const std::string path = dir / "locked.mp3";
         WriteFile(path, Fixture(kCbr128).bytes);
         chmod(path.c_str(), 0);
         return path;
     },
     Opens::CantOpen, 0, nullptr, false, {}, true},
};

void ExpectOpensWithFrames(Session& s, const DamageCase& c, CPlayDoc& doc, const CTempDir& dir)
{
    ASSERT_EQ(doc.GetFrameCount(), c.frames);
    EXPECT_TRUE(s.services.messages.empty());

    const std::string plain = dir / "saved.mp3";
    ASSERT_TRUE(doc.SaveDocument(plain, OutputKind::RawBitstream, false)) << doc.GetLastWriteReport().error;
    EXPECT_EQ(doc.GetLastWriteReport().frames, c.frames);
    const SavedFrames saved = ExpectWholePlainFile(plain, c.frames, c.formatChanges);
    if (c.reference) {
        const DecodedAudio reference = DecodeMpegBytes(c.reference());
        ASSERT_GT(reference.frames.size(), 0u);
        ASSERT_EQ(saved.audio.frames.size(), reference.frames.size());
        for (size_t k = 0; k < reference.frames.size(); ++k) {
            if (std::find(c.damaged.begin(), c.damaged.end(), k) != c.damaged.end())
                continue;
            ASSERT_TRUE(saved.audio.frames[k].samples == reference.frames[k].samples)
                << "decoded frame " << k << " differs from the intact stream's";
        }
    }
    ExpectPlaysAsSaved(s, doc, saved.audio);

    // As RIFF, and read back through its frame records.
    const std::string riff = dir / "saved.wav";
    ASSERT_TRUE(doc.SaveDocument(riff, OutputKind::RiffBitstream, false)) << doc.GetLastWriteReport().error;
    ExpectWholeRiffFile(riff, c.frames, c.formatChanges);
    auto [again, opened] = s.Open(riff);
    ASSERT_TRUE(opened);
    EXPECT_EQ(again->GetFrameCount(), c.frames);
}

TEST(DamagedFiles, OpenWithAClearResultPlayAndSaveWholeFrames)
{
    for (const DamageCase& c : kDamageCases) {
        SCOPED_TRACE(c.what);
        if (c.rootReadsIt && geteuid() == 0) {
            std::printf("running as root, who may read any file: \"%s\" is skipped\n", c.what);
            continue;
        }
        Session s;
        CTempDir dir;
        const std::string path = c.make(dir);
        auto [doc, opened] = s.Open(path);
        const std::string saved = dir / "never.mp3";
        switch (c.opens) {
        case Opens::Frames:
            ASSERT_TRUE(opened);
            ExpectOpensWithFrames(s, c, *doc, dir);
            break;
        case Opens::CantOpen:
            EXPECT_FALSE(opened);
            ASSERT_EQ(s.services.messages.size(), 1u);
            // The system's reason follows on a line of its own.
            EXPECT_EQ(s.services.messages[0].text.rfind(path + "\ncan't open!\n", 0), 0u)
                << s.services.messages[0].text;
            break;
        case Opens::BadFormat:
            EXPECT_TRUE(opened);
            ASSERT_EQ(s.services.messages.size(), 1u);
            EXPECT_EQ(s.services.messages[0].text, path + " has a bad format.");
            break;
        }
        if (c.opens == Opens::Frames)
            continue;
        // Nothing to play or save, and trying either is harmless.
        EXPECT_FALSE(doc->HasFrames());
        EXPECT_FALSE(doc->PlayRange(0, 0));
        EXPECT_FALSE(doc->SaveDocument(saved, OutputKind::RawBitstream, false));
        EXPECT_FALSE(fs::exists(saved));
        EXPECT_EQ(s.output.BuffersWritten(), 0u);
    }
}

// ---------------------------------------------------------------------------
// RIFF files of our own form whose frames lie beyond 4 GiB.
// ---------------------------------------------------------------------------

constexpr uint64_t k4GiB = uint64_t{1} << 32;

// The file system of the temporary folder leaves the unwritten parts of a
// file as holes, so that a file of several GiB costs a few blocks.
bool KeepsHoles(const std::string& dir, std::string& why)
{
    const std::string probe = dir + "/probe";
    const int fd = open(probe.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const uint8_t byte = 1;
    struct stat st {};
    const bool written = pwrite(fd, &byte, 1, 64 << 20) == 1 && fstat(fd, &st) == 0;
    close(fd);
    std::remove(probe.c_str());
    if (!written) {
        why = "cannot write 64 MiB into the temporary folder";
        return false;
    }
    if (st.st_blocks * 512 > (1 << 20)) {
        why = "the temporary folder's file system does not keep holes in files";
        return false;
    }
    return true;
}

// Writes `pieces` at their offsets into a new file of `size` bytes.
bool WriteSparse(const std::string& path, uint64_t size, const std::vector<std::pair<uint64_t, std::vector<uint8_t>>>& pieces,
                 std::string& why)
{
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    bool ok = ftruncate(fd, static_cast<off_t>(size)) == 0;
    for (const auto& [offset, bytes] : pieces)
        ok = ok && pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                       static_cast<ssize_t>(bytes.size());
    if (!ok)
        why = std::string("cannot make a file of ") + std::to_string(size) + " bytes: " + std::strerror(errno);
    close(fd);
    return ok;
}

// The records of a fixture's frames as the program makes them when it opens
// the file, each position moved by `shiftBytes`.
std::vector<FrameInfo> RecordsOf(const std::string& name, uint64_t shiftBytes)
{
    Session s;
    auto [doc, opened] = s.Open(FixturePath(name));
    std::vector<FrameInfo> records;
    if (!opened)
        return records;
    for (uint32_t i = 0; i < doc->GetFrameCount(); ++i) {
        const FrameEntry& e = doc->GetEntry(i);
        FrameInfo r = e.Table()->Record(e.sourceFrame);
        r.position += shiftBytes * 8;
        records.push_back(r);
    }
    return records;
}

// What a chunk size field says for a body of `bytes`.
enum class SizeFields { Saturated, Wrapped };

uint32_t SizeField(uint64_t bytes, SizeFields how)
{
    return how == SizeFields::Saturated && bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
}

struct FarCase {
    const char* what;
    uint64_t fileSize;  // the fixture's frames end here
    SizeFields sizes;
};

// The file sizes leave a wrapped RIFF size of 100 or 200 bytes: less than
// the "fmt " and "syn1" chunks in front of the data take.
const FarCase kFarCases[] = {
    {"frames across the 4 GiB mark, sizes 0xFFFFFFFF", k4GiB + 8 + 200, SizeFields::Saturated},
    {"frames across the 4 GiB mark, sizes wrapped", k4GiB + 8 + 200, SizeFields::Wrapped},
    {"frames beyond 8 GiB, sizes 0xFFFFFFFF", 2 * k4GiB + 8 + 100, SizeFields::Saturated},
    {"frames beyond 8 GiB, sizes wrapped", 2 * k4GiB + 8 + 100, SizeFields::Wrapped},
};

TEST(DamagedFiles, RiffFramesBeyond4GiBOpenPlayAndSave)
{
    CTempDir dir;
    std::string why;
    if (!KeepsHoles(dir / "", why))
        GTEST_SKIP() << "no sparse files: " << why;
    const Source& src = Fixture(kCbr128);
    for (const FarCase& c : kFarCases) {
        SCOPED_TRACE(c.what);
        const uint64_t framesAt = c.fileSize - src.bytes.size();
        const std::vector<FrameInfo> records = RecordsOf(kCbr128, framesAt);
        ASSERT_EQ(records.size(), src.walk.frames.size());
        // "fmt ", "syn1", then "data", whose body runs from its header to the
        // end of the file; the frames lie at its end.
        std::vector<uint8_t> head = BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"syn1", Syn1Records(records)}});
        const uint64_t dataBody = head.size() + 8;
        head.insert(head.end(), {'d', 'a', 't', 'a'});
        PutLe(head, SizeField(c.fileSize - dataBody, c.sizes), 4);
        std::vector<uint8_t> riffSize;
        PutLe(riffSize, SizeField(c.fileSize - 8, c.sizes), 4);
        std::copy(riffSize.begin(), riffSize.end(), head.begin() + 4);
        ASSERT_LT(head.size(), framesAt);
        const std::string path = dir / "far.wav";
        if (!WriteSparse(path, c.fileSize, {{0, head}, {framesAt, src.bytes}}, why)) {
            std::remove(path.c_str());
            GTEST_SKIP() << why;
        }

        Session s;
        auto [doc, opened] = s.Open(path);
        ASSERT_TRUE(opened);
        EXPECT_TRUE(s.services.messages.empty());
        ASSERT_EQ(doc->GetFrameCount(), records.size()) << "every record read";
        EXPECT_FALSE(doc->LoadedPlainStream());

        // A range played sounds like the same range saved.
        {
            auto same = std::make_unique<CPlayDoc>(s.services, s.profile, s.output);
            AppendFrames(*same, *doc, 5, 30);
            const std::string part = dir / "part.mp3";
            ASSERT_TRUE(same->SaveDocument(part, OutputKind::RawBitstream, false));
            const SavedFrames saved = ExpectWholePlainFile(part, 26, false);
            ExpectPlaysAsSaved(s, *same, saved.audio);
            std::remove(part.c_str());
        }

        // The whole file saved plain holds the fixture's frames, each with
        // its main data, and decodes like the fixture.
        const std::string plain = dir / "plain.mp3";
        ASSERT_TRUE(doc->SaveDocument(plain, OutputKind::RawBitstream, false)) << doc->GetLastWriteReport().error;
        EXPECT_EQ(doc->GetLastWriteReport().silenced, 0u);
        const SavedFrames saved = ExpectWholePlainFile(plain, static_cast<uint32_t>(records.size()), false);
        const std::vector<uint8_t> bytes = ReadBytes(plain);
        const auto data = MainData(bytes.data(), saved.walk);
        for (size_t k = 0; k < src.walk.frames.size() && k + saved.leading < data.size(); ++k)
            EXPECT_TRUE(data[k + saved.leading] == src.mainData[k]) << "main data of frame " << k;
        const DecodedAudio reference = DecodeMpegBytes(src.bytes);
        EXPECT_TRUE(saved.audio.Interleaved() == reference.Interleaved()) << "decodes like the fixture";
        std::remove(path.c_str());
        std::remove(plain.c_str());
    }
}

// ---------------------------------------------------------------------------
// Chunk searches in RIFF files whose sizes do not lead from chunk to chunk.
// ---------------------------------------------------------------------------

// Counts the reads made of a file held in memory.
class CCountingFile : public CInputFile {
public:
    CCountingFile(const std::vector<uint8_t>& bytes, int& reads) : m_file(bytes), m_reads(reads) {}
    long Read(void* buffer, uint32_t bytes) override
    {
        ++m_reads;
        return m_file.Read(buffer, bytes);
    }
    bool Seek(uint64_t position) override { return m_file.Seek(position); }
    uint64_t Size() override { return m_file.Size(); }

private:
    CMemoryFile m_file;
    int& m_reads;
};

std::vector<uint8_t> MarkBody()
{
    std::vector<uint8_t> mark(kMarkerRecordBytes, 0);
    mark[6] = 'A';
    return mark;
}

struct SearchCase {
    const char* what;
    std::vector<TestChunk> chunks;
    bool marksFound;
};

TEST(DamagedFiles, ChunkSearchNeverWalksThroughAChunkBody)
{
    const std::vector<uint8_t> zeros(1 << 20, 0);
    const std::vector<uint8_t> frames = Fixture(kCbr128).bytes;
    const auto fmt = MpegFormat(80, 4, 0x10);
    const auto syn1 = Syn1Records(RecordsOf(kCbr128, 0));
    const SearchCase cases[] = {
        {"a mark chunk behind data whose size is right",
         {{"fmt ", fmt}, {"syn1", syn1}, {"data", frames}, {"mark", MarkBody()}}, true},
        // What a size that wrapped past 4 GiB looks like: the next chunk
        // header would be read from inside the body, here from zero bytes.
        {"data whose size is less than its body of zeros",
         {{"fmt ", fmt}, {"syn1", syn1}, {"data", zeros, 16}, {"mark", MarkBody()}}, false},
        {"data whose size is less than its body of frames",
         {{"fmt ", fmt}, {"syn1", syn1}, {"data", frames, 1000}, {"mark", MarkBody()}}, false},
        // 0xFFFFFFFF: the body runs to the end of the form.
        {"data of size 0xFFFFFFFF", {{"fmt ", fmt}, {"syn1", syn1}, {"data", zeros, 0xFFFFFFFF}, {"mark", MarkBody()}},
         false},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = BuildRiff("WAVE", c.chunks);
        int reads = 0;
        CRiffFile riff;
        uint8_t format[kMpegFormatBytes] = {};
        ASSERT_TRUE(riff.OpenForm(std::make_unique<CCountingFile>(bytes, reads), MakeFourCC("WAVE"), format,
                                  sizeof format));
        EXPECT_EQ(riff.CountFrameRecords(true), syn1.size() / kSyn1RecordBytes);
        std::vector<uint8_t> marks(kMarkBufferBytes);
        uint32_t length = 0;
        EXPECT_EQ(riff.ReadMarks(marks.data(), kMarkBufferBytes, length), c.marksFound);
        EXPECT_EQ(length, c.marksFound ? kMarkerRecordBytes : 0u);
        // A few reads per chunk header, not one per 8 bytes of a body.
        EXPECT_LT(reads, 40);
    }
}

// ---------------------------------------------------------------------------
// RIFF files whose frame records point where no frame is.
// ---------------------------------------------------------------------------

// A RIFF file of our form holding `name`'s frames, with records as the
// program makes them; `damage` changes records before they are written.
std::vector<uint8_t> OwnRiff(const std::string& name, const std::function<void(std::vector<FrameInfo>&, uint64_t)>& damage)
{
    const Source& src = Fixture(name);
    const size_t records = src.walk.frames.size();
    // RIFF header, "fmt " with 40 bytes, "syn1", the "data" chunk header.
    const uint64_t dataBody = 12 + 8 + kMpegFormatBytes + 8 + records * kSyn1RecordBytes + 8;
    std::vector<FrameInfo> r = RecordsOf(name, dataBody);
    damage(r, dataBody + src.bytes.size());
    const auto file = BuildRiff("WAVE", {{"fmt ", MpegFormat(80, 4, 0x10)}, {"syn1", Syn1Records(r)}, {"data", src.bytes}});
    EXPECT_EQ(std::memcmp(file.data() + dataBody, src.bytes.data(), 16), 0);
    return file;
}

struct IndexCase {
    const char* what;
    // Changes the records; the second argument is the file's size in bytes.
    std::function<void(std::vector<FrameInfo>&, uint64_t)> damage;
    std::vector<uint32_t> missing;  // records with no frame at their position
};

const IndexCase kIndexCases[] = {
    {"a record points into the middle of its frame",
     [](std::vector<FrameInfo>& r, uint64_t) { r[20].position += 100 * 8; }, {20}},
    {"a record points into the frame before its own",
     [](std::vector<FrameInfo>& r, uint64_t) { r[40].position = r[39].position + 50 * 8; }, {40}},
    {"a record points between two bits of a header",
     [](std::vector<FrameInfo>& r, uint64_t) { r[60].position += 3; }, {60}},
    {"a record points past the data",
     [](std::vector<FrameInfo>& r, uint64_t size) { r[70].position = (size + 12345) * 8; }, {70}},
    {"the first record points past the data",
     [](std::vector<FrameInfo>& r, uint64_t size) { r[0].position = (size + 1) * 8; }, {0}},
    {"several records, the last one too",
     [](std::vector<FrameInfo>& r, uint64_t size) {
         r[10].position += 8;
         r[11].position += 8;
         r[90].position = size * 8;
         r[116].position = (size + 400) * 8;
     },
     {10, 11, 90, 116}},
};

TEST(DamagedFiles, IndexRecordsWithoutTheirFramesBecomeSilentFrames)
{
    const Source& src = Fixture(kBusy128);
    const uint32_t n = static_cast<uint32_t>(src.walk.frames.size());
    for (const IndexCase& c : kIndexCases) {
        SCOPED_TRACE(c.what);
        Session s;
        CTempDir dir;
        const std::string path = dir / "damaged.wav";
        WriteFile(path, OwnRiff(kBusy128, c.damage));
        auto [doc, opened] = s.Open(path);
        ASSERT_TRUE(opened);
        ASSERT_EQ(doc->GetFrameCount(), n) << "one frame per record, found or not";
        doc->AddMarker(50, MARKER_PLAIN);

        // Saved plain: a silent frame where a record names no frame, every
        // other frame with its own main data.
        const std::string plain = dir / "saved.mp3";
        ASSERT_TRUE(doc->SaveDocument(plain, OutputKind::RawBitstream, false)) << doc->GetLastWriteReport().error;
        EXPECT_EQ(doc->GetLastWriteReport().frames, n);
        EXPECT_EQ(doc->GetLastWriteReport().silenced, c.missing.size());
        const SavedFrames saved = ExpectWholePlainFile(plain, n, false);
        const std::vector<uint8_t> bytes = ReadBytes(plain);
        const auto data = MainData(bytes.data(), saved.walk);
        ASSERT_EQ(saved.walk.frames.size(), n + saved.leading);
        for (uint32_t k = 0; k < n; ++k) {
            const WalkedOutputFrame& f = saved.walk.frames[k + saved.leading];
            const WalkedOutputFrame& was = src.walk.frames[k];
            if (std::find(c.missing.begin(), c.missing.end(), k) != c.missing.end()) {
                EXPECT_EQ(f.dataBits, 0u) << "frame " << k << " silent";
                EXPECT_TRUE(f.allGainsZero) << "frame " << k << " silent";
                EXPECT_TRUE(f.version == was.version && f.sampleRate == was.sampleRate && f.mode == was.mode &&
                            f.bitrateKbps == was.bitrateKbps)
                    << "frame " << k << " in its record's format";
                continue;
            }
            if (was.vbrTag)
                continue;
            EXPECT_EQ(f.dataBits, was.dataBits) << "frame " << k;
            EXPECT_TRUE(data[k + saved.leading] == src.mainData[k]) << "main data of frame " << k;
        }
        ExpectPlaysAsSaved(s, *doc, saved.audio);

        // Saved as RIFF, its records point at its frames, the silent ones
        // too: read back and saved again, nothing is missing.
        const std::string riff = dir / "saved.wav";
        ASSERT_TRUE(doc->SaveDocument(riff, OutputKind::RiffBitstream, false));
        ExpectWholeRiffFile(riff, n, false);
        auto [again, reopened] = s.Open(riff);
        ASSERT_TRUE(reopened);
        ASSERT_EQ(again->GetFrameCount(), n);
        ASSERT_EQ(again->GetMarkerCount(), 1);
        EXPECT_EQ(again->GetMarkerPosition(0), 50u);
        const std::string resaved = dir / "resaved.mp3";
        ASSERT_TRUE(again->SaveDocument(resaved, OutputKind::RawBitstream, true));
        EXPECT_EQ(again->GetLastWriteReport().silenced, 0u);
        ExpectWholePlainFile(resaved, n, false);
    }
}

// A source that lost its end after it was opened cannot give the frames the
// document holds: the save fails and says so, and writes no file.
TEST(DamagedFiles, SourceCutShortAfterOpeningFailsTheSave)
{
    Session s;
    CTempDir dir;
    const std::string path = dir / "source.mp3";
    WriteFile(path, Fixture(kBusy128).bytes);
    auto [doc, opened] = s.Open(path);
    ASSERT_TRUE(opened);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(Fixture(kBusy128).bytes.size() / 2)), 0);
    const std::string saved = dir / "saved.mp3";
    EXPECT_FALSE(doc->SaveDocument(saved, OutputKind::RawBitstream, false));
    EXPECT_FALSE(doc->GetLastWriteReport().ok);
    EXPECT_NE(doc->GetLastWriteReport().error.find("cannot be read"), std::string::npos)
        << doc->GetLastWriteReport().error;
    EXPECT_FALSE(fs::exists(saved));
    ASSERT_EQ(s.services.messages.size(), 1u);
    EXPECT_EQ(s.services.messages[0].icon, MessageIcon::Error);
}

// A file that shrinks between its opening and the end of the scan is not
// taken for a shorter file: the load says so and keeps nothing, plain or
// RIFF. The files are longer than what is read ahead when they are opened
// (256 KiB), the RIFF file's frame records alone too.
TEST(DamagedFiles, SourceCutShortWhileLoadingLoadsNothing)
{
    CTempDir dir;
    std::vector<uint8_t> plain;
    for (int i = 0; i < 120; ++i)
        plain.insert(plain.end(), Fixture(kBusy128).bytes.begin(), Fixture(kBusy128).bytes.end());
    const std::string plainPath = dir / "plain.mp3";
    const std::string riffPath = dir / "indexed.wav";
    WriteFile(plainPath, plain);
    {
        Session s;
        auto [doc, opened] = s.Open(plainPath);
        ASSERT_TRUE(opened);
        ASSERT_GT(doc->GetFrameCount() * kSyn1RecordBytes, 300'000u);
        ASSERT_TRUE(doc->SaveDocument(riffPath, OutputKind::RiffBitstream, false));
    }
    const std::vector<uint8_t> riff = ReadBytes(riffPath);
    // The RIFF file is cut inside its frame records.
    const std::pair<std::string, std::pair<std::vector<uint8_t>, size_t>> files[] = {
        {plainPath, {plain, plain.size() / 2}},
        {riffPath, {riff, 290'000}},
    };
    for (const auto& [path, file] : files) {
        SCOPED_TRACE(path);
        Session s;
        WriteFile(path, file.first);
        auto doc = std::make_unique<CPlayDoc>(s.services, s.profile, s.output);
        ASSERT_TRUE(doc->OnOpenDocument(path));
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(file.second)), 0);
        doc->Scan();
        EXPECT_TRUE(doc->ScanCutShort());
        EXPECT_FALSE(doc->HasFrames());
        ASSERT_EQ(s.services.messages.size(), 1u);
        EXPECT_EQ(s.services.messages[0].text, path + "\nended before its end while it was read: it has changed "
                                                      "or cannot be read. Nothing of it was loaded.");
        EXPECT_FALSE(doc->SaveDocument(dir / "saved.mp3", OutputKind::RawBitstream, false));
    }
}

// A source overwritten in place after it was scanned, with frames of
// another bit rate and other levels at the same places: the save notices
// that the frames are not the ones it recorded and fails, naming the cause.
TEST(DamagedFiles, SourceOverwrittenInPlaceFailsTheSave)
{
    Session s;
    CTempDir dir;
    const std::string path = dir / "source.mp3";
    const std::vector<uint8_t> before = Fixture(kBusy128).bytes;
    WriteFile(path, before);
    auto [doc, opened] = s.Open(path);
    ASSERT_TRUE(opened);
    std::vector<uint8_t> other = Fixture(kCbr128).bytes;
    while (other.size() < before.size())
        other.insert(other.end(), Fixture(kCbr128).bytes.begin(), Fixture(kCbr128).bytes.end());
    other.resize(before.size());
    WriteFile(path, other);  // same inode, same size, other frames
    const std::string saved = dir / "saved.mp3";
    EXPECT_FALSE(doc->SaveDocument(saved, OutputKind::RawBitstream, false));
    EXPECT_NE(doc->GetLastWriteReport().error.find("has changed since it was opened"), std::string::npos)
        << doc->GetLastWriteReport().error;
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"source.mp3"}) << "no temporary file left";
}

// Not allowed to replace: a file that is at the target by the time the
// save is complete stays as it is, and the window says what happened.
TEST(DamagedFiles, TargetThatAppearsDuringTheSaveIsKept)
{
    Session s;
    CTempDir dir;
    const std::string path = dir / "source.mp3";
    WriteFile(path, Fixture(kCbr128).bytes);
    auto [doc, opened] = s.Open(path);
    ASSERT_TRUE(opened);
    const std::string target = dir / "target.mp3";
    WriteFile(target, {1, 2, 3});
    EXPECT_FALSE(doc->SaveDocument(target, OutputKind::RawBitstream, false, false));
    EXPECT_TRUE(doc->GetLastWriteReport().targetExists);
    EXPECT_EQ(ReadBytes(target), (std::vector<uint8_t>{1, 2, 3}));
    ASSERT_EQ(s.services.messages.size(), 1u);
    EXPECT_EQ(s.services.messages[0].text,
              target + "\nwas made by another program while saving; it was kept, and nothing was saved.");
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"source.mp3", "target.mp3"}));
    // Allowed to replace, the same save goes through.
    EXPECT_TRUE(doc->SaveDocument(target, OutputKind::RawBitstream, false, true));
    EXPECT_EQ(ReadBytes(target).size(), Fixture(kCbr128).bytes.size());
}

} // namespace
