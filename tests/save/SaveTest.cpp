// Saved files judged from outside: libmpg123 decodes them, an independent
// frame walk reads their headers, side information, CRC words and bit
// reservoir, mp3val validates them, and the program loads them back.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "Clipboard.h"
#include "DecodeUtil.h"
#include "DocTestUtil.h"
#include "Mp3valUtil.h"
#include "Repacker.h"
#include "StretchCopy.h"
#include "TempDir.h"
#include "TestUtil.h"
#include "save/FrameWalk.h"

namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// RIFF files as written: chunks, frame records, markers.
// ---------------------------------------------------------------------------

uint64_t Le(const uint8_t* p, unsigned bytes)
{
    uint64_t v = 0;
    for (unsigned i = bytes; i-- > 0;)
        v = v << 8 | p[i];
    return v;
}

struct RiffChunk {
    std::string id;
    size_t body;
    uint32_t size;
};

// The chunks of a RIFF WAVE file; `problem` says what is wrong with the form.
std::vector<RiffChunk> RiffChunks(const std::vector<uint8_t>& b, std::string& problem)
{
    std::vector<RiffChunk> chunks;
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        problem = "not a RIFF WAVE file";
        return chunks;
    }
    if (Le(b.data() + 4, 4) != b.size() - 8)
        problem = "RIFF size " + std::to_string(Le(b.data() + 4, 4)) + " for " + std::to_string(b.size()) + " bytes";
    size_t at = 12;
    while (at + 8 <= b.size()) {
        RiffChunk c{std::string(reinterpret_cast<const char*>(b.data() + at), 4), at + 8,
                    static_cast<uint32_t>(Le(b.data() + at + 4, 4))};
        if (c.body + c.size > b.size()) {
            problem = "chunk " + c.id + " runs past the end";
            break;
        }
        chunks.push_back(c);
        at = c.body + c.size + (c.size & 1);
    }
    return chunks;
}

