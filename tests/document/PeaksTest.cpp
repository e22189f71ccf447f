// Peaks decoded in the background, judged by libmpg123's own decode of the
// same file: per frame and channel the smallest and largest sample, as
// codes. The worker feeds the frames through the decoder adapter one by one;
// the oracle decodes the whole file as a stream, so equal codes also show
// that every frame decoded with its pre-roll.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Clipboard.h"
#include "DecodeUtil.h"
#include "DocTestUtil.h"
#include "FrameSamples.h"
#include "PeakStore.h"
#include "TempDir.h"

namespace {

const std::string kFixtures = MIRELTA_FIXTURE_DIR;

std::string Shell(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// One minute: 20 s of a 440 Hz tone at -6 dBFS, 20 s of digital silence,
// 20 s of white noise at -20 dBFS, stereo, lame at 128 kbit/s (Info frame).
const std::string& MinuteFile()
{
    static CTempDir dir;
    static std::string path;
    if (path.empty()) {
        const std::string wav = dir / "minute.wav";
        Shell("sox -D -R -n -r 44100 -c 2 -b 16 '" + dir / "a.wav" + "' synth 20 sine 440 vol 0.5 2>&1");
        Shell("sox -D -R -n -r 44100 -c 2 -b 16 '" + dir / "b.wav" + "' trim 0 20 2>&1");
        Shell("sox -D -R -n -r 44100 -c 2 -b 16 '" + dir / "c.wav" + "' synth 20 whitenoise vol 0.1 2>&1");
        Shell("sox -D '" + dir / "a.wav" + "' '" + dir / "b.wav" + "' '" + dir / "c.wav" + "' '" + wav + "' 2>&1");
        Shell("lame --quiet --noreplaygain -b 128 '" + wav + "' '" + dir / "minute.mp3" + "' 2>&1");
        path = dir / "minute.mp3";
    }
    return path;
}

using Session = DocSession;

// Keeps asking, as the view's timer does, until every frame is known.
bool WaitForPeaks(CMireltaDoc& doc)
{
    for (int i = 0; i < 6000; ++i) {
        doc.UpdatePeaks();
        if (doc.PeaksComplete())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The codes of a decoded frame, as the store keeps them.
uint32_t OracleWord(const DecodedFrame& frame, int channels)
{
    int lo[2] = {32767, 32767}, hi[2] = {-32768, -32768};
    for (size_t i = 0; i < frame.samples.size(); ++i) {
        const size_t c = channels == 2 ? i % 2 : 0;
        lo[c] = std::min<int>(lo[c], frame.samples[i]);
        hi[c] = std::max<int>(hi[c], frame.samples[i]);
    }
    if (channels == 1) {
        lo[1] = lo[0];
        hi[1] = hi[0];
    }
    return PackPeaks(PeakCode(lo[0]), PeakCode(hi[0]), PeakCode(lo[1]), PeakCode(hi[1]));
}

std::string Codes(uint32_t w)
{
    char text[40];
    std::snprintf(text, sizeof text, "%02x %02x %02x %02x", w & 0xFF, w >> 8 & 0xFF, w >> 16 & 0xFF, w >> 24);
    return text;
}

// The document's frames that give samples line up with the oracle's frames:
// a leading VBR header frame gives none and shows silence, a last frame cut
// short gives none and shows damage.
void ExpectPeaksMatch(const CMireltaDoc& doc, const DecodedAudio& oracle, const std::string& what)
{
    const uint32_t n = doc.GetFrameCount();
    ASSERT_GE(n, oracle.frames.size()) << what;
    const uint32_t lead = n - static_cast<uint32_t>(oracle.frames.size()) > 0 &&
                                  doc.GetFramePeaks(0) == PackPeaks(0, 0, 0, 0)
                              ? 1
                              : 0;
    for (uint32_t i = 0; i < oracle.frames.size(); ++i)
        ASSERT_EQ(Codes(doc.GetFramePeaks(i + lead)), Codes(OracleWord(oracle.frames[i], oracle.channels)))
            << what << " frame " << i + lead;
    for (uint32_t i = lead + static_cast<uint32_t>(oracle.frames.size()); i < n; ++i)
        EXPECT_EQ(doc.GetFramePeaks(i), kPeaksDamaged) << what << " frame " << i << " gives no samples";
}

} // namespace

TEST(PeakCodes, ValuesRoundTripWithinAnEighthOfAnOctave)
{
    // Storage rounding: half a code, a sixteenth of an octave.
    const double tolerance = std::exp2(1.0 / 16) + 1e-6;
    for (int v : {1, 2, 3, 7, 100, 1000, 4095, 20000, 32767, -1, -5, -333, -32768}) {
        const uint8_t code = PeakCode(v);
        EXPECT_NE(code, 0x80) << v;
        const double back = PeakValue(code);
        EXPECT_EQ(back < 0, v < 0) << v;
        EXPECT_LE(std::abs(back) / std::abs(v), tolerance) << v;
        EXPECT_LE(std::abs(v) / std::abs(back), tolerance) << v;
    }
    EXPECT_EQ(PeakCode(0), 0);
    // A global_gain step is a quarter octave: 2^(1/4) up, and down to silence.
    EXPECT_NEAR(PeakValue(ScalePeakCode(PeakCode(1000), 1)), 1000 * std::exp2(0.25), 1000 * 0.05);
    EXPECT_NEAR(PeakValue(ScalePeakCode(PeakCode(-1000), -4)), -500, 500 * 0.05);
    EXPECT_EQ(ScalePeakCode(PeakCode(1000), -60), 0);
    EXPECT_EQ(ScalePeaks(kPeaksDamaged, -3), kPeaksDamaged);
    EXPECT_EQ(ScalePeaks(kPeaksPending, 3), kPeaksPending);
}

// The file with garbage between frames is left out: libmpg123 reading it as
// one stream resyncs at the garbage and decodes the frame behind it unlike
// the frames the program feeds (and plays) one by one.
TEST(PeaksOracle, FixturesMatchLibmpg123FrameByFrame)
{
    Session s;
    for (const char* name :
         {"mpeg1-l3-44100-joint-128k.mp3", "mpeg1-l3-48000-stereo-192k-notag.mp3", "mpeg1-l3-32000-mono-64k.mp3",
          "mpeg1-l3-44100-joint-128k-crc.mp3", "mpeg1-l3-44100-joint-vbr-id3v2.mp3",
          "mpeg1-l3-44100-stereo-128k-busy.mp3", "mpeg2-l3-22050-joint-64k.mp3", "mpeg2-l3-16000-mono-32k.mp3",
          "mpeg25-l3-8000-mono-8k.mp3", "mpeg25-l3-11025-joint-32k.mp3", "mpeg1-l3-44100-joint-128k-truncated.mp3",
          "mpeg2-l3-22050-mono-32k-busy.mp3"}) {
        const std::string path = kFixtures + "/" + name;
        auto doc = s.Open(path);
        ASSERT_TRUE(doc && doc->HasFrames()) << name;
        EXPECT_EQ(doc->GetFramePeaks(0), kPeaksPending) << "nothing decodes before it is asked for";
        ASSERT_TRUE(WaitForPeaks(*doc)) << name;
        ExpectPeaksMatch(*doc, DecodeMpegFile(path), name);
    }
}

TEST(PeaksOracle, ToneSilenceAndNoiseOfAMinute)
{
    Session s;
    const std::string& path = MinuteFile();
    auto doc = s.Open(path);
    ASSERT_TRUE(doc && doc->HasFrames());
    ASSERT_TRUE(WaitForPeaks(*doc));
    ExpectPeaksMatch(*doc, DecodeMpegFile(path), "minute");
    // 38.28 frames a second: the middle of each part.
    const auto at = [&](double seconds) { return doc->GetFramePeaks(static_cast<uint32_t>(seconds * 44100 / 1152)); };
    for (unsigned c = 0; c < 4; ++c) {
        EXPECT_NEAR(std::abs(PeakValue(PeakByte(at(10), c))), 16384, 16384 * 0.15) << "tone at -6 dBFS";
        EXPECT_EQ(PeakByte(at(30), c), 0) << "digital silence";
        EXPECT_NEAR(std::abs(PeakValue(PeakByte(at(50), c))), 3277, 3277 * 0.3) << "noise peaks at -20 dBFS";
    }
}

// What the view shows after edits is what the saved file sounds like: a
// fresh decode of the saved file has the same peaks, except in the frame
// after each cut, whose overlap with the frame before it changed, and within
// a step's rounding where a fade changes the level from frame to frame.
TEST(PeaksOracle, ShownPeaksFollowEditsAsTheSavedFileSounds)
{
    Session s;
    CTempDir dir;
    auto doc = s.Open(MinuteFile());
    auto other = s.Open(kFixtures + "/mpeg1-l3-44100-stereo-128k-busy.mp3");
    ASSERT_TRUE(doc && other);
    ASSERT_TRUE(WaitForPeaks(*doc));
    ASSERT_TRUE(WaitForPeaks(*other));

    doc->EraseRange(300, 1000);  // cut: frame 300 follows 299
    ClipBlock block;
    other->CopyToClip(block, 5, 30);
    doc->Paste(block, 600);      // cuts: frames 600 and 626
    FreeClip(block);
    const uint32_t unfaded = doc->GetFramePeaks(1490);
    const int16_t unfadedLevel = doc->GetEntry(1490).Level();
    doc->FadeOut(1200, 1500);
    const std::vector<uint32_t> afterCuts = {300, 600, 626};
    const std::string out = dir / "edited.mp3";
    ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
    const DecodedAudio oracle = DecodeMpegFile(out);
    ASSERT_EQ(oracle.frames.size() + 1, doc->GetFrameCount());

    int compared = 0, fadedFrames = 0;
    for (uint32_t i = 1; i < doc->GetFrameCount(); ++i) {
        if (std::find(afterCuts.begin(), afterCuts.end(), i) != afterCuts.end())
            continue;
        const uint32_t shown = doc->GetFramePeaks(i);
        const uint32_t heard = OracleWord(oracle.frames[i - 1], oracle.channels);
        ASSERT_TRUE(PeaksKnown(shown)) << i;
        const bool inFade = i >= 1200 && i <= 1501;
        for (unsigned c = 0; c < 4; ++c) {
            const int a = PeakByte(shown, c), b = PeakByte(heard, c);
            // A quiet end of a fade rounds to silence on one side first.
            if (inFade && (a & 0x7F) <= 8 && (b & 0x7F) <= 8)
                continue;
            ASSERT_EQ(a & 0x80, b & 0x80) << "frame " << i << " byte " << c;
            ASSERT_LE(std::abs((a & 0x7F) - (b & 0x7F)), inFade ? 3 : 0)
                << "frame " << i << " byte " << c << ": " << Codes(shown) << " / " << Codes(heard);
        }
        ++compared;
        fadedFrames += inFade;
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(fadedFrames, 250);
    // The fade shows: a frame near its end is lower by its level change,
    // two codes a step.
    const int steps = unfadedLevel - doc->GetEntry(1490).Level();
    ASSERT_GT(steps, 2);
    for (unsigned c = 0; c < 4; ++c)
        EXPECT_EQ((PeakByte(unfaded, c) & 0x7F) - (PeakByte(doc->GetFramePeaks(1490), c) & 0x7F), 2 * steps) << c;
    // Undoing the fade, then the paste: the frames behind it come back with
    // their peaks.
    const uint32_t behind = doc->GetFramePeaks(640);
    doc->Undo();
    const uint32_t faded = doc->GetFramePeaks(1400);
    doc->Undo();
    EXPECT_EQ(doc->GetFramePeaks(614), behind);
    EXPECT_EQ(doc->GetFramePeaks(1374), faded);
}

// Closing a document while its worker decodes stops the worker at once; the
// frames another document still holds are decoded by that document's worker
// from where the first one stopped, with the same result.
TEST(PeakWorker, FileClosedHalfDecodedIsFinishedByTheDocumentHoldingItsFrames)
{
    Session s;
    const std::string& path = MinuteFile();
    auto first = s.Open(path);
    ASSERT_TRUE(first);
    const uint32_t n = first->GetFrameCount();
    ClipBlock block;
    first->CopyToClip(block, 0, n - 1);
    first->UpdatePeaks();
    const CPeakStore* store = first->GetEntry(0).Table()->GetPeaks();
    ASSERT_TRUE(store);
    while (store->Done() < 200)
        std::this_thread::yield();
    first.reset();
    const uint32_t stoppedAt = store->Done();
    EXPECT_LT(stoppedAt, n) << "the worker ran to the end before the close";
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(store->Done(), stoppedAt) << "nothing decodes after the close";

    auto second = s.Open(kFixtures + "/mpeg1-l3-44100-joint-128k.mp3");
    ASSERT_TRUE(second);
    second->EraseRange(0, second->GetFrameCount() - 1);
    second->Paste(block, 0);
    FreeClip(block);
    ASSERT_TRUE(WaitForPeaks(*second));
    ExpectPeaksMatch(*second, DecodeMpegFile(path), "resumed");
}

TEST(PeakWorker, ClosingAtOnceAfterTheStartLeavesNothingRunning)
{
    Session s;
    for (int round = 0; round < 8; ++round) {
        auto doc = s.Open(MinuteFile());
        ASSERT_TRUE(doc);
        doc->UpdatePeaks();
        if (round % 2)
            std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
    }
}

// A frame whose bytes are gone by the time it is decoded (the file was
// overwritten there after the scan) shows as damaged, not as silence; the
// frames around it decode.
TEST(PeakWorker, FrameThatDoesNotDecodeShowsAsDamaged)
{
    Session s;
    CTempDir dir;
    const std::string path = dir / "copy.mp3";
    std::filesystem::copy_file(kFixtures + "/mpeg1-l3-44100-joint-128k.mp3", path);
    auto doc = s.Open(path);
    ASSERT_TRUE(doc);
    const uint64_t at = doc->GetEntry(20).Table()->GetPosition(20) / 8;
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(at));
        f.write("\0\0\0\0", 4);
    }
    ASSERT_TRUE(WaitForPeaks(*doc));
    EXPECT_EQ(doc->GetFramePeaks(20), kPeaksDamaged);
    for (uint32_t i : {10u, 19u, 21u, 30u})
        EXPECT_TRUE(PeaksKnown(doc->GetFramePeaks(i))) << i;
    EXPECT_NE(doc->GetFramePeaks(30), PackPeaks(0, 0, 0, 0));
}

// The samples a zoomed-in view draws: a stretch from the middle of a file,
// decoded on demand with its pre-roll, equals libmpg123's decode of the
// whole file there, sample for sample within one step: the decoder's
// synthesis works through a ring whose place depends on how many granules
// it decoded since its start, so a decode that starts elsewhere can round
// a sample the other way.
TEST(PeaksOracle, StretchDecodedOnDemandEqualsTheWholeFilesDecode)
{
    Session s;
    for (const char* name : {"mpeg1-l3-44100-stereo-128k-busy.mp3", "mpeg2-l3-22050-mono-32k-busy.mp3"}) {
        const std::string path = kFixtures + "/" + name;
        auto doc = s.Open(path);
        ASSERT_TRUE(doc);
        const DecodedAudio oracle = DecodeMpegFile(path);
        const CFrameTable& table = *doc->GetEntry(0).Table();
        const uint32_t lead = table.Count() - static_cast<uint32_t>(oracle.frames.size());
        for (uint32_t first : {lead, 9u, 20u}) {
            FrameSamples got;
            ASSERT_TRUE(DecodeSourceFrames(table, first, first + 5, got)) << name;
            ASSERT_EQ(got.starts.size(), 7u);
            EXPECT_EQ(got.channels, static_cast<uint32_t>(oracle.channels));
            for (uint32_t k = 0; k < 6; ++k) {
                const std::vector<int16_t>& want = oracle.frames[first + k - lead].samples;
                const std::vector<int16_t> frame(got.samples.begin() + got.starts[k] * got.channels,
                                                 got.samples.begin() + got.starts[k + 1] * got.channels);
                ASSERT_EQ(frame.size(), want.size()) << name << " frame " << first + k;
                for (size_t q = 0; q < want.size(); ++q)
                    ASSERT_LE(std::abs(frame[q] - want[q]), 1) << name << " frame " << first + k << " sample " << q;
            }
        }
    }
}
