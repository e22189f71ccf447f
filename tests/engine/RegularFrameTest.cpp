// The regular-frame path of the scan against the general parser: over every
// fixture, the fuzzer's saved inputs, damaged streams built here and a long
// file with damage spread through it, the scan with the path must give the
// same frame table, frame numbers and findings as the scan without it, and
// the level-only walk in place the same frames as the ring walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MpegStream.h"
#include "RunFrames.h"
#include "RiffBuilder.h"
#include "TestUtil.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> Fixture(const std::string& name)
{
    return ReadBytes(FixturePath(name));
}

std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>>& parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Offsets of the frames the ring walk finds, for damage placed on frames.
std::vector<size_t> FrameOffsets(const std::vector<uint8_t>& bytes)
{
    std::vector<size_t> offsets;
    for (const WalkedFrame& f : Walk(bytes))
        offsets.push_back(static_cast<size_t>(f.position / 8));
    return offsets;
}

// `bytes` with one byte of frame `frame`'s header replaced.
std::vector<uint8_t> WithHeaderByte(std::vector<uint8_t> bytes, size_t frame, size_t at, uint8_t value)
{
    bytes.at(FrameOffsets(bytes).at(frame) + at) = value;
    return bytes;
}

// Deterministic noise, so that a failure shows again.
std::vector<uint8_t> Noise(size_t n, uint32_t seed)
{
    std::vector<uint8_t> out(n);
    for (uint8_t& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

const char* const kCbr = "mpeg1-l3-44100-joint-128k.mp3";
const char* const kBusy = "mpeg1-l3-44100-stereo-128k-busy.mp3";
const char* const kMono = "mpeg1-l3-32000-mono-64k.mp3";
const char* const kMpeg2 = "mpeg2-l3-22050-joint-64k.mp3";
const char* const kMpeg25 = "mpeg25-l3-8000-mono-8k.mp3";
const char* const kCrc = "mpeg1-l3-44100-joint-128k-crc.mp3";
const char* const kVbr = "mpeg1-l3-44100-joint-vbr.mp3";
const char* const kLayer2 = "mpeg1-l2-44100-stereo-192k.mp2";

// Some 6 MB of streams of every version, channel count, CRC and bit rate,
// with damage between and inside them: longer than the in-place input moves
// on at once and than the disk file reads ahead.
std::vector<uint8_t> LongDamagedFile()
{
    const std::vector<std::vector<uint8_t>> streams = {Fixture(kCbr),  Fixture(kBusy),  Fixture(kMono),
                                                       Fixture(kMpeg2), Fixture(kMpeg25), Fixture(kCrc),
                                                       Fixture(kVbr),  Fixture(kLayer2)};
    std::vector<uint8_t> out;
    for (uint32_t round = 0; out.size() < (6u << 20); ++round) {
        const std::vector<uint8_t>& s = streams[round % streams.size()];
        switch (round % 5) {
        case 0:  // noise between two streams
        {
            const auto noise = Noise(1 + round % 700, round);
            out.insert(out.end(), s.begin(), s.end());
            out.insert(out.end(), noise.begin(), noise.end());
            break;
        }
        case 1:  // a stream whose frames start inside a byte
        {
            const auto shifted = ShiftRight(s, 1 + round % 7);
            out.insert(out.end(), shifted.begin(), shifted.end());
            break;
        }
        case 2:  // a stream cut inside a frame, another one glued behind it
            out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(s.size() * 2 / 3));
            break;
        case 3:  // noise over a few bytes inside the stream
        {
            std::vector<uint8_t> damaged = s;
            const auto noise = Noise(3, round);
            std::copy(noise.begin(), noise.end(), damaged.begin() + static_cast<std::ptrdiff_t>(damaged.size() / 2));
            out.insert(out.end(), damaged.begin(), damaged.end());
            break;
        }
        default:
            out.insert(out.end(), s.begin(), s.end());
        }
    }
    return out;
}

struct Input {
    std::string what;
    std::function<std::vector<uint8_t>()> bytes;
};

std::vector<Input> Inputs()
{
    std::vector<Input> inputs;
    const fs::path fixtures = MIRELTA_FIXTURE_DIR;
    const fs::path regressions = fixtures.parent_path() / "fuzz" / "regressions";
    for (const fs::path& dir : {fixtures, regressions}) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() != ".md" && e.path().extension() != ".sh")
                files.push_back(e.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files)
            inputs.push_back({f.filename().string(), [f] { return ReadBytes(f.string()); }});
    }
    const std::vector<Input> built = {
        {"two streams glued", [] { return Concat({Fixture(kCbr), Fixture(kBusy)}); }},
        {"MPEG-1, then MPEG-2, then MPEG-2.5", [] { return Concat({Fixture(kCbr), Fixture(kMpeg2), Fixture(kMpeg25)}); }},
        {"constant rate, variable rate, then mono", [] { return Concat({Fixture(kCbr), Fixture(kVbr), Fixture(kMono)}); }},
        {"without CRC, then with", [] { return Concat({Fixture(kCbr), Fixture(kCrc), Fixture(kCbr)}); }},
        {"Layer II between Layer III", [] { return Concat({Fixture(kCbr), Fixture(kLayer2), Fixture(kCbr)}); }},
        {"frame 20 of forbidden bit rate", [] { return WithHeaderByte(Fixture(kCbr), 20, 2, 0xF0); }},
        {"frame 20 without its sync", [] { return WithHeaderByte(Fixture(kCbr), 20, 1, 0x0B); }},
        {"frame 20 as Layer I", [] { return WithHeaderByte(Fixture(kCbr), 20, 1, 0xFF); }},
        {"frame 20 of another bit rate", [] { return WithHeaderByte(Fixture(kCbr), 20, 2, 0x50); }},
        {"frame 20 of another sample rate", [] { return WithHeaderByte(Fixture(kCbr), 20, 2, 0x94); }},
        {"frame 20 as free format", [] { return WithHeaderByte(Fixture(kCbr), 20, 2, 0x00); }},
        {"frame 20 as mono", [] { return WithHeaderByte(Fixture(kCbr), 20, 3, 0xC4); }},
        // The search steps one bit at a time past the damaged header of
        // frame 20; the last bit of its slot set, a false sync one bit in
        // front of frame 21 brings the next search to frame 21's first bit,
        // where the header is whole but frame 22 behind it is not a frame:
        // not where a frame ended, so not taken.
        {"a lone frame between two damaged ones",
         [] {
             auto b = Fixture(kCbr);
             const auto at = FrameOffsets(b);
             b[at[20] + 2] = 0xF0;
             b[at[21] - 1] |= 1;
             b[at[22] + 1] = 0x0B;
             return b;
         }},
        {"noise before the first frame", [] { return Concat({Noise(333, 7), Fixture(kCbr)}); }},
        {"every frame 3 bits into a byte", [] { return ShiftRight(Fixture(kBusy), 3); }},
        {"cut two bytes into the last header",
         [] {
             auto b = Fixture(kCbr);
             b.resize(FrameOffsets(b).back() + 2);
             return b;
         }},
        {"cut right behind a frame",
         [] {
             auto b = Fixture(kCbr);
             b.resize(FrameOffsets(b)[30]);
             return b;
         }},
        {"a RIFF \"MPEG\" form around a stream", [] { return BuildRiff("MPEG", {{"data", Fixture(kCbr)}}); }},
        {"a long file with damage all through it", LongDamagedFile},
    };
    inputs.insert(inputs.end(), built.begin(), built.end());
    return inputs;
}