const RiffChunk* FindChunk(const std::vector<RiffChunk>& chunks, const char* id)
{
    for (const RiffChunk& c : chunks)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Where the frames of a "data" chunk end: the chunk's length is a multiple
// of 4, so up to 3 zero bytes may follow the last frame.
size_t FramesEnd(const std::vector<uint8_t>& b, const RiffChunk& data)
{
    const size_t end = data.body + data.size;
    const OutputWalk w = WalkOutputFrames(b.data(), end, data.body);
    const bool zeros = std::all_of(b.begin() + static_cast<std::ptrdiff_t>(w.end),
                                   b.begin() + static_cast<std::ptrdiff_t>(end), [](uint8_t v) { return v == 0; });
    return zeros && end - w.end < 4 ? w.end : end;
}

// ---------------------------------------------------------------------------
// Sources: each file read, walked and decoded once.
// ---------------------------------------------------------------------------

struct SourceAudio {
    std::string path;
    std::vector<uint8_t> bytes;
    OutputWalk walk;
    DecodedAudio audio;
    std::vector<int> decoded;  // per frame: its frame in `audio`, -1 for a leading VBR tag frame
    std::vector<std::vector<uint8_t>> mainData;
    SlotStream slots;
    std::map<uint64_t, uint32_t> byOffset;  // frame index by byte offset in the file
};

// A plain stream (ID3 tags allowed) or the frames of a RIFF file's "data"
// chunk, read as the file is now.
std::unique_ptr<SourceAudio> ReadSource(const std::string& path)
{
    auto s = std::make_unique<SourceAudio>();
    s->path = path;
    s->bytes = ReadBytes(path);
    std::string riffProblem;
    const auto chunks = RiffChunks(s->bytes, riffProblem);
    if (const RiffChunk* data = FindChunk(chunks, "data")) {
        const size_t end = FramesEnd(s->bytes, *data);
        s->walk = WalkOutputFrames(s->bytes.data(), end, data->body);
        s->audio = DecodeMpegBytes(s->bytes.data() + data->body, end - data->body);
    } else {
        s->walk = WalkOutputFrames(s->bytes, 0, true);
        s->audio = DecodeMpegFile(path);
    }
    s->mainData = MainData(s->bytes.data(), s->walk);
    s->slots = Slots(s->bytes.data(), s->walk);
    int next = 0;
    for (uint32_t k = 0; k < s->walk.frames.size(); ++k) {
        s->decoded.push_back(k == 0 && s->walk.frames[k].vbrTag ? -1 : next++);
        s->byOffset[s->walk.frames[k].offset] = k;
    }
    return s;
}

const SourceAudio& Fixture(const std::string& name)
{
    static std::map<std::string, std::unique_ptr<SourceAudio>> cache;
    auto& slot = cache[name];
    if (!slot)
        slot = ReadSource(FixturePath(name));
    return *slot;
}

// A longer file made here: a fixture, then `copies - 1` more copies of its
// frames of sound (its header frame left out) one after another.
const SourceAudio& LongFixture(const std::string& name, int copies)
{
    static CTempDir folder;
    static std::map<std::string, std::unique_ptr<SourceAudio>> cache;
    const std::string path = folder / (std::to_string(copies) + "x" + name);
    auto& slot = cache[path];
    if (!slot) {
        const SourceAudio& one = Fixture(name);
        const size_t sound = one.walk.frames[0].vbrTag ? one.walk.frames[1].offset : one.walk.frames[0].offset;
        std::vector<uint8_t> bytes(one.bytes.begin(), one.bytes.begin() + static_cast<std::ptrdiff_t>(one.walk.end));
        for (int copy = 1; copy < copies; ++copy)
            bytes.insert(bytes.end(), one.bytes.begin() + static_cast<std::ptrdiff_t>(sound),
                         one.bytes.begin() + static_cast<std::ptrdiff_t>(one.walk.end));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        slot = ReadSource(path);
    }
    return *slot;
}

struct Session : DocSession {
    CInProcessClipboard clipboard;
};

// ---------------------------------------------------------------------------
// What a saved file should hold: per document frame, the source frame it
// came from and the level the document gives it.
// ---------------------------------------------------------------------------

struct Origin {
    const SourceAudio* source;
    uint32_t frame;        // in the source's walk
    int16_t level;         // the document's level
    uint16_t sourceLevel;  // the level in the source file
    bool silent = false;   // a frame whose data is nowhere: written silent, source and frame unused
};

std::vector<Origin> Snapshot(const CMireltaDoc& doc, const std::vector<const SourceAudio*>& sources)
{
    std::vector<Origin> out;
    for (uint32_t i = 0; i < doc.GetFrameCount(); ++i) {
        const FrameEntry& e = doc.GetEntry(i);
        const SourceAudio* source = nullptr;
        for (const SourceAudio* s : sources)
            if (s->path == e.Table()->GetPath())
                source = s;
        const uint64_t position = e.Table()->GetPosition(e.sourceFrame);
        const auto at = source ? source->byOffset.find(position / 8) : std::map<uint64_t, uint32_t>::const_iterator{};
        if (!source || position % 8 != 0 || at == source->byOffset.end()) {
            ADD_FAILURE() << "document frame " << i << " at bit " << position << " of " << e.Table()->GetPath()
                          << " is no frame the walk found there";
            return {};
        }
        out.push_back({source, at->second, e.Level(), e.SourceLevel()});
    }
    return out;
}

// libmpg123's synthesis filter keeps a ring of 16 slots and moves one slot
// per 32 output samples (18 per granule of 576), so where in the ring a
// frame's samples are summed depends on how many granules were decoded
// before it. When an edit changes that count by other than a multiple of 16
// granules (8 MPEG-1 frames, 16 MPEG-2/2.5 frames), the same frame may sum
// the same products in another order, and later samples may differ by one
// least significant bit. Where the count keeps its phase, every sample
// outside the edit windows must be exactly the source's; elsewhere within 1.
constexpr uint64_t kSynthesisPhaseGranules = 16;

// After an edit point the decoder's overlap (one granule) and synthesis
// history (512 samples) still hold the frames before it, so the first 1152
// samples per channel there may differ from the source; not one more.
constexpr size_t kEditWindow = 1152;

struct AudioMatch {
    size_t editPoints = 0;
    size_t windowSamples = 0;  // per channel, not compared
    size_t exactSamples = 0;   // compared for equality
    size_t nearSamples = 0;    // compared within 1 (synthesis phase moved)
    int largestNearDifference = 0;
    std::string problem;
};

// Compares decoded output with the decoded source frames it was made from.
// Frames whose level the document changed are not compared, and the frame
// after one starts an edit window, as after a cut.
AudioMatch CompareAudio(const std::vector<Origin>& origins, const DecodedAudio& out)
{
    AudioMatch m;
    struct Expected {
        const SourceAudio* source;
        int decoded;   // -1: a VBR tag frame that is not the first frame
        bool altered;  // level changed: its samples are not the source's
    };
    std::vector<Expected> expected;
    for (const Origin& o : origins) {
        const int d = o.silent ? 0 : o.source->decoded[o.frame];
        if (d < 0 && expected.empty())
            continue;  // a tag frame at the start is a tag to decoders
        // Anywhere else decoders play a tag frame as a frame of its own.
        expected.push_back({o.source, d, o.silent || (d >= 0 && o.level != static_cast<int16_t>(o.sourceLevel))});
    }
    if (out.frames.size() != expected.size()) {
        m.problem = "decoded " + std::to_string(out.frames.size()) + " frames, expected " +
                    std::to_string(expected.size());
        return m;
    }
    const int channels = out.channels;
    size_t window = 0;
    uint64_t outGranules = 0;
    for (size_t k = 0; k < expected.size(); ++k) {
        const Expected& x = expected[k];
        const std::vector<int16_t>& got = out.frames[k].samples;
        const size_t n = got.size() / static_cast<size_t>(channels);
        const bool continues = x.decoded > 0 && k > 0 && expected[k - 1].source == x.source &&
                               expected[k - 1].decoded == x.decoded - 1 && !expected[k - 1].altered;
        const bool streamStart = k == 0 && x.decoded == 0;
        if (!continues && !streamStart) {
            ++m.editPoints;
            window = kEditWindow;
        }
        if (x.decoded < 0 || x.altered) {
            m.windowSamples += n;
            window = window > n ? window - n : 0;
            outGranules += n / 576;
            continue;
        }
        const DecodedAudio& src = x.source->audio;
        const std::vector<int16_t>& want = src.frames[static_cast<size_t>(x.decoded)].samples;
        if (src.channels != channels || src.rate != out.rate || want.size() != got.size()) {
            m.problem = "frame " + std::to_string(k) + ": " + std::to_string(got.size()) + " samples at " +
                        std::to_string(out.rate) + " Hz, " + std::to_string(channels) +
                        " channels; the source has " + std::to_string(want.size()) + " at " +
                        std::to_string(src.rate) + " Hz, " + std::to_string(src.channels);
            return m;
        }
        const uint64_t srcGranules = static_cast<uint64_t>(x.decoded) * (n / 576);
        const bool samePhase = outGranules % kSynthesisPhaseGranules == srcGranules % kSynthesisPhaseGranules;
        for (size_t s = 0; s < n; ++s) {
            if (s < window) {
                ++m.windowSamples;
                continue;
            }
            for (int c = 0; c < channels; ++c) {
                const size_t i = s * static_cast<size_t>(channels) + static_cast<size_t>(c);
                const int d = std::abs(got[i] - want[i]);
                if ((samePhase ? d != 0 : d > 1) && m.problem.empty())
                    m.problem = "output frame " + std::to_string(k) + " (decoded source frame " +
                                std::to_string(x.decoded) + "), sample " + std::to_string(s) + ", channel " +
                                std::to_string(c) + ": " + std::to_string(got[i]) + " instead of " +
                                std::to_string(want[i]) + (samePhase ? "" : " (phase moved, 1 allowed)");
                if (!samePhase)
                    m.largestNearDifference = std::max(m.largestNearDifference, d);
            }
            ++(samePhase ? m.exactSamples : m.nearSamples);
        }
        window = window > n ? window - n : 0;
        outGranules += n / 576;
    }
    return m;
}

// CRC-16 of the encoder extension, bit by bit: polynomial 0x8005 with the
// bits reflected (0xA001), starting at 0.
uint16_t ReflectedCrc16(const uint8_t* b, size_t n)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= b[i];
        for (int k = 0; k < 8; ++k)
            crc = static_cast<uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

uint32_t Be32(const uint8_t* p)
{
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The figures of a stream's leading header frame, recomputed from the walk:
// frames behind it, bytes from its start to the last frame's end, a seek
// table whose point i is the frame at i % of the frames, and, with an
// encoder extension, the music length and both CRCs.
void ExpectHeaderFrameFigures(const uint8_t* b, const OutputWalk& w)
{
    SCOPED_TRACE("header frame");
    const WalkedOutputFrame& h = w.frames[0];
    const uint8_t* tag = b + h.offset + h.headBytes;
    ASSERT_TRUE(std::memcmp(tag, "Xing", 4) == 0 || std::memcmp(tag, "Info", 4) == 0);
    bool constant = true;
    for (size_t k = 2; k < w.frames.size(); ++k)
        constant = constant && w.frames[k].bitrateIndex == w.frames[1].bitrateIndex;
    EXPECT_EQ(std::memcmp(tag, constant ? "Info" : "Xing", 4), 0);
    ASSERT_EQ(Be32(tag + 4), 15u) << "frames, bytes, seek table and quality";
    const auto audioFrames = static_cast<uint32_t>(w.frames.size() - 1);
    const uint64_t bytes = w.end - h.offset;
    EXPECT_EQ(Be32(tag + 8), audioFrames);
    EXPECT_EQ(Be32(tag + 12), bytes);
    int previous = 0;
    for (uint32_t i = 0; i < 100 && audioFrames > 0; ++i) {
        const size_t frame = 1 + size_t{i} * audioFrames / 100;
        const uint64_t offset = w.frames[frame].offset - h.offset;
        EXPECT_EQ(tag[16 + i], std::min<uint64_t>(offset * 256 / bytes, 255)) << "seek point " << i;
        EXPECT_GE(tag[16 + i], previous) << "seek table rises";
        previous = tag[16 + i];
    }
    const uint8_t* lame = tag + 120;
    if (std::memcmp(lame, "LAME", 4) != 0 || w.frames.size() < 2)
        return;
    EXPECT_EQ(Be32(lame + 28), bytes) << "music length";
    const size_t music = w.frames[1].offset;
    EXPECT_EQ(lame[32] << 8 | lame[33], ReflectedCrc16(b + music, w.end - music)) << "music CRC";
    const size_t tagCrcAt = static_cast<size_t>(lame + 34 - (b + h.offset));
    EXPECT_EQ(lame[34] << 8 | lame[35], ReflectedCrc16(b + h.offset, tagCrcAt)) << "tag CRC";
}

// ---------------------------------------------------------------------------
// The checks every saved file goes through.
// ---------------------------------------------------------------------------

struct SaveCheck {
    bool exactPhase = false;  // the edits keep the synthesis phase: no sample may differ
};

struct SavedFile {
    std::vector<uint8_t> bytes;
    OutputWalk walk;
    AudioMatch audio;
    uint32_t stepped = 0;          // frames written at a higher bit rate than their source
    uint32_t silentFrames = 0;     // every global_gain 0
    uint32_t protectedFrames = 0;  // with a CRC word (each one verified)
};

// Checks the frames in bytes [begin, end) of a saved file against what the
// document held when it was saved.
SavedFile CheckFrames(const std::vector<uint8_t>& bytes, size_t begin, size_t end,
                      const std::vector<Origin>& origins, const WriteReport& report, const SaveCheck& check)
{
    SavedFile saved;
    saved.walk = WalkOutputFrames(bytes.data(), end, begin);
    OutputWalk& w = saved.walk;
    EXPECT_EQ(w.problem, "");
    if (!w.frames.empty() && w.frames[0].vbrTag) {
        ExpectHeaderFrameFigures(bytes.data(), w);
        // A header frame the writer put in front of the document's frames.
        if (w.frames.size() == origins.size() + 1)
            w.frames.erase(w.frames.begin());
    }
    EXPECT_EQ(w.frames.size(), origins.size()) << "frames in the file";
    EXPECT_TRUE(report.ok) << report.error;
    EXPECT_EQ(report.frames, origins.size());
    EXPECT_EQ(ReservoirProblem(w), "") << "every frame's data whole and where main_data_begin says";
    if (w.frames.size() != origins.size())
        return saved;

    const auto data = MainData(bytes.data(), w);
    const SlotStream slots = Slots(bytes.data(), w);
    uint32_t expectedSilent = 0, expectedSilenced = 0;
    for (size_t k = 0; k < w.frames.size(); ++k) {
        const WalkedOutputFrame& f = w.frames[k];
        const Origin& o = origins[k];
        const WalkedOutputFrame& s = o.source->walk.frames[o.frame];
        SCOPED_TRACE("output frame " + std::to_string(k) + ", frame " + std::to_string(o.frame) + " of " +
                     o.source->path);
        saved.silentFrames += f.allGainsZero;
        if (o.silent) {
            ++expectedSilent;
            ++expectedSilenced;
            EXPECT_EQ(f.dataBits, 0u) << "written silent";
            EXPECT_TRUE(f.allGainsZero) << "written silent";
            EXPECT_FALSE(f.crcProtected && f.storedCrc != f.computedCrc) << "CRC word";
            continue;
        }
        if (s.vbrTag) {
            // Rebuilt where it begins the stream (checked above), a plain
            // silent frame anywhere else.
            EXPECT_EQ(f.vbrTag, k == 0);
            EXPECT_TRUE(f.allGainsZero);
            EXPECT_EQ(f.dataBits, 0u);
            expectedSilent += 1;
            const uint8_t* slot = bytes.data() + f.offset + f.headBytes;
            if (k > 0) {
                EXPECT_TRUE(std::all_of(slot, slot + f.slotBytes, [](uint8_t b) { return b == 0; })) << "tag cleared";
            }
            continue;
        }
        EXPECT_EQ(f.version, s.version);
        EXPECT_EQ(f.sampleRate, s.sampleRate);
        EXPECT_EQ(f.mode, s.mode);
        EXPECT_EQ(f.crcProtected, s.crcProtected);
        EXPECT_GE(f.bitrateIndex, s.bitrateIndex) << "never a lower bit rate";
        saved.stepped += f.bitrateIndex != s.bitrateIndex;
        if (f.crcProtected) {
            ++saved.protectedFrames;
            EXPECT_EQ(f.storedCrc, f.computedCrc) << "CRC word";
        }
        // The main data is moved, never changed or dropped: a frame written
        // silent would lose its part2_3_length here.
        EXPECT_EQ(f.dataBits, s.dataBits) << "part2_3_length sum";
        EXPECT_TRUE(data[k] == o.source->mainData[o.frame]) << "main data bytes";
        // What followed the data in the source follows it here too, up to
        // the end of the frame's slot or the next frame's data, so that a
        // decoder reading past part2_3_length sees the same bits.
        if (f.dataBits > 0 && f.mainDataBegin <= slots.slotStart[k]) {
            const uint64_t dataEnd = slots.slotStart[k] - f.mainDataBegin + f.DataBytes();
            uint64_t limit = slots.slotStart[k] + f.slotBytes;
            for (size_t j = k + 1; j < w.frames.size() && !w.frames[j].vbrTag; ++j) {
                if (w.frames[j].dataBits > 0 && w.frames[j].mainDataBegin <= slots.slotStart[j]) {
                    limit = std::min(limit, slots.slotStart[j] - w.frames[j].mainDataBegin);
                    break;
                }
            }
            const SlotStream& from = o.source->slots;
            const uint64_t sourceDataEnd = from.slotStart[o.frame] - s.mainDataBegin + s.DataBytes();
            const uint64_t sourceSlotEnd = from.slotStart[o.frame] + s.slotBytes;
            const uint64_t n = dataEnd < limit ? std::min(limit - dataEnd, sourceSlotEnd - sourceDataEnd) : 0;
            EXPECT_TRUE(std::equal(slots.bytes.begin() + static_cast<std::ptrdiff_t>(dataEnd),
                                   slots.bytes.begin() + static_cast<std::ptrdiff_t>(dataEnd + n),
                                   from.bytes.begin() + static_cast<std::ptrdiff_t>(sourceDataEnd)))
                << n << " bytes behind the data";
        }
        // Every gain of a granule with data moved by the same amount, so
        // that the largest is the document's level; none below 0 or above
        // 255. Granules without data, and frames of level 0, keep theirs.
        EXPECT_EQ(f.level, o.level) << "level";
        const int shift = s.level == 0 ? 0 : o.level - static_cast<int>(s.level);
        bool allZero = true;
        for (int gr = 0; gr < f.granules; ++gr) {
            for (int ch = 0; ch < f.channels; ++ch) {
                const int gain = s.part23[gr][ch] > 0 ? std::clamp(s.gains[gr][ch] + shift, 0, 255) : s.gains[gr][ch];
                EXPECT_EQ(f.gains[gr][ch], gain) << gr << "/" << ch;
                allZero = allZero && gain == 0;
            }
        }
        expectedSilent += allZero;
    }
    EXPECT_EQ(report.stepped, saved.stepped);
    EXPECT_EQ(report.silenced, expectedSilenced) << "frames written silent";
    EXPECT_EQ(saved.silentFrames, expectedSilent) << "frames with every global_gain 0";

    const DecodedAudio audio = DecodeMpegBytes(bytes.data() + begin, end - begin);
    EXPECT_TRUE(audio.opened);
    EXPECT_EQ(audio.errors, 0) << (audio.messages.empty() ? "" : audio.messages.front());
    saved.audio = CompareAudio(origins, audio);
    EXPECT_EQ(saved.audio.problem, "");
    if (check.exactPhase) {
        EXPECT_EQ(saved.audio.nearSamples, 0u) << "the edits here keep the synthesis phase";
    }
    return saved;
}

SavedFile CheckRawFile(const std::string& path, const std::vector<Origin>& origins, const WriteReport& report,
                       const SaveCheck& check = {})
{
    SCOPED_TRACE(path);
    auto bytes = ReadBytes(path);
    // Tags of the document's file stand around the frames.
    const OutputWalk framesOnly = WalkOutputFrames(bytes, 0, true);
    SavedFile saved = CheckFrames(bytes, framesOnly.firstFrame, framesOnly.end, origins, report, check);
    saved.bytes = std::move(bytes);
    if (HaveMp3val()) {
        EXPECT_EQ(Mp3valStreamErrors(path), std::vector<std::string>{});
    }
    return saved;
}

// Loads a saved file as a document: its frames and their levels.
void ExpectLoadsBack(Session& session, const std::string& path, const std::vector<Origin>& origins)
{
    SCOPED_TRACE("loading " + path);
    // A header frame written in front of the document's frames is a frame
    // of the file like any other, also behind a tag.
    const OutputWalk walk = WalkOutputFrames(ReadBytes(path), 0, true);
    const uint32_t lead = walk.frames.size() == origins.size() + 1 && walk.frames[0].vbrTag;
    auto doc = session.Open(path);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetFrameCount(), origins.size() + lead);
    for (uint32_t i = 0; i < origins.size(); ++i) {
        const Origin& o = origins[i];
        const bool tag = o.source->walk.frames[o.frame].vbrTag;
        EXPECT_EQ(doc->GetEntry(i + lead).Level(), tag ? 0 : o.level) << "frame " << i;
    }
}

// The Layer III fixtures that are whole streams.
const char* const kLayer3Fixtures[] = {
    "mpeg1-l3-44100-joint-128k.mp3",
    "mpeg1-l3-48000-stereo-192k-notag.mp3",
    "mpeg1-l3-32000-mono-64k.mp3",
    "mpeg1-l3-44100-joint-128k-crc.mp3",
    "mpeg1-l3-44100-joint-vbr.mp3",
    "mpeg1-l3-44100-joint-vbr-id3v2.mp3",
    "mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3",
    "mpeg2-l3-22050-joint-64k.mp3",
    "mpeg2-l3-24000-stereo-80k.mp3",
    "mpeg2-l3-16000-mono-32k.mp3",
    "mpeg25-l3-8000-mono-8k.mp3",
    "mpeg25-l3-11025-joint-32k.mp3",
    "mpeg1-l3-44100-stereo-128k-busy.mp3",
    "mpeg2-l3-22050-joint-64k-busy.mp3",
    "mpeg2-l3-22050-mono-32k-busy.mp3",
};

const char* const kBusy128 = "mpeg1-l3-44100-stereo-128k-busy.mp3";
const char* const kBusy64 = "mpeg2-l3-22050-joint-64k-busy.mp3";
const char* const kBusy32 = "mpeg2-l3-22050-mono-32k-busy.mp3";
const char* const kCbr128 = "mpeg1-l3-44100-joint-128k.mp3";
const char* const kCrc = "mpeg1-l3-44100-joint-128k-crc.mp3";

// The first frame from `from` on whose main data is larger than its slot:
// written first in a file, it needs a higher bit rate.
uint32_t FirstOverfullFrame(const SourceAudio& src, uint32_t from)
{
    for (uint32_t k = from; k < src.walk.frames.size(); ++k)
        if (src.walk.frames[k].DataBytes() > src.walk.frames[k].slotBytes)
            return k;
    ADD_FAILURE() << "no frame of " << src.path << " uses the reservoir";
    return from;
}

// ---------------------------------------------------------------------------
// The oracles themselves, on the encoder's own files.
// ---------------------------------------------------------------------------

TEST(SaveOracles, EncoderFilesPassTheWalkAndDecodeWhole)
{
    Session session;
    for (const char* name : kLayer3Fixtures) {
        SCOPED_TRACE(name);
        const SourceAudio& src = Fixture(name);
        EXPECT_EQ(src.walk.problem, "");
        EXPECT_EQ(ReservoirProblem(src.walk), "");
        EXPECT_EQ(src.audio.errors, 0);
        const size_t tags = src.walk.frames[0].vbrTag ? 1 : 0;
        EXPECT_EQ(src.audio.frames.size() + tags, src.walk.frames.size()) << "one decoded frame per audio frame";
        for (const WalkedOutputFrame& f : src.walk.frames) {
            if (f.crcProtected && !f.vbrTag) {
                EXPECT_EQ(f.storedCrc, f.computedCrc);
            }
        }
        // The program sees the same frames with the same levels, also the
        // one right behind an ID3v2 tag.
        auto doc = session.Open(src.path);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->GetFrameCount(), src.walk.frames.size());
        const auto origins = Snapshot(*doc, {&src});
        for (const Origin& o : origins)
            EXPECT_EQ(o.sourceLevel, src.walk.frames[o.frame].level);
    }
}

// ---------------------------------------------------------------------------
// Saving without edits.
// ---------------------------------------------------------------------------

TEST(Save, UneditedFileDecodesSampleForSample)
{
    Session session;
    for (const char* name : kLayer3Fixtures) {
        SCOPED_TRACE(name);
        const SourceAudio& src = Fixture(name);
        CTempDir dir;
        auto doc = session.Open(src.path);
        ASSERT_TRUE(doc);
        const auto origins = Snapshot(*doc, {&src});
        const std::string out = dir / "out.mp3";
        ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
        const SavedFile saved = CheckRawFile(out, origins, doc->GetLastWriteReport(), {true});
        EXPECT_EQ(saved.stepped, 0u);
        EXPECT_EQ(saved.audio.editPoints, 0u);
        // Frame for frame what the source decodes to.
        std::vector<int> decoded;
        for (const Origin& o : origins)
            if (src.decoded[o.frame] >= 0)
                decoded.push_back(src.decoded[o.frame]);
        const DecodedAudio audio = DecodeMpegFile(out);
        ASSERT_EQ(audio.frames.size(), decoded.size());
        for (size_t k = 0; k < audio.frames.size(); ++k)
            ASSERT_TRUE(audio.frames[k].samples == src.audio.frames[static_cast<size_t>(decoded[k])].samples)
                << "decoded frame " << k;
    }
}