// Everything a scan gives.
struct ScanResult {
    bool opened = false;
    StreamForm form = StreamForm::Plain;
    std::vector<uint32_t> numbers;
    std::vector<FrameInfo> table;
    uint16_t layer = 0, version = 0;
    bool indexed = false, cutShort = false, marksCut = false;
    uint64_t indexFaults = 0;
    std::vector<uint8_t> marks;
};

class CNumberingStream : public CMpegStream {
public:
    ~CNumberingStream() override
    {
        if (table)
            table->Release(table->UseCount());
    }
    CFrameTable* table = nullptr;
    std::vector<uint32_t> numbers;

protected:
    void OnFrame(CFrameTable* t, uint32_t number, uint16_t, uint64_t, uint32_t, uint16_t, uint16_t, uint16_t,
                 uint32_t) override
    {
        table = t;
        numbers.push_back(number);
    }
};

ScanResult Scan(const std::string& path, bool regularPath)
{
    SetRegularFramePath(regularPath);
    ScanResult r;
    CNumberingStream s;
    r.marks.resize(kMarkBufferBytes);
    uint32_t markLength = 0;
    r.opened = s.Open(path, r.marks.data(), markLength);
    r.marks.resize(markLength);
    if (r.opened)
        s.Scan();
    SetRegularFramePath(true);
    r.form = s.GetForm();
    r.numbers = s.numbers;
    if (s.table) {
        for (uint32_t i = 0; i < s.table->Count(); ++i)
            r.table.push_back(s.table->Record(i));
        r.layer = s.table->GetLayerCode();
        r.version = s.table->GetVersionCode();
        r.indexed = s.table->IsIndexed();
    }
    r.cutShort = s.ScanCutShort();
    r.marksCut = s.MarksCut();
    r.indexFaults = s.GetIndexFaults();
    return r;
}