// A file cut off at its last frame: the whole frames are the clean file's.
TEST(Save, TruncatedFileSavesItsWholeFrames)
{
    Session session;
    CTempDir dir;
    const SourceAudio& clean = Fixture(kCbr128);
    auto doc = session.Open(FixturePath("mpeg1-l3-44100-joint-128k-truncated.mp3"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->GetFrameCount(), 40u);
    std::vector<Origin> origins;
    for (uint32_t k = 0; k < 40; ++k)
        origins.push_back({&clean, k, doc->GetEntry(k).Level(), clean.walk.frames[k].level});
    const std::string out = dir / "out.mp3";
    ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
    CheckRawFile(out, origins, doc->GetLastWriteReport(), {true});
}

// A stream cut between frames by something else: its first frames' main
// data lay before the cut. Exactly those are written silent; every other
// frame keeps its data.
TEST(Save, OnlyFramesWhoseDataIsGoneAreSilenced)
{
    for (const char* name : {kBusy128, kBusy64}) {
        SCOPED_TRACE(name);
        Session session;
        CTempDir dir;
        const SourceAudio& clean = Fixture(name);
        const uint32_t cutAt = 10;
        const std::string cut = dir / "cut.mp3";
        std::ofstream(cut, std::ios::binary)
            .write(reinterpret_cast<const char*>(clean.bytes.data() + clean.walk.frames[cutAt].offset),
                   static_cast<std::streamsize>(clean.bytes.size() - clean.walk.frames[cutAt].offset));
        const auto cutWalk = WalkOutputFrames(ReadBytes(cut));
        auto doc = session.Open(cut);
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->GetFrameCount(), cutWalk.frames.size());
        std::vector<Origin> origins;
        uint64_t slotsBefore = 0;
        uint32_t gone = 0;
        for (uint32_t k = 0; k < doc->GetFrameCount(); ++k) {
            const WalkedOutputFrame& f = cutWalk.frames[k];
            const bool missing = f.DataBytes() > 0 && f.mainDataBegin > slotsBefore;
            gone += missing;
            slotsBefore += f.slotBytes;
            const uint32_t source = cutAt + k;
            origins.push_back({&clean, source, doc->GetEntry(k).Level(), clean.walk.frames[source].level, missing});
        }
        ASSERT_GT(gone, 0u) << "the cut leaves frames without their data";
        const std::string out = dir / "out.mp3";
        ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
        CheckRawFile(out, origins, doc->GetLastWriteReport());
    }
}

// ---------------------------------------------------------------------------
// Edits: cuts, kept ranges, joins and pastes.
// ---------------------------------------------------------------------------

struct EditCase {
    const char* what;
    const char* file;      // the document
    const char* other;     // a second file the edit takes frames from, or nullptr
    std::function<void(Session&, CTestDoc& doc, CTestDoc* other)> edit;
    uint32_t frames;       // the saved file's frame count
    bool exactPhase;       // chosen so that every removed or added stretch keeps the synthesis phase
    int copies = 1;        // more than one: the document is a longer file made of copies of `file`
};

void Erase(CTestDoc& doc, uint32_t first, uint32_t last) { doc.EraseRange(first, last); }

const EditCase kEditCases[] = {
    // MPEG-1: 8 frames are 16 granules; MPEG-2 and 2.5: 16 frames.
    {"erase 8, CBR", kCbr128, nullptr, [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 12, 19); }, 33, true},
    {"erase 8, CRC", kCrc, nullptr, [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 16, 23); }, 33, true},
    {"erase 8, VBR", "mpeg1-l3-44100-joint-vbr.mp3", nullptr,
     [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 8, 15); }, 25, true},
    {"erase 8, MPEG-1 mono", "mpeg1-l3-32000-mono-64k.mp3", nullptr,
     [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 10, 17); }, 28, true},
    {"erase 24, busy MPEG-1", kBusy128, nullptr, [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 40, 63); }, 93, true},
    {"erase 32, busy MPEG-2", kBusy64, nullptr, [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 30, 61); }, 86, true},
    {"erase 16, busy MPEG-2 mono", kBusy32, nullptr, [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 50, 65); }, 101,
     true},
    {"erase 16, MPEG-2.5", "mpeg25-l3-11025-joint-32k.mp3", nullptr,
     [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 10, 25); }, 26, true},
    {"erase 16, MPEG-2.5 mono", "mpeg25-l3-8000-mono-8k.mp3", nullptr,
     [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 10, 25); }, 21, true},
    {"erase 16, MPEG-2 mono", "mpeg2-l3-16000-mono-32k.mp3", nullptr,
     [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 8, 23); }, 20, true},
    // Keeping a range drops the tag frame: the first kept frame must be the
    // first of a phase too.
    {"keep, busy MPEG-1", kBusy128, nullptr, [](Session&, CTestDoc& d, CTestDoc*) { d.EraseOutside(17, 90); }, 74,
     true},
    {"keep, busy MPEG-2", kBusy64, nullptr, [](Session&, CTestDoc& d, CTestDoc*) { d.EraseOutside(33, 100); }, 68,
     true},
    {"keep, busy MPEG-2 mono", kBusy32, nullptr, [](Session&, CTestDoc& d, CTestDoc*) { d.EraseOutside(32, 100); },
     69, true},
    {"keep, no tag frame", "mpeg1-l3-48000-stereo-192k-notag.mp3", nullptr,
     [](Session&, CTestDoc& d, CTestDoc*) { d.EraseOutside(8, 25); }, 18, true},
    {"keep, behind an ID3v2 tag", "mpeg1-l3-44100-joint-vbr-id3v2.mp3", nullptr,
     [](Session&, CTestDoc& d, CTestDoc*) { d.EraseOutside(9, 21); }, 13, true},
    // A range of another file pasted into the middle: 24 frames (decoded
    // 16..39) after 24 decoded frames; 16 frames (decoded 32..47) after 16.
    {"paste a range, MPEG-1", kCbr128, kBusy128,
     [](Session& s, CTestDoc& d, CTestDoc* o) {
         CopyToClipboard(*o, s.clipboard, 17, 40);
         EXPECT_EQ(PasteFromClipboard(d, s.clipboard, 25), 24u);
     },
     65, true},
    {"paste a range, MPEG-2", "mpeg2-l3-22050-joint-64k.mp3", kBusy64,
     [](Session& s, CTestDoc& d, CTestDoc* o) {
         CopyToClipboard(*o, s.clipboard, 33, 48);
         EXPECT_EQ(PasteFromClipboard(d, s.clipboard, 17), 16u);
     },
     58, true},
    // Whole files joined: the second one's tag frame lands in the middle.
    {"join, MPEG-1", kCbr128, kBusy128,
     [](Session& s, CTestDoc& d, CTestDoc* o) {
         CopyToClipboard(*o, s.clipboard, 0, o->GetFrameCount() - 1);
         EXPECT_EQ(PasteFromClipboard(d, s.clipboard, d.GetFrameCount()), 117u);
     },
     158, false},
    {"join, MPEG-2 mono, a file with itself", kBusy32, kBusy32,
     [](Session& s, CTestDoc& d, CTestDoc* o) {
         CopyToClipboard(*o, s.clipboard, 0, o->GetFrameCount() - 1);
         EXPECT_EQ(PasteFromClipboard(d, s.clipboard, d.GetFrameCount()), 117u);
     },
     234, false},
    // Longer files: 20 copies of a busy file (2,321 frames, one header
    // frame among them; 2,340), 60 copies of 32 VBR frames (1,921).
    {"erase 8 in a minute of busy MPEG-1", kBusy128, nullptr,
     [](Session&, CTestDoc& d, CTestDoc*) { Erase(d, 1201, 1208); }, 2313, true, 20},
    {"keep 1,288 frames of a minute of busy MPEG-2 mono", kBusy32, nullptr,
     [](Session&, CTestDoc& d, CTestDoc*) { d.EraseOutside(512, 1799); }, 1288, true, 20},
    {"paste CRC-protected frames into 50 s of VBR", "mpeg1-l3-44100-joint-vbr.mp3", kCrc,
     [](Session& s, CTestDoc& d, CTestDoc* o) {
         CopyToClipboard(*o, s.clipboard, 17, 40);
         EXPECT_EQ(PasteFromClipboard(d, s.clipboard, 1001), 24u);
     },
     1945, true, 60},
};

TEST(Save, EditedFilesHoldTheSourceFramesWhole)
{
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.what);
        Session session;
        CTempDir dir;
        const SourceAudio& a = c.copies > 1 ? LongFixture(c.file, c.copies) : Fixture(c.file);
        const SourceAudio& b = c.other ? Fixture(c.other) : a;
        auto doc = session.Open(a.path);
        auto other = c.other ? session.Open(b.path) : nullptr;
        ASSERT_TRUE(doc);
        c.edit(session, *doc, other.get());
        ASSERT_EQ(doc->GetFrameCount(), c.frames);
        const auto origins = Snapshot(*doc, {&a, &b});
        const std::string out = dir / "out.mp3";
        ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
        EXPECT_TRUE(session.services.messages.empty());
        const SavedFile saved = CheckRawFile(out, origins, doc->GetLastWriteReport(), {c.exactPhase});
        EXPECT_GT(saved.audio.editPoints, 0u);
        ExpectLoadsBack(session, out, origins);
    }
}

// Erases at random places, of random lengths, then saves: the busy files
// keep their reservoirs full, so many frames land where less room lies
// before their slot than in the source.
TEST(Save, RandomErasesKeepEveryFrame)
{
    const char* const files[] = {kBusy128, kBusy64, kBusy32, kCrc, "mpeg1-l3-44100-joint-vbr.mp3",
                                 "mpeg25-l3-11025-joint-32k.mp3", "mpeg2-l3-24000-stereo-80k.mp3"};
    uint32_t seed = 20240611;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    uint64_t frames = 0, stepped = 0, silenced = 0, saves = 0;
    for (const char* name : files) {
        const SourceAudio& src = Fixture(name);
        uint64_t fileFrames = 0, fileStepped = 0, fileSilenced = 0;
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(std::string(name) + ", round " + std::to_string(round));
            Session session;
            CTempDir dir;
            auto doc = session.Open(src.path);
            ASSERT_TRUE(doc);
            const uint32_t erases = 1 + next(5);
            std::string edits;
            for (uint32_t e = 0; e < erases && doc->GetFrameCount() > 8; ++e) {
                const uint32_t count = doc->GetFrameCount();
                const uint32_t first = next(count);
                const uint32_t last = std::min(count - 2, first + next(std::max(2u, count / 5)));
                edits += " " + std::to_string(first) + ".." + std::to_string(last);
                const uint32_t before = doc->GetFrameCount();
                doc->EraseRange(first, last);
                EXPECT_EQ(doc->GetFrameCount(), before - (last >= first ? last - first + 1 : 0));
            }
            SCOPED_TRACE("erased" + edits);
            const auto origins = Snapshot(*doc, {&src});
            const std::string out = dir / "out.mp3";
            ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
            const WriteReport& report = doc->GetLastWriteReport();
            CheckRawFile(out, origins, report);
            ExpectLoadsBack(session, out, origins);
            fileFrames += report.frames;
            fileStepped += report.stepped;
            fileSilenced += report.silenced;
            ++saves;
        }
        std::printf("random erases, %s: %llu frames written, %llu a bit rate step higher, %llu silenced\n", name,
                    static_cast<unsigned long long>(fileFrames), static_cast<unsigned long long>(fileStepped),
                    static_cast<unsigned long long>(fileSilenced));
        frames += fileFrames;
        stepped += fileStepped;
        silenced += fileSilenced;
    }
    std::printf("random erases: %llu saves, %llu frames written, %llu a bit rate step higher, %llu silenced\n",
                static_cast<unsigned long long>(saves), static_cast<unsigned long long>(frames),
                static_cast<unsigned long long>(stepped), static_cast<unsigned long long>(silenced));
    RecordProperty("frames", std::to_string(frames));
    RecordProperty("stepped", std::to_string(stepped));
    RecordProperty("silenced", std::to_string(silenced));
}

// ---------------------------------------------------------------------------
// Levels: fades reach the bitstream.
// ---------------------------------------------------------------------------

struct FadeCase {
    const char* file;
    int depthPercent;
    std::function<void(CTestDoc&)> fade;
};

TEST(Save, FadedLevelsAreTheWrittenLevels)
{
    const FadeCase cases[] = {
        {kBusy128, 40,
         [](CTestDoc& d) {
             d.FadeIn(0, 30);
             d.FadeLevelDown(50, 55);
             d.FadeOut(86, 116);
         }},
        {kBusy64, 100,
         [](CTestDoc& d) {
             d.SetFadeCurve(2);
             d.FadeIn(0, 40);
             d.FadeOut(100, 117);
         }},
        {kCrc, 100,
         [](CTestDoc& d) {
             d.EraseRange(20, 24);
             d.FadeIn(1, 12);
             d.FadeOut(25, 35);
         }},
        {"mpeg25-l3-8000-mono-8k.mp3", 60, [](CTestDoc& d) { d.FadeOut(10, 36); }},
    };
    for (const FadeCase& c : cases) {
        SCOPED_TRACE(c.file);
        Session session;
        session.profile.WriteInt("Settings", "Fade depth", c.depthPercent);
        CTempDir dir;
        const SourceAudio& src = Fixture(c.file);
        auto doc = session.Open(src.path);
        ASSERT_TRUE(doc);
        c.fade(*doc);
        const auto origins = Snapshot(*doc, {&src});
        uint32_t changed = 0, zero = 0;
        for (const Origin& o : origins) {
            changed += o.level != static_cast<int16_t>(o.sourceLevel);
            zero += o.level == 0 && o.sourceLevel != 0;
        }
        EXPECT_GT(changed, 10u) << "the fades change levels";
        const std::string out = dir / "out.mp3";
        ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
        // Written levels and gains, and unfaded frames' samples, are checked
        // frame by frame there; then the program reads the levels back.
        CheckRawFile(out, origins, doc->GetLastWriteReport());
        ExpectLoadsBack(session, out, origins);
        if (c.depthPercent == 100) {
            EXPECT_GT(zero, 0u) << "a full-depth fade reaches level 0";
        }
    }
}

// ---------------------------------------------------------------------------
// CRC-protected input.
// ---------------------------------------------------------------------------

TEST(Save, ProtectedFramesCarryValidCrcWords)
{
    Session session;
    session.profile.WriteInt("Settings", "Fade depth", 50);
    CTempDir dir;
    const SourceAudio& src = Fixture(kCrc);
    auto doc = session.Open(src.path);
    ASSERT_TRUE(doc);
    // A cut (moved main data, new main_data_begin), a paste from the file
    // itself and a fade (new gains) all change side information.
    doc->EraseRange(5, 9);
    CopyToClipboard(*doc, session.clipboard, 20, 27);
    ASSERT_EQ(PasteFromClipboard(*doc, session.clipboard, 12), 8u);
    doc->FadeOut(28, 40);
    const auto origins = Snapshot(*doc, {&src});
    const std::string out = dir / "out.mp3";
    ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
    const SavedFile saved = CheckRawFile(out, origins, doc->GetLastWriteReport());
    // The leading header frame is written anew, without a CRC word.
    EXPECT_EQ(saved.protectedFrames, origins.size() - 1) << "every audio frame protected, every CRC word checked";

    // The checks see a CRC word that does not match: one global_gain bit
    // flipped in frame 10, CRC word left as it was.
    auto damaged = saved.bytes;
    const WalkedOutputFrame& f = saved.walk.frames[10];
    damaged[f.offset + 6 + 4] ^= 0x01;  // MPEG-1 stereo: bits 32..39 of the side information hold gain bits
    WalkedOutputFrame reread;
    ASSERT_TRUE(ReadOutputFrame(damaged.data(), damaged.size(), f.offset, reread));
    EXPECT_NE(reread.storedCrc, reread.computedCrc);
    if (!HaveMp3val()) {
        std::printf("mp3val is not installed: its part of this test is skipped\n");
        return;
    }
    const std::string bad = dir / "damaged.mp3";
    std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(damaged.data()),
                                               static_cast<std::streamsize>(damaged.size()));
    const auto complaints = Mp3valStreamErrors(bad);
    EXPECT_TRUE(std::any_of(complaints.begin(), complaints.end(),
                            [](const std::string& line) { return line.find("CRC") != std::string::npos; }))
        << "mp3val reports a wrong CRC word";
}

// A kept range that starts at a frame whose data is larger than its slot:
// written first, that frame has no room before it and goes one bit rate up,
// with a new header and so a new CRC word.
TEST(Save, SteppedProtectedFrameCarriesAValidCrcWord)
{
    Session session;
    CTempDir dir;
    const SourceAudio& src = Fixture(kCrc);
    const uint32_t first = FirstOverfullFrame(src, 2);
    auto doc = session.Open(src.path);
    ASSERT_TRUE(doc);
    doc->EraseOutside(first, first + 16);
    const auto origins = Snapshot(*doc, {&src});
    const std::string out = dir / "out.mp3";
    ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
    const SavedFile saved = CheckRawFile(out, origins, doc->GetLastWriteReport());
    EXPECT_GE(saved.stepped, 1u);
    EXPECT_GT(saved.walk.frames[0].bitrateIndex, src.walk.frames[first].bitrateIndex);
    EXPECT_EQ(saved.protectedFrames, origins.size());
}

// ---------------------------------------------------------------------------
// RIFF output: frame records and markers.
// ---------------------------------------------------------------------------

MarkerRecord MarkerAt(const std::vector<uint8_t>& bytes, size_t at)
{
    MarkerRecord m{};
    m.position = static_cast<uint32_t>(Le(bytes.data() + at, 4));
    m.type = static_cast<int16_t>(Le(bytes.data() + at + 4, 2));
    m.number = static_cast<int16_t>(Le(bytes.data() + at + 6, 2));
    std::memcpy(m.name, bytes.data() + at + 8, kMarkerNameBytes);
    return m;
}

void ExpectSameMarkers(const std::vector<MarkerRecord>& got, const std::vector<MarkerRecord>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].position, want[i].position) << "marker " << i;
        EXPECT_EQ(got[i].type, want[i].type) << "marker " << i;
        EXPECT_EQ(got[i].number, want[i].number) << "marker " << i;
        EXPECT_STREQ(got[i].name, want[i].name) << "marker " << i;
    }
}