void ExpectSameRecords(const std::vector<FrameInfo>& with, const std::vector<FrameInfo>& without)
{
    ASSERT_EQ(with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i));
        EXPECT_EQ(with[i].position, without[i].position);
        EXPECT_EQ(with[i].sampleRate, without[i].sampleRate);
        EXPECT_EQ(with[i].timeMs, without[i].timeMs);
        EXPECT_EQ(with[i].level, without[i].level);
        EXPECT_EQ(with[i].mode, without[i].mode);
        EXPECT_EQ(with[i].bitrate, without[i].bitrate);
        EXPECT_EQ(with[i].durationMs, without[i].durationMs);
    }
}

// What a level-only walk reports of a frame: the header, the level and the
// parser's counts.
struct LevelFrame {
    FrameHeader header;
    uint16_t level;
    uint64_t position;
    uint32_t counter, consecutive, sampleRate;
    uint16_t mode, bitrate;
};

// The scan's walk without the stream around it: in place over `bytes`, in
// level-only mode, or through the ring in the ordinary mode. `regular`
// receives how many frames the regular-frame path took.
std::vector<LevelFrame> LevelWalk(const std::vector<uint8_t>& bytes, bool inPlace, bool regularPath,
                                  uint32_t& regular)
{
    std::vector<LevelFrame> frames;
    CMemoryFile file(bytes);
    MpegParser* p = CreateParser(32000);
    if (inPlace && !bytes.empty())
        UseInPlaceInput(p, bytes.data(), bytes.size());
    SetLevelOnly(p, inPlace);
    SetRegularFramePath(regularPath);
    Reseek(p, &file, 0);
    regular = 0;
    for (;;) {
        // The general path reads the side information through the linear
        // cursor; the regular one leaves it alone.
        p->linear.pointer = nullptr;
        const int r = ParseFrame(p);
        if (r == PARSE_NEED_INPUT && !ReadInput(p, &file))
            break;
        if (r != PARSE_FRAME_READY)
            continue;
        regular += p->header.layer == LAYER_III && p->linear.pointer == nullptr;
        frames.push_back({p->header, p->header.layer == LAYER_III ? FrameLevel(p->header, p->side) : uint16_t{0},
                          p->framePosition, p->frameCounter, p->consecutiveCount, p->sampleRate, p->mode,
                          p->bitrate});
    }
    SetRegularFramePath(true);
    FreeParser(p);
    return frames;
}

void ExpectSameFrames(const std::vector<LevelFrame>& a, const std::vector<LevelFrame>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const FrameHeader& x = a[i].header;
        const FrameHeader& y = b[i].header;
        const auto fields = [](const FrameHeader& h) {
            return std::vector<uint64_t>{h.syncword,       h.not_mpeg25,    h.ID,           h.layer,
                                         h.protection_bit, h.bitrate_index, h.sampling_frequency,
                                         h.padding_bit,    h.private_bit,   h.mode,         h.mode_extension,
                                         h.copyright,      h.original_home, h.emphasis,     h.crc_check,
                                         h.header_bits,    h.frame_bits,    h.stream_position,
                                         h.version_code};
        };
        EXPECT_EQ(fields(x), fields(y));
        EXPECT_EQ(a[i].level, b[i].level);
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].counter, b[i].counter);
        EXPECT_EQ(a[i].consecutive, b[i].consecutive);
        EXPECT_EQ(a[i].sampleRate, b[i].sampleRate);
        EXPECT_EQ(a[i].mode, b[i].mode);
        EXPECT_EQ(a[i].bitrate, b[i].bitrate);
    }
}

void ExpectSameScans(const ScanResult& with, const ScanResult& without)
{
    EXPECT_EQ(with.opened, without.opened);
    EXPECT_EQ(with.form, without.form);
    EXPECT_EQ(with.numbers, without.numbers);
    ExpectSameRecords(with.table, without.table);
    EXPECT_EQ(with.layer, without.layer);
    EXPECT_EQ(with.version, without.version);
    EXPECT_EQ(with.indexed, without.indexed);
    EXPECT_EQ(with.cutShort, without.cutShort);
    EXPECT_EQ(with.marksCut, without.marksCut);
    EXPECT_EQ(with.indexFaults, without.indexFaults);
    EXPECT_EQ(with.marks, without.marks);
}