// The file's frame records and markers against its frames and the document.
void CheckRiffFile(const std::string& path, const std::vector<Origin>& origins, const WriteReport& report,
                   const std::vector<MarkerRecord>& markers)
{
    SCOPED_TRACE(path);
    const auto bytes = ReadBytes(path);
    std::string problem;
    const auto chunks = RiffChunks(bytes, problem);
    EXPECT_EQ(problem, "");
    std::vector<std::string> ids;
    for (const RiffChunk& c : chunks)
        ids.push_back(c.id);
    const std::vector<std::string> expectedIds =
        markers.empty() ? std::vector<std::string>{"fmt ", "syn1", "data"}
                        : std::vector<std::string>{"fmt ", "syn1", "mark", "data"};
    ASSERT_EQ(ids, expectedIds);
    const RiffChunk& fmt = *FindChunk(chunks, "fmt ");
    const RiffChunk& syn1 = *FindChunk(chunks, "syn1");
    const RiffChunk& data = *FindChunk(chunks, "data");
    EXPECT_EQ(data.size % 4, 0u);
    const SavedFile saved = CheckFrames(bytes, data.body, FramesEnd(bytes, data), origins, report, {});
    const auto& frames = saved.walk.frames;
    ASSERT_EQ(frames.size(), origins.size());

    const WalkedOutputFrame& first = frames[0];
    ASSERT_GE(fmt.size, 32u);
    EXPECT_EQ(Le(&bytes[fmt.body], 2), 80u) << "MPEG format tag";
    EXPECT_EQ(Le(&bytes[fmt.body + 2], 2), static_cast<uint64_t>(first.channels));
    EXPECT_EQ(Le(&bytes[fmt.body + 4], 4), first.sampleRate);
    EXPECT_EQ(Le(&bytes[fmt.body + 18], 2), 4u) << "Layer III";
    EXPECT_EQ(Le(&bytes[fmt.body + 30], 2) & 0x10, first.version == 1 ? 0x10u : 0u) << "MPEG-1 flag";

    ASSERT_EQ(syn1.size, frames.size() * 24) << "one 24-byte record per frame";
    uint64_t samples = 0;  // one sample rate throughout: times exact in integers
    for (size_t k = 0; k < frames.size(); ++k) {
        const uint8_t* r = &bytes[syn1.body + k * 24];
        const WalkedOutputFrame& f = frames[k];
        samples += f.samples;
        SCOPED_TRACE("record " + std::to_string(k));
        EXPECT_EQ(Le(r, 8), f.offset * 8) << "the record points at the frame's header";
        EXPECT_EQ(Le(r + 8, 2), f.level);
        EXPECT_EQ(Le(r + 10, 4), f.sampleRate);
        EXPECT_EQ(Le(r + 14, 2), static_cast<uint64_t>(f.mode));
        EXPECT_EQ(Le(r + 16, 2), static_cast<uint64_t>(f.bitrateKbps)) << "the bit rate as written";
        EXPECT_EQ(Le(r + 18, 2), f.samples * 1000u / f.sampleRate) << "duration, ms";
        EXPECT_EQ(Le(r + 20, 4), samples * 1000u / f.sampleRate) << "running time, ms";
    }

    std::vector<MarkerRecord> written;
    if (const RiffChunk* mark = FindChunk(chunks, "mark")) {
        ASSERT_EQ(mark->size % kMarkerRecordBytes, 0u);
        for (size_t at = mark->body; at < mark->body + mark->size; at += kMarkerRecordBytes)
            written.push_back(MarkerAt(bytes, at));
    }
    ExpectSameMarkers(written, markers);
}

TEST(Save, RiffFileKeepsFramesLevelsAndMarkers)
{
    Session session;
    CTempDir dir;
    const SourceAudio& src = Fixture(kBusy128);
    auto doc = session.Open(src.path);
    ASSERT_TRUE(doc);
    // The file starts at a frame that needs a bit rate step, so that the
    // records must give the bit rate as written.
    doc->EraseRange(0, FirstOverfullFrame(src, 2) - 1);
    doc->AddMarker(5, MARKER_CUE_IN);
    doc->AddMarker(40, MARKER_PLAIN);
    doc->AddMarker(90, MARKER_CUE_OUT);
    doc->AddMarker(25, MARKER_PLAIN);  // inside the cut below: goes with its frames
    doc->RenameMarker(1, "Second verse");
    doc->EraseRange(20, 30);
    doc->FadeIn(0, 10);
    ASSERT_EQ(doc->GetMarkerCount(), 3);
    EXPECT_EQ(doc->GetMarkerPosition(1), 29u);
    const auto origins = Snapshot(*doc, {&src});
    const auto markers = doc->GetMarkers();

    const std::string riff = dir / "out.wav";
    ASSERT_TRUE(doc->SaveDocument(riff, OutputKind::RiffBitstream, false));
    EXPECT_TRUE(session.services.messages.empty()) << "RIFF keeps markers: nothing to ask";
    EXPECT_GE(doc->GetLastWriteReport().stepped, 1u);
    CheckRiffFile(riff, origins, doc->GetLastWriteReport(), markers);

    // Loaded back from its frame records.
    auto again = session.Open(riff);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->LoadedPlainStream());
    ExpectLoadsBack(session, riff, origins);
    ExpectSameMarkers(again->GetMarkers(), markers);

    // Saved from the RIFF file: Save keeps the kind, and the frames read
    // through the records are the same frames.
    const auto riffSource = ReadSource(riff);
    const auto fromRiff = Snapshot(*again, {riffSource.get()});
    ASSERT_EQ(fromRiff.size(), origins.size());
    const std::string resaved = dir / "resaved.wav";
    ASSERT_TRUE(again->OnSaveDocument(resaved));
    CheckRiffFile(resaved, fromRiff, again->GetLastWriteReport(), markers);

    // To a plain stream (after the question about the markers): the same
    // audio as the first save.
    const std::string raw = dir / "out.mp3";
    ASSERT_TRUE(again->SaveDocument(raw, OutputKind::RawBitstream, true));
    ASSERT_EQ(session.services.messages.size(), 1u);
    EXPECT_EQ(session.services.messages[0].icon, MessageIcon::Warning);
    CheckRawFile(raw, fromRiff, again->GetLastWriteReport());
    const DecodedAudio a = DecodeMpegFile(raw);
    EXPECT_TRUE(a.Interleaved() == riffSource->audio.Interleaved()) << "plain and RIFF decode alike";
}

// ---------------------------------------------------------------------------
// Saving over the document's own source, then Save As after Undo.
// ---------------------------------------------------------------------------

TEST(Save, OverItsOwnSourceThenUndoAndSaveAs)
{
    Session session;
    CTempDir dir;
    const std::string path = dir / "song.mp3";
    fs::copy_file(FixturePath(kBusy128), path);
    const auto original = ReadSource(path);  // the content the frames keep reading

    fs::permissions(path, fs::perms(0604));
    auto doc = session.Open(path);
    ASSERT_TRUE(doc);
    doc->EraseRange(20, 35);
    const auto first = Snapshot(*doc, {original.get()});
    ASSERT_TRUE(doc->SaveDocument(path, OutputKind::RawBitstream, false));
    const auto firstBytes = CheckRawFile(path, first, doc->GetLastWriteReport(), {true}).bytes;
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0604)) << "the replaced file's permissions";

    // Again over the file just written, with Save (a plain stream, as it
    // was loaded): the frames still read the content they were loaded from.
    doc->EraseRange(50, 57);
    const auto second = Snapshot(*doc, {original.get()});
    ASSERT_EQ(second.size(), first.size() - 8);
    ASSERT_TRUE(doc->OnSaveDocument(path));
    CheckRawFile(path, second, doc->GetLastWriteReport(), {true});
    ExpectLoadsBack(session, path, second);

    // The undone frames come back from the original content too.
    doc->Undo();
    const auto undone = Snapshot(*doc, {original.get()});
    ASSERT_EQ(undone.size(), first.size());
    const std::string other = dir / "copy.mp3";
    ASSERT_TRUE(doc->SaveDocument(other, OutputKind::RawBitstream, true));
    CheckRawFile(other, undone, doc->GetLastWriteReport(), {true});
    EXPECT_TRUE(ReadBytes(other) == firstBytes) << "the same frames as the first save, byte for byte";
    EXPECT_EQ(doc->GetPathName(), other);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(fs::status(other).permissions(), fs::perms(0666 & ~mask)) << "a new file's permissions";
    EXPECT_TRUE(session.services.messages.empty());
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"copy.mp3", "song.mp3"})) << "no temporary file left";
}

// ---------------------------------------------------------------------------
// Saving that fails: the target stays as it was, nothing is left behind,
// and the message says where and why.
// ---------------------------------------------------------------------------

// Lets writes fail with EFBIG beyond `bytes` for as long as it lives.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~CFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool Ok() const { return m_ok; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_ok = false;
};

struct FailureCase {
    const char* what;
    OutputKind kind;
    // Prepares the folder and returns the target path.
    std::function<std::string(const CTempDir&)> prepare;
    // Runs the save under whatever makes it fail.
    std::function<bool(CTestDoc&, const std::string&, OutputKind)> save;
    int reason;  // errno value whose text the message carries
};

bool PlainSave(CTestDoc& doc, const std::string& path, OutputKind kind)
{
    return doc.SaveDocument(path, kind, false);
}

bool SaveWithSizeLimit(CTestDoc& doc, const std::string& path, OutputKind kind)
{
    CFileSizeLimit limit(6000);  // the file needs about 13 KB
    EXPECT_TRUE(limit.Ok());
    return doc.SaveDocument(path, kind, false);
}

std::string ExistingTarget(const CTempDir& dir)
{
    const std::string target = dir / "target.mp3";
    fs::copy_file(FixturePath("mpeg2-l3-16000-mono-32k.mp3"), target);
    return target;
}

TEST(Save, FailureLeavesTheTargetAndTheFolderAlone)
{
    std::vector<FailureCase> cases = {
        {"the folder does not exist", OutputKind::RawBitstream,
         [](const CTempDir& dir) { return dir / "missing/target.mp3"; }, PlainSave, ENOENT},
        {"the target is a folder", OutputKind::RawBitstream,
         [](const CTempDir& dir) {
             fs::create_directory(dir / "target.mp3");
             std::ofstream(dir / "target.mp3/inside") << "kept";
             return dir / "target.mp3";
         },
         PlainSave, EISDIR},
        {"the disk refuses more bytes, plain", OutputKind::RawBitstream, ExistingTarget, SaveWithSizeLimit, EFBIG},
        {"the disk refuses more bytes, RIFF", OutputKind::RiffBitstream, ExistingTarget, SaveWithSizeLimit, EFBIG},
    };
    if (geteuid() != 0) {
        // Root writes into read-only folders, so this case needs a user.
        cases.push_back({"the folder is read-only", OutputKind::RawBitstream,
                         [](const CTempDir& dir) {
                             const std::string target = ExistingTarget(dir);
                             fs::permissions(dir.Path(), fs::perms(0555));
                             return target;
                         },
                         PlainSave, EACCES});
    }
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        CTempDir dir;
        auto doc = session.Open(FixturePath(kCbr128));
        ASSERT_TRUE(doc);
        doc->EraseRange(5, 9);
        const std::string target = c.prepare(dir);
        const std::vector<std::string> before = dir.List();
        const bool wasFile = fs::is_regular_file(target);
        const auto targetBytes = wasFile ? ReadBytes(target) : std::vector<uint8_t>{};

        EXPECT_FALSE(c.save(*doc, target, c.kind));
        EXPECT_FALSE(doc->GetLastWriteReport().ok);
        EXPECT_EQ(dir.List(), before) << "no temporary file left, nothing created";
        EXPECT_EQ(fs::is_regular_file(target), wasFile);
        if (wasFile) {
            EXPECT_TRUE(ReadBytes(target) == targetBytes) << "the target is untouched";
        }
        if (fs::is_directory(target)) {
            EXPECT_EQ(ReadBytes(target + "/inside").size(), 4u);
        }
        ASSERT_EQ(session.services.messages.size(), 1u);
        const auto& message = session.services.messages[0];
        EXPECT_EQ(message.icon, MessageIcon::Error);
        EXPECT_NE(message.text.find(target), std::string::npos) << message.text;
        EXPECT_NE(message.text.find(std::strerror(c.reason)), std::string::npos) << message.text;
        EXPECT_TRUE(doc->IsModified()) << "nothing was saved";
        EXPECT_NE(doc->GetPathName(), target);
        EXPECT_TRUE(std::find(session.services.recent.begin(), session.services.recent.end(), target) ==
                    session.services.recent.end());
    }
}

// ---------------------------------------------------------------------------
// The two questions: replacing a file, dropping markers.
// ---------------------------------------------------------------------------

struct QuestionCase {
    const char* what;
    bool targetExists;
    bool askOverwrite;
    bool markers;
    OutputKind kind;
    std::vector<MessageAnswer> answers;
    std::vector<const char*> asked;  // "overwrite", "markers", in order
    bool saved;
};

TEST(Save, QuestionsBeforeReplacingAFileOrDroppingMarkers)
{
    using A = MessageAnswer;
    const OutputKind raw = OutputKind::RawBitstream, riff = OutputKind::RiffBitstream;
    const QuestionCase cases[] = {
        {"replace: cancelled", true, true, false, raw, {A::Cancel}, {"overwrite"}, false},
        {"replace: ok", true, true, false, raw, {A::Ok}, {"overwrite"}, true},
        {"new file: nothing to ask", false, true, false, raw, {}, {}, true},
        {"Save replaces without asking", true, false, false, raw, {}, {}, true},
        {"markers to a plain stream: cancelled", false, true, true, raw, {A::Cancel}, {"markers"}, false},
        {"markers to a plain stream: ok", false, true, true, raw, {A::Ok}, {"markers"}, true},
        {"replace ok, then markers cancelled", true, true, true, raw, {A::Ok, A::Cancel}, {"overwrite", "markers"},
         false},
        {"replace cancelled: markers not asked", true, true, true, raw, {A::Cancel}, {"overwrite"}, false},
        {"markers to RIFF: nothing to ask", false, true, true, riff, {}, {}, true},
    };
    const SourceAudio& src = Fixture(kBusy32);
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        CTempDir dir;
        auto doc = session.Open(src.path);
        ASSERT_TRUE(doc);
        doc->EraseRange(40, 49);
        if (c.markers) {
            doc->AddMarker(3, MARKER_CUE_IN);
            doc->AddMarker(60, MARKER_CUE_OUT);
        }
        const auto origins = Snapshot(*doc, {&src});
        const std::string target = dir / "target.mp3";
        if (c.targetExists)
            fs::copy_file(FixturePath("mpeg2-l3-16000-mono-32k.mp3"), target);
        const auto targetBytes = ReadBytes(target);
        session.services.messages.clear();
        session.services.answers.assign(c.answers.begin(), c.answers.end());
        const std::string title = doc->GetTitle();

        EXPECT_EQ(doc->SaveDocument(target, c.kind, c.askOverwrite), c.saved);
        std::vector<std::string> asked;
        for (const auto& m : session.services.messages) {
            if (m.text == target + "\nalready exists.\nOk to overwrite?" && m.icon == MessageIcon::Question)
                asked.push_back("overwrite");
            else if (m.text == title + " contains markers.\nIf you save in plain MPEG, they will be lost!\n"
                                                 "Ok to continue?" &&
                     m.icon == MessageIcon::Warning)
                asked.push_back("markers");
            else
                asked.push_back("unexpected: " + m.text);
        }
        EXPECT_EQ(asked, std::vector<std::string>(c.asked.begin(), c.asked.end()));
        EXPECT_TRUE(session.services.answers.empty()) << "every prepared answer was used";
        EXPECT_EQ(dir.List(), c.saved || c.targetExists ? std::vector<std::string>{"target.mp3"}
                                                        : std::vector<std::string>{});
        if (!c.saved) {
            EXPECT_TRUE(ReadBytes(target) == targetBytes) << "the target is untouched";
            EXPECT_TRUE(doc->IsModified());
            continue;
        }
        EXPECT_FALSE(doc->IsModified());
        if (c.kind == riff) {
            CheckRiffFile(target, origins, doc->GetLastWriteReport(), doc->GetMarkers());
            continue;
        }
        // A plain stream is frames from the first byte to the last: no
        // marker went into it.
        const SavedFile saved = CheckRawFile(target, origins, doc->GetLastWriteReport());
        EXPECT_EQ(saved.walk.firstFrame, 0u);
        EXPECT_EQ(saved.walk.end, saved.bytes.size());
        auto again = session.Open(target);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->GetMarkerCount(), 0);
    }
}

// ---------------------------------------------------------------------------
// Stretches copied past the repacker: the same bytes as the repacker writes.
// ---------------------------------------------------------------------------

struct CopyEdit {
    const char* what;
    // `other` is another file of the same frames.
    std::function<void(Session&, CTestDoc& doc, CTestDoc& other)> edit;
};

const CopyEdit kCopyEdits[] = {
    {"unedited", [](Session&, CTestDoc&, CTestDoc&) {}},
    {"erases",
     [](Session&, CTestDoc& d, CTestDoc&) {
         const uint32_t n = d.GetFrameCount();
         d.EraseRange(n * 2 / 3, n * 2 / 3 + 4);
         d.EraseRange(n / 3, n / 3 + 1);
         d.EraseRange(3, 5);
     }},
    {"paste from the same file",
     [](Session& s, CTestDoc& d, CTestDoc&) {
         const uint32_t n = d.GetFrameCount();
         CopyToClipboard(d, s.clipboard, n / 4, n / 2);
         EXPECT_GT(PasteFromClipboard(d, s.clipboard, n * 3 / 4), 0u);
     }},
    {"paste from another file",
     [](Session& s, CTestDoc& d, CTestDoc& o) {
         CopyToClipboard(o, s.clipboard, 1, o.GetFrameCount() / 2);
         EXPECT_GT(PasteFromClipboard(d, s.clipboard, d.GetFrameCount() / 2), 0u);
     }},
    {"fades and a level change",
     [](Session&, CTestDoc& d, CTestDoc&) {
         const uint32_t n = d.GetFrameCount();
         d.FadeIn(0, std::min(30u, n / 4));
         d.FadeLevelDown(n / 2, n / 2 + 5);
         d.FadeOut(n - n / 5, n - 1);
     }},
    {"gain of every frame, a cut", [](Session&, CTestDoc& d, CTestDoc&) {
         d.ChangeGain(0, d.GetFrameCount() - 1, 2);
         d.EraseRange(d.GetFrameCount() / 2, d.GetFrameCount() / 2 + 2);
     }},
};

// Thirty seconds encoded by lame with `options`: a sweep and pink noise,
// each twelve seconds followed by three of digital silence.
std::string EncodeLong(const CTempDir& dir, const std::string& name, const std::string& options)
{
    const std::string wav = dir / (name + ".wav"), mp3 = dir / (name + ".mp3");
    const std::string make = "sox -D -R -n -r 44100 -c 2 -b 16 '" + wav +
                             "' synth 12 sine 220-880 pinknoise vol 0.4 pad 0 3 repeat 1 && lame --quiet --noreplaygain " +
                             options + " '" + wav + "' '" + mp3 + "'";
    EXPECT_EQ(std::system(make.c_str()), 0) << make;
    return mp3;
}

// Long encodes, whose stretches between edits are copied for the most part.
const std::vector<std::string>& LongEncodes()
{
    static CTempDir folder;
    static const std::vector<std::string> paths = {
        EncodeLong(folder, "cbr128", "-b 128"),
        EncodeLong(folder, "crc-vbr", "-V 4 -p"),
        EncodeLong(folder, "mpeg2-mono", "-m m -b 32 --resample 22.05"),
        EncodeLong(folder, "mpeg25", "-b 24 --resample 11.025"),
    };
    return paths;
}

// Every Layer III fixture that opens (the damaged ones among them), longer
// files made of copies of some, long encodes, and a RIFF file of ours, whose
// frame index stands for a scan.
std::vector<std::string> CopySources()
{
    std::vector<std::string> paths = LongEncodes();
    for (const char* name : kLayer3Fixtures)
        paths.push_back(FixturePath(name));
    for (const char* name : {"mpeg1-l3-44100-joint-128k-garbage.mp3", "mpeg1-l3-44100-joint-128k-truncated.mp3"})
        paths.push_back(FixturePath(name));
    const std::pair<const char*, int> longer[] = {{kCbr128, 40},
                                                  {kBusy128, 20},
                                                  {kBusy32, 20},
                                                  {kCrc, 30},
                                                  {"mpeg1-l3-44100-joint-vbr.mp3", 60},
                                                  {"mpeg2-l3-24000-stereo-80k.mp3", 30},
                                                  {"mpeg25-l3-8000-mono-8k.mp3", 30}};
    for (const auto& [name, copies] : longer)
        paths.push_back(LongFixture(name, copies).path);
    static CTempDir folder;
    const std::string riff = folder / "busy.wav";
    Session session;
    auto doc = session.Open(LongEncodes()[0]);
    EXPECT_TRUE(doc && doc->SaveDocument(riff, OutputKind::RiffBitstream, false));
    paths.push_back(riff);
    return paths;
}