// Scans every input one way and the other and expects the same of both.
void ExpectSameScansOfEveryInput(const std::function<ScanResult(const std::string&)>& one,
                                 const std::function<ScanResult(const std::string&)>& other)
{
    uint64_t records = 0;
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.what);
        CTempFile file("input.bin", input.bytes());
        const ScanResult first = one(file.Path());
        ExpectSameScans(first, other(file.Path()));
        records += first.table.size();
    }
    EXPECT_GT(records, 10'000u) << "the inputs hold frames to compare";
}

TEST(RegularFramePath, ScansGiveTheSameTableWithAndWithoutIt)
{
    ExpectSameScansOfEveryInput([](const std::string& path) { return Scan(path, true); },
                                [](const std::string& path) { return Scan(path, false); });
}

TEST(RegularFramePath, LevelOnlyWalkInPlaceFindsTheRingWalksFrames)
{
    uint64_t frames = 0, regularFrames = 0;
    for (const Input& input : Inputs()) {
        SCOPED_TRACE(input.what);
        const std::vector<uint8_t> bytes = input.bytes();
        uint32_t regular = 0, none = 0, ringRegular = 0;
        const auto ring = LevelWalk(bytes, false, true, ringRegular);
        const auto general = LevelWalk(bytes, true, false, none);
        const auto fast = LevelWalk(bytes, true, true, regular);
        EXPECT_EQ(ringRegular, 0u) << "only a level-only walk takes the regular path";
        EXPECT_EQ(none, 0u) << "the path is off";
        ExpectSameFrames(fast, general);
        ExpectSameFrames(general, ring);
        frames += fast.size();
        regularFrames += regular;
    }
    // Most frames of these inputs follow their predecessor directly.
    EXPECT_GT(regularFrames, frames / 2);
}

// The glance at a frame that saving copies as it stands reads what the
// parser reads, from a buffer that ends where the frame ends; a buffer that
// ends inside the frame, even inside its header, gives no frame. Each buffer
// is allocated to its exact size, so a read past it is an error under
// AddressSanitizer.
TEST(FrameGlance, ReadsWhatTheParserReadsAndNothingPastTheBytesAtHand)
{
    size_t glanced = 0;
    for (const char* name : {"mpeg1-l3-44100-joint-128k-crc.mp3", "mpeg1-l3-32000-mono-64k.mp3",
                             "mpeg1-l3-48000-stereo-192k-notag.mp3", "mpeg2-l3-24000-stereo-80k.mp3",
                             "mpeg2-l3-16000-mono-32k.mp3", "mpeg25-l3-8000-mono-8k.mp3",
                             "mpeg25-l3-11025-joint-32k.mp3"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes = Fixture(name);
        for (const WalkedFrame& f : Walk(bytes)) {
            if (f.header.layer != LAYER_III)
                continue;
            const size_t at = static_cast<size_t>(f.position / 8), size = f.header.frame_bits / 8u;
            ASSERT_LE(at + size, bytes.size());
            auto exact = [&](size_t n) {
                return std::make_unique<uint8_t[]>(n);
            };
            auto whole = exact(size);
            std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(at), size, whole.get());
            FrameGlance g{};
            ASSERT_TRUE(GlanceFrame(whole.get(), size, g)) << "frame at byte " << at;
            EXPECT_EQ(g.bytes, size);
            EXPECT_EQ(g.header.crc_check, f.header.crc_check);
            EXPECT_EQ(g.mainDataBegin, f.side.main_data_begin);
            EXPECT_EQ(g.level, FrameLevel(f.header, f.side));
            uint32_t granuleBits = 0;
            for (unsigned gr = 0; gr < GranuleCount(f.header); ++gr)
                for (unsigned ch = 0; ch < ChannelCount(f.header); ++ch)
                    granuleBits += f.side.gr[gr][ch].part2_3_length;
            EXPECT_EQ(g.dataBytes, (granuleBits + 7) / 8);
            for (size_t cut : {size_t{4}, size_t{5}, size_t{6}, size_t{7}, size_t{g.headBytes}, size - 1}) {
                auto part = exact(cut);
                std::copy_n(whole.get(), cut, part.get());
                EXPECT_FALSE(GlanceFrame(part.get(), cut, g)) << cut << " of " << size << " bytes";
            }
            ++glanced;
        }
    }
    EXPECT_GT(glanced, 200u);
}

} // namespace