// Saves `doc` with stretch copying on or off; the file's bytes.
std::vector<uint8_t> SaveBytes(CTestDoc& doc, const std::string& path, OutputKind kind, bool copying,
                               WriteReport& report)
{
    SetStretchCopying(copying);
    const bool saved = doc.SaveDocument(path, kind, false);
    SetStretchCopying(true);
    report = doc.GetLastWriteReport();
    EXPECT_TRUE(saved) << report.error;
    return ReadBytes(path);
}

TEST(Save, CopiedStretchesAreTheRepackersBytes)
{
    uint64_t copiedFrames = 0;
    for (const std::string& path : CopySources()) {
        CTempDir dir;
        // The other file holds the same frames under another name.
        const std::string otherPath = dir / ("other-" + fs::path(path).filename().string());
        fs::copy_file(path, otherPath);
        for (const CopyEdit& e : kCopyEdits) {
            for (const OutputKind kind : {OutputKind::RawBitstream, OutputKind::RiffBitstream}) {
                SCOPED_TRACE(fs::path(path).filename().string() + ", " + e.what +
                             (kind == OutputKind::RiffBitstream ? ", RIFF" : ", plain"));
                Session session;
                auto doc = session.Open(path);
                auto other = session.Open(otherPath);
                ASSERT_TRUE(doc && other);
                e.edit(session, *doc, *other);
                WriteReport copying, repacking;
                const auto fast = SaveBytes(*doc, dir / "copying.out", kind, true, copying);
                const auto slow = SaveBytes(*doc, dir / "repacking.out", kind, false, repacking);
                EXPECT_EQ(repacking.copied, 0u);
                EXPECT_EQ(copying.frames, repacking.frames);
                EXPECT_EQ(copying.stepped, repacking.stepped);
                EXPECT_EQ(copying.silenced, repacking.silenced);
                ASSERT_EQ(fast.size(), slow.size());
                const auto diff = std::mismatch(fast.begin(), fast.end(), slow.begin());
                EXPECT_TRUE(diff.first == fast.end()) << "first difference at byte " << diff.first - fast.begin()
                                                      << " of " << fast.size() << ", " << copying.copied
                                                      << " frames copied";
                copiedFrames += copying.copied;
                // The long encodes have stretches without edits long enough
                // to copy, whatever the edit (their silences' frames, with
                // gaps in the main data, are not).
                if (std::find(LongEncodes().begin(), LongEncodes().end(), path) != LongEncodes().end()) {
                    EXPECT_GT(copying.copied, 0u);
                }
            }
        }
    }
    RecordProperty("copied", std::to_string(copiedFrames));
}

// A gain change moves no frame's data: the frames are copied as blocks with
// their gains and CRC words patched, the bytes the repacker writes, and the
// samples scaled by 2^(steps/4).
TEST(Save, GainedFramesAreCopiedWithTheirGainsPatched)
{
    for (const char* name : {kCrc, kBusy128}) {
        SCOPED_TRACE(name);
        const SourceAudio& src = LongFixture(name, 30);
        CTempDir dir;
        Session session;
        auto doc = session.Open(src.path);
        ASSERT_TRUE(doc);
        const GainChange change = doc->ChangeGain(0, doc->GetFrameCount() - 1, 2);
        ASSERT_EQ(change.clamped, 0u);
        WriteReport copying, repacking;
        const auto fast = SaveBytes(*doc, dir / "copying.mp3", OutputKind::RawBitstream, true, copying);
        const auto slow = SaveBytes(*doc, dir / "repacking.mp3", OutputKind::RawBitstream, false, repacking);
        EXPECT_TRUE(fast == slow);
        // Each of the 29 joins of the copies starts the layout afresh, and
        // copying takes up a pre-roll behind it: some 6 frames of 41.
        EXPECT_GE(copying.copied * 4, copying.frames * 3) << copying.copied << " of " << copying.frames;
        if (HaveMp3val()) {
            EXPECT_EQ(Mp3valStreamErrors(dir / "copying.mp3"), std::vector<std::string>{});
        }
        const DecodedAudio& before = src.audio;
        const DecodedAudio after = DecodeMpegBytes(fast);
        ASSERT_EQ(after.frames.size(), before.frames.size());
        size_t compared = 0;
        for (size_t f = 0; f < before.frames.size(); ++f) {
            const auto& a = before.frames[f].samples;
            const auto& b = after.frames[f].samples;
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                // Each decode rounds once (within a hair of half a step).
                const double expected = a[i] * std::sqrt(2.0);
                if (std::fabs(expected) < 32000) {
                    ASSERT_LE(std::fabs(b[i] - expected), 1.0 + 0.5 * std::sqrt(2.0)) << "frame " << f << ", " << i;
                    ++compared;
                }
            }
        }
        EXPECT_GT(compared, before.SampleFrames());
    }
}

// Data put back where it stood in the source, where the output's data so far
// leaves room for it, against every frame's data at the earliest place: the
// same samples, both clean for mp3val, and after the cuts the layout meets
// the source's again, so that the stretches behind them are copied.
TEST(SaveLayout, ConvergingDecodesAsTheEarliest)
{
    uint64_t converging = 0, earliest = 0, frames = 0, stepped[2] = {};
    for (const std::string& path : CopySources()) {
        for (const CopyEdit& e : kCopyEdits) {
            SCOPED_TRACE(fs::path(path).filename().string() + ", " + e.what);
            CTempDir dir;
            Session session;
            auto doc = session.Open(path);
            auto other = session.Open(path);
            ASSERT_TRUE(doc && other);
            e.edit(session, *doc, *other);
            WriteReport on, off;
            const std::string onPath = dir / "converging.mp3", offPath = dir / "earliest.mp3";
            const auto onBytes = SaveBytes(*doc, onPath, OutputKind::RawBitstream, true, on);
            SetConvergingLayout(false);
            const auto offBytes = SaveBytes(*doc, offPath, OutputKind::RawBitstream, true, off);
            SetConvergingLayout(true);
            EXPECT_EQ(on.frames, off.frames);
            EXPECT_EQ(on.silenced, off.silenced);
            const DecodedAudio a = DecodeMpegBytes(onBytes), b = DecodeMpegBytes(offBytes);
            EXPECT_EQ(a.errors, 0);
            EXPECT_EQ(b.errors, 0);
            ASSERT_EQ(a.frames.size(), b.frames.size());
            for (size_t k = 0; k < a.frames.size(); ++k)
                ASSERT_TRUE(a.frames[k].samples == b.frames[k].samples) << "decoded frame " << k;
            if (HaveMp3val()) {
                EXPECT_EQ(Mp3valStreamErrors(onPath), std::vector<std::string>{});
            }
            converging += on.copied;
            earliest += off.copied;
            frames += on.frames;
            stepped[0] += on.stepped;
            stepped[1] += off.stepped;
        }
    }
    std::printf("%llu frames; copied: %llu converging, %llu earliest; stepped up: %llu converging, %llu earliest\n",
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(converging),
                static_cast<unsigned long long>(earliest), static_cast<unsigned long long>(stepped[0]),
                static_cast<unsigned long long>(stepped[1]));
    EXPECT_GT(converging, earliest);
}

// A frame whose bit rate or level no longer is the recorded one, in the
// middle of a stretch that is copied: the save fails, as the repacker's does.
TEST(Save, CopyingFindsAFileChangedSinceItWasOpened)
{
    struct Change {
        const char* what;
        std::function<void(std::vector<uint8_t>&, size_t)> apply;  // on the frame at the offset
    };
    const Change changes[] = {
        {"bit rate", [](std::vector<uint8_t>& b, size_t at) { b[at + 2] = static_cast<uint8_t>(b[at + 2] ^ 0x10); }},
        // Joint stereo MPEG-1 without CRC: the first global_gain is bits
        // 73..80 (9 + 3 + 8 bits of side information, then 21 into the
        // granule); all ones make the largest gain 255.
        {"level",
         [](std::vector<uint8_t>& b, size_t at) {
             b[at + 9] = static_cast<uint8_t>(b[at + 9] | 0x7F);
             b[at + 10] = static_cast<uint8_t>(b[at + 10] | 0x80);
         }},
    };
    const SourceAudio& src = LongFixture(kCbr128, 40);
    for (const Change& c : changes) {
        for (const bool copying : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (copying ? ", copying" : ", repacking"));
            CTempDir dir;
            const std::string path = dir / "source.mp3";
            fs::copy_file(src.path, path);
            Session session;
            auto doc = session.Open(path);
            ASSERT_TRUE(doc);
            const WalkedOutputFrame& f = src.walk.frames[src.walk.frames.size() / 2];
            ASSERT_LT(f.level, 255);
            std::vector<uint8_t> bytes = ReadBytes(path);
            c.apply(bytes, f.offset);
            std::fstream(path, std::ios::binary | std::ios::in | std::ios::out)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            SetStretchCopying(copying);
            const bool saved = doc->SaveDocument(dir / "out.mp3", OutputKind::RawBitstream, false);
            SetStretchCopying(true);
            EXPECT_FALSE(saved);
            EXPECT_NE(doc->GetLastWriteReport().error.find("has changed since it was opened"), std::string::npos)
                << doc->GetLastWriteReport().error;
            EXPECT_FALSE(fs::exists(dir / "out.mp3"));
        }
    }
}

}  // namespace
