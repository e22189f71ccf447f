// Loudness and gain: figures judged by ffmpeg's ebur128 filter on the same
// files, gained audio by libmpg123's decode of the saved file, tags by TagLib
// and ffprobe, and the command line as a process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "DecodeUtil.h"
#include "DocTestUtil.h"
#include "Id3v2Editor.h"
#include "Loudness.h"
#include "LoudnessTags.h"
#include "TempDir.h"
#include "TestUtil.h"
#include "TruePeak.h"

namespace {

struct Shelled {
    int status = -1;
    std::string out;
};

Shelled Shell(const std::string& command)
{
    Shelled r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.out.append(buffer, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Quote(const std::string& s)
{
    return "'" + s + "'";
}

// mirelta-cli with `args`; stderr goes to `err` when given, else away.
Shelled Cli(const std::string& args, const std::string& err = "/dev/null")
{
    return Shell(std::string(MIRELTA_CLI) + " " + args + " 2>" + Quote(err));
}

std::string ReadText(const std::string& path)
{
    const std::vector<uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
}

// ffmpeg's EBU R 128 meter on the file, from the metadata it attaches to its
// last 100 ms step. ffmpeg's own MP3 decoder drops the encoder delay and
// padding lame notes in its Info frame; skip_manual keeps those samples, so
// both meters see the same audio.
struct Reference {
    double integrated = NAN;
    double range = NAN;
    double truePeak = NAN;  // linear
};

Reference FfmpegLoudness(const std::string& path)
{
    const Shelled r = Shell("ffmpeg -nostats -hide_banner -flags2 +skip_manual -i " + Quote(path) +
                            " -af ebur128=peak=true:metadata=1,ametadata=print:file=- -f null - 2>/dev/null");
    Reference ref;
    std::map<std::string, double> last;
    size_t start = 0;
    for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = r.out.substr(start, end - start);
        const size_t eq = line.find('=');
        if (line.starts_with("lavfi.r128.") && eq != std::string::npos)
            last[line.substr(11, eq - 11)] = std::strtod(line.c_str() + eq + 1, nullptr);
    }
    if (last.count("I"))
        ref.integrated = last["I"];
    if (last.count("LRA"))
        ref.range = last["LRA"];
    if (last.count("true_peak"))
        ref.truePeak = last["true_peak"];
    return ref;
}

// `seconds` of a 997 Hz sine at `db` dBFS peak (stereo, 44.1 kHz), or of
// digital silence, encoded by lame at 128 kbit/s.
std::string MakeSine(const CTempDir& dir, const std::string& name, double seconds, double db, bool silent = false)
{
    const std::string wav = dir / (name + ".wav"), mp3 = dir / (name + ".mp3");
    char synth[160];
    if (silent)
        std::snprintf(synth, sizeof synth, "trim 0 %.3f", seconds);
    else
        std::snprintf(synth, sizeof synth, "synth %.3f sine 997 vol %.6f", seconds, std::pow(10.0, db / 20));
    Shell("sox -D -R -n -r 44100 -c 2 -b 16 " + Quote(wav) + " " + synth + " 2>&1");
    Shell("lame --quiet --noreplaygain -b 128 " + Quote(wav) + " " + Quote(mp3) + " 2>&1");
    return mp3;
}

using Session = DocSession;

LoudnessFigures Measure(const CMireltaDoc& doc, unsigned threads = 0)
{
    CLoudnessMeter meter;
    EXPECT_TRUE(meter.Measure(doc, 0, doc.GetFrameCount() - 1, threads)) << meter.Error();
    return meter.Figures();
}

// ---- measurement ----

// libebur128's sample and true peak of `pcm` fed in blocks of `sizes` (in
// turn), over all channels.
std::pair<double, double> LibraryPeaks(const std::vector<float>& pcm, unsigned channels,
                                       const std::vector<uint32_t>& sizes)
{
    ebur128_state* st = ebur128_init(channels, 44100, EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK);
    const size_t frames = pcm.size() / channels;
    for (size_t at = 0, k = 0; at < frames; ++k) {
        const size_t n = std::min<size_t>(sizes[k % sizes.size()], frames - at);
        ebur128_add_frames_float(st, pcm.data() + at * channels, n);
        at += n;
    }
    double sample = 0, truePeak = 0;
    for (unsigned ch = 0; ch < channels; ++ch) {
        double v = 0;
        ebur128_sample_peak(st, ch, &v);
        sample = std::max(sample, v);
        ebur128_true_peak(st, ch, &v);
        truePeak = std::max(truePeak, v);
    }
    ebur128_destroy(&st);
    return {sample, truePeak};
}

void Feed(CTruePeak& meter, const std::vector<float>& pcm, unsigned channels, const std::vector<uint32_t>& sizes)
{
    meter.Reset(channels);
    const size_t frames = pcm.size() / channels;
    for (size_t at = 0, k = 0; at < frames; ++k) {
        const auto n = static_cast<uint32_t>(std::min<size_t>(sizes[k % sizes.size()], frames - at));
        meter.Add(pcm.data() + at * channels, n);
        at += n;
    }
}

// Noise whose level swells and falls, and now and then a quarter-rate sine
// whose crests fall between samples (true peak 3 dB above the samples).
std::vector<float> Programme(unsigned channels, size_t frames, uint32_t seed, float level)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> pcm(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        const double s = std::sin(i * 3e-4);
        const auto swell = static_cast<float>(level * (0.3 + 0.7 * s * s));
        const bool crest = (i / 5000) % 7 == 3;
        for (unsigned ch = 0; ch < channels; ++ch)
            pcm[i * channels + ch] = crest ? swell * static_cast<float>(std::sin(M_PI / 2 * i + M_PI / 4 + M_PI / 2 * ch))
                                           : swell * 0.5f * noise(random);
    }
    return pcm;
}

TEST(TruePeak, SameValuesAsLibebur128WhileSkippingWhatCannotBeAPeak)
{
    const std::vector<uint32_t> sizes = {1152, 1, 7, 576, 3000, 11, 1152};
    for (const unsigned channels : {1u, 2u}) {
        SCOPED_TRACE(channels);
        // One meter: every block weighed against its own peak so far.
        const std::vector<float> loud = Programme(channels, 200000, channels, 0.9f);
        CTruePeak alone;
        Feed(alone, loud, channels, sizes);
        const auto [sample, truePeak] = LibraryPeaks(loud, channels, sizes);
        EXPECT_EQ(alone.SamplePeak(), sample);
        EXPECT_EQ(alone.TruePeak(), truePeak);
        EXPECT_GT(alone.TruePeak(), alone.SamplePeak() * 1.3);
        EXPECT_GT(alone.SkippedBlocks(), 0u);
        EXPECT_GT(alone.OversampledBlocks(), 0u);

        // Two stretches sharing what is known: the quieter one is skipped
        // whole, yet the higher of the two is still the peak.
        const std::vector<float> quiet = Programme(channels, 100000, 7 + channels, 0.6f);
        std::atomic<float> best{0};
        CTruePeak first(&best), second(&best);
        Feed(first, loud, channels, sizes);
        Feed(second, quiet, channels, sizes);
        EXPECT_EQ(second.OversampledBlocks(), 0u);
        const double peak = std::max(truePeak, LibraryPeaks(quiet, channels, sizes).second);
        EXPECT_EQ(std::max(first.TruePeak(), second.TruePeak()), peak);
        EXPECT_EQ(best.load(), peak);
    }
}

// ffmpeg's meter works at 48 kHz and resamples other rates first; below
// 22 kHz the K filter's shelf comes near the band edge and the two part by
// more than the tolerance, so the MPEG-2.5 rates are not compared.
TEST(LoudnessMeasure, AgreesWithFfmpegOnFixturesAndSine)
{
    CTempDir dir;
    std::vector<std::string> files = {
        FixturePath("mpeg1-l3-44100-joint-128k.mp3"),    FixturePath("mpeg1-l3-48000-stereo-192k-notag.mp3"),
        FixturePath("mpeg1-l3-32000-mono-64k.mp3"),      FixturePath("mpeg1-l3-44100-stereo-128k-busy.mp3"),
        FixturePath("mpeg2-l3-22050-joint-64k.mp3"),     FixturePath("mpeg2-l3-24000-stereo-80k.mp3"),
        FixturePath("mpeg1-l3-44100-joint-vbr-id3v2.mp3"),
        MakeSine(dir, "sine", 60, -20),
    };
    Session s;
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        auto doc = s.Open(path);
        ASSERT_TRUE(doc);
        const LoudnessFigures ours = Measure(*doc);
        const Reference ref = FfmpegLoudness(path);
        ASSERT_FALSE(std::isnan(ref.integrated));
        EXPECT_NEAR(ours.integratedLufs, ref.integrated, 0.1);
        EXPECT_NEAR(ours.TruePeakDb(), 20 * std::log10(ref.truePeak), 0.1);
    }
}

TEST(LoudnessMeasure, SineReadsAsBs1770Says)
{
    // A 997 Hz sine alike in both channels: each channel's mean square is
    // half its peak squared (-3.01 dB), the two add up (+3.01 dB) and the K
    // filter's gain at 997 Hz cancels BS.1770's -0.691 offset, so its
    // loudness in LUFS equals its peak in dBFS; the true peak is that peak.
    CTempDir dir;
    Session s;
    auto doc = s.Open(MakeSine(dir, "sine", 20, -20));
    ASSERT_TRUE(doc);
    const LoudnessFigures f = Measure(*doc);
    EXPECT_NEAR(f.integratedLufs, -20.0, 0.5);  // lame's filters take a little
    EXPECT_NEAR(f.integratedLufs, f.TruePeakDb(), 0.05);
    EXPECT_NEAR(f.SamplePeakDb(), f.TruePeakDb(), 0.05);
    EXPECT_NEAR(f.rangeLu, 0.0, 0.1);
}

TEST(LoudnessMeasure, SameFiguresEveryTimeWhateverTheThreads)
{
    // A minute of an MPEG-2.5 sine (72 ms frames, cheap to decode), and 21
    // copies of it one after another: more than one stretch.
    CTempDir dir;
    const std::string wav = dir / "low.wav", mp3 = dir / "low.mp3";
    Shell("sox -D -R -n -r 8000 -c 1 -b 16 " + Quote(wav) + " synth 60 sine 440 vol 0.25 2>&1");
    Shell("lame --quiet --noreplaygain -b 8 " + Quote(wav) + " " + Quote(mp3) + " 2>&1");
    Session s;
    auto once = s.Open(mp3), doc = s.Open(mp3);
    ASSERT_TRUE(once && doc);
    ClipBlock block{};
    doc->CopyToClip(block, 0, doc->GetFrameCount() - 1);
    for (int k = 0; k < 20; ++k)
        doc->Paste(block, doc->GetFrameCount());
    FreeClip(block);
    ASSERT_GT(doc->GetFrameCount(), CLoudnessMeter::kStretchFrames);
    const LoudnessFigures one = Measure(*doc, 1), many = Measure(*doc, 3);
    EXPECT_EQ(many.integratedLufs, one.integratedLufs);
    EXPECT_EQ(many.rangeLu, one.rangeLu);
    EXPECT_EQ(many.truePeak, one.truePeak);
    EXPECT_EQ(many.samplePeak, one.samplePeak);
    // Without the range and the curve the rest is the same to the last bit.
    CLoudnessMeter bare;
    bare.SetParts({false, false});
    ASSERT_TRUE(bare.Measure(*doc, 0, doc->GetFrameCount() - 1, 2));
    const LoudnessFigures lean = bare.Figures();
    EXPECT_EQ(lean.integratedLufs, one.integratedLufs);
    EXPECT_EQ(lean.truePeak, one.truePeak);
    EXPECT_EQ(lean.rangeLu, 0.0);
    EXPECT_TRUE(bare.Curve().empty());
    // Cutting into stretches loses nothing a single pass would see (the
    // joins, where the sine starts again, click a little).
    const LoudnessFigures single = Measure(*once);
    EXPECT_NEAR(one.integratedLufs, single.integratedLufs, 0.05);
}

TEST(LoudnessMeasure, SilenceHasNoLoudnessAndCancelStops)
{
    CTempDir dir;
    Session s;
    auto silent = s.Open(MakeSine(dir, "silence", 5, 0, true));
    ASSERT_TRUE(silent);
    const LoudnessFigures f = Measure(*silent);
    EXPECT_TRUE(f.silent);
    EXPECT_TRUE(std::isinf(f.integratedLufs));
    EXPECT_FALSE(PlanNormalise(f, -18, -1).possible);

    auto doc = s.Open(MakeSine(dir, "sine", 30, -20));
    ASSERT_TRUE(doc);
    CLoudnessMeter meter;
    int calls = 0;
    EXPECT_FALSE(meter.Measure(*doc, 0, doc->GetFrameCount() - 1, 1, [&](uint64_t, uint64_t) { return ++calls < 1; }));
    EXPECT_TRUE(meter.Cancelled());
}

// A RIFF file of `sine` whose frame records 100..149 point 100 bytes into
// their frames: those frames give no sound.
std::string MakeDamagedRiff(const CTempDir& dir, const std::string& sine)
{
    Session s;
    auto doc = s.Open(sine);
    const std::string path = dir / "damaged.wav";
    EXPECT_TRUE(doc && doc->SaveDocument(path, OutputKind::RiffBitstream, false));
    std::vector<uint8_t> bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    const size_t index = text.find("syn1") + 8;
    for (size_t r = 100; r < 150; ++r) {
        uint8_t* p = bytes.data() + index + r * 24;
        uint64_t position = 0;
        for (int b = 7; b >= 0; --b)
            position = position << 8 | p[b];
        position += 100 * 8;
        for (int b = 0; b < 8; ++b)
            p[b] = static_cast<uint8_t>(position >> (8 * b));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

TEST(LoudnessMeasure, FramesThatGiveNoSoundAreLeftOutAndCounted)
{
    CTempDir dir;
    const std::string sine = MakeSine(dir, "sine", 10, -20), damaged = MakeDamagedRiff(dir, sine);
    Session s;
    auto whole = s.Open(sine), doc = s.Open(damaged);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(doc);
    CLoudnessMeter meter;
    ASSERT_TRUE(meter.Measure(*doc, 0, doc->GetFrameCount() - 1));
    EXPECT_EQ(meter.LeftOutFrames(), 50u);
    EXPECT_EQ(meter.LeftOutMs(), 50u * 26);
    // The rest is the steady sine (the gap's edges are softer).
    EXPECT_NEAR(meter.Figures().integratedLufs, Measure(*whole).integratedLufs, 0.2);
    const Shelled r = Cli("loudness " + Quote(damaged), dir / "err.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(ReadText(dir / "err.txt").find(damaged + ": 50 frames (1.30 s) gave no sound and were left out"),
              std::string::npos)
        << ReadText(dir / "err.txt");
}

TEST(LoudnessMeasure, NormalisePlanRoundsToStepsAndKeepsUnderTheCeiling)
{
    struct Case {
        double integrated, truePeakDb, target, ceiling;
        int steps;
        bool limited;
    };
    const Case cases[] = {
        {-24.0, -10.0, -18.0, -1.0, 4, false},   // 6 dB: 3.99 steps
        {-18.0, -3.0, -18.0, -1.0, 0, false},
        {-10.0, -0.5, -18.0, -1.0, -5, false},   // -8 dB: -5.3 steps
        {-24.0, -3.0, -18.0, -1.0, 1, true},     // 4 steps would peak at +3
        {-30.0, -2.6, -16.0, -1.0, 1, true},     // 1 step: -1.09 dBTP
        {-23.0, -20.0, -23.0, -1.0, 0, false},
    };
    for (const Case& c : cases) {
        LoudnessFigures f;
        f.silent = false;
        f.integratedLufs = c.integrated;
        f.truePeak = std::pow(10.0, c.truePeakDb / 20);
        const NormalisePlan plan = PlanNormalise(f, c.target, c.ceiling);
        EXPECT_EQ(plan.steps, c.steps) << c.integrated << " " << c.truePeakDb;
        EXPECT_EQ(plan.peakLimited, c.limited) << c.integrated;
        EXPECT_LE(plan.resultTruePeakDb, c.ceiling + 1e-9);
    }
}

// ---- gain in the document ----

TEST(GainSteps, DecodedSamplesScaleByTwoToTheQuarterPerStep)
{
    CTempDir dir;
    Session s;
    const std::string source = FixturePath("mpeg1-l3-44100-joint-128k.mp3");
    const DecodedAudio before = DecodeMpegFile(source);
    for (int steps : {2, -3, 5}) {
        SCOPED_TRACE(steps);
        auto doc = s.Open(source);
        ASSERT_TRUE(doc);
        const GainChange change = doc->ChangeGain(0, doc->GetFrameCount() - 1, steps);
        EXPECT_EQ(change.clamped, 0u);
        const std::string out = dir / ("gained" + std::to_string(steps) + ".mp3");
        ASSERT_TRUE(doc->SaveDocument(out, OutputKind::RawBitstream, false));
        const DecodedAudio after = DecodeMpegFile(out);
        ASSERT_EQ(after.frames.size(), before.frames.size());
        const double factor = std::exp2(steps / 4.0);
        // Each decode rounds once: the gained one its own samples, the
        // source's ours times the factor.
        // (libmpg123's conversion to 16 bits rounds within a hair of half
        // a step, not exactly.)
        const double tolerance = 1.0 + 0.5 * factor;
        size_t compared = 0, loud = 0;
        for (size_t f = 0; f < before.frames.size(); ++f) {
            const auto& a = before.frames[f].samples;
            const auto& b = after.frames[f].samples;
            ASSERT_EQ(a.size(), b.size());
            for (size_t i = 0; i < a.size(); ++i) {
                const double expected = a[i] * factor;
                if (std::fabs(expected) >= 32767 - tolerance || std::abs(a[i]) >= 32767)
                    continue;  // clipped by the decoder on one side
                ASSERT_LE(std::fabs(b[i] - expected), tolerance) << "frame " << f << " sample " << i;
                ++compared;
                loud += std::abs(a[i]) > 1000;
            }
        }
        EXPECT_GT(loud, 1000u);
        EXPECT_GT(compared, before.SampleFrames());
    }
}

TEST(GainSteps, UpThenDownSavesTheSameBytes)
{
    CTempDir dir;
    Session s;
    for (const char* name : {"mpeg1-l3-44100-joint-128k.mp3", "mpeg1-l3-44100-joint-128k-crc.mp3",
                             "mpeg2-l3-22050-joint-64k-busy.mp3", "mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3"}) {
        SCOPED_TRACE(name);
        const std::string plain = dir / "plain.mp3", up = dir / "up.mp3", down = dir / "down.mp3";
        auto doc = s.Open(FixturePath(name));
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->SaveDocument(plain, OutputKind::RawBitstream, false));
        doc->ChangeGain(0, doc->GetFrameCount() - 1, 3);
        ASSERT_TRUE(doc->SaveDocument(up, OutputKind::RawBitstream, false));
        auto upDoc = s.Open(up);
        ASSERT_TRUE(upDoc);
        upDoc->ChangeGain(0, upDoc->GetFrameCount() - 1, -3);
        ASSERT_TRUE(upDoc->SaveDocument(down, OutputKind::RawBitstream, false));
        EXPECT_NE(ReadBytes(up), ReadBytes(plain));
        EXPECT_EQ(ReadBytes(down), ReadBytes(plain));
        // (Saving writes its own Info frame and zeroes the filler bytes
        // the encoder left in the reservoir, so the source's bytes are not
        // the measure; its sound is.)
        const DecodedAudio source = DecodeMpegFile(FixturePath(name)), result = DecodeMpegFile(down);
        ASSERT_EQ(result.frames.size(), source.frames.size());
        EXPECT_TRUE(result.Interleaved() == source.Interleaved());
    }
}

TEST(GainSteps, ClampsAreCountedSilentFramesStayAndFadesKeepTheSteps)
{
    CRecordingServices services;
    CMemoryProfile profile;
    CTestDoc doc(services, profile);
    // Levels 0, 250, 251 ... 255, 0 ... : record k has (250 + k) % 256.
    CTableHolder table(12, 250, LAYER_III, 1);
    ClipBlock block = MakeBlock(table.get(), Range(0, 11));
    doc.Paste(block, 0);
    FreeClip(block);
    const GainChange preview = doc.PreviewGain(0, 11, 3);
    EXPECT_EQ(preview.frames, 12u);
    EXPECT_EQ(preview.audible, 11u);  // record 6 has level 0
    EXPECT_EQ(preview.clamped, 3u);   // 253, 254, 255 go past 255
    EXPECT_FALSE(preview.ClampsAll());
    EXPECT_TRUE(doc.PreviewGain(0, 11, 255).ClampsAll());
    EXPECT_TRUE(doc.PreviewGain(0, 11, -255).ClampsAll());

    const size_t undoBefore = doc.GetUndoCount();
    const GainChange change = doc.ChangeGain(0, 11, 3);
    EXPECT_EQ(change.clamped, 3u);
    EXPECT_EQ(doc.GetUndoCount(), undoBefore + 1);
    const int16_t expected[] = {253, 254, 255, 255, 255, 255, 0, 4, 5, 6, 7, 8};
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(doc.GetEntry(i).Level(), expected[i]) << i;
    // A fade works on the faded level and the steps stay on top of it.
    profile.WriteInt("Settings", "Fade depth", 50);
    doc.FadeLevelDown(7, 7);  // gain 0.5: level 1 * 0.5 = 0, silent
    doc.FadeLevelDown(11, 11);  // 5 * 0.5 = 2, + 3
    EXPECT_EQ(doc.GetEntry(7).Level(), 0);
    EXPECT_EQ(doc.GetEntry(11).Level(), 5);
    doc.ClearFade(0, 11);
    EXPECT_EQ(doc.GetEntry(11).Level(), 8);
    // Undo takes the steps back in one (after the three fade steps); redo
    // brings them again, clamped frames included.
    for (int k = 0; k < 4; ++k)
        doc.Undo();
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(doc.GetEntry(i).Level(), static_cast<int16_t>((250 + i) % 256)) << i;
    for (int k = 0; k < 4; ++k)
        doc.Redo();
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(doc.GetEntry(i).Level(), expected[i]) << i;
    // Steps down by as many as went up give the source levels, also where
    // the way up was clamped.
    doc.ChangeGain(0, 11, -3);
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_EQ(doc.GetEntry(i).Level(), static_cast<int16_t>((250 + i) % 256)) << i;
}

// ---- tags ----

// The ReplayGain TXXX frames TagLib finds, by description.
std::map<std::string, std::string> ReplayGainByTagLib(const std::string& path)
{
    std::map<std::string, std::string> out;
    TagLib::MPEG::File file(path.c_str(), false);
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(false);
    if (!tag)
        return out;
    for (TagLib::ID3v2::Frame* f : tag->frameList("TXXX")) {
        auto* t = dynamic_cast<TagLib::ID3v2::UserTextIdentificationFrame*>(f);
        if (t && t->fieldList().size() >= 2 && t->description().upper().startsWith("REPLAYGAIN"))
            out[t->description().to8Bit(true)] = t->fieldList()[1].to8Bit(true);
    }
    return out;
}

std::vector<CId3v2Editor::RawFrame> OtherFrames(const std::string& path)
{
    CMemoryProfile profile;
    CRecordingServices services;
    CMireltaDoc doc(services, profile);
    EXPECT_TRUE(doc.OnOpenDocument(path));
    CId3v2Editor editor;
    EXPECT_TRUE(editor.Load(doc.GetTags().id3v2));
    std::vector<CId3v2Editor::RawFrame> frames;
    for (const auto& f : editor.Frames()) {
        std::string description, value;
        if (!(f.id == "TXXX" && ReadUserText(f.bytes, description, value) &&
              TagLib::String(description).upper().startsWith("REPLAYGAIN")))
            frames.push_back(f);
    }
    return frames;
}

TEST(GainCli, TargetWritesResidualTagsPlayersRead)
{
    CTempDir dir;
    const std::string loud = MakeSine(dir, "loud", 12, -6);
    // A tag of other frames, one of them a TXXX of its own, and stale gains.
    {
        TagLib::MPEG::File file(loud.c_str());
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
        tag->setTitle("Loud sine");
        tag->setArtist("Mirelta");
        auto* own = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::Latin1);
        own->setDescription("MOOD");
        own->setText("bright");
        tag->addFrame(own);
        auto* stale = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::Latin1);
        stale->setDescription("replaygain_track_gain");
        stale->setText("+9.00 dB");
        tag->addFrame(stale);
        ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripOthers));
    }
    const std::string out = dir / "out.mp3";
    const Shelled r = Cli("gain " + Quote(loud) + " --target -18 -o " + Quote(out));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::map<std::string, std::string> rg = ReplayGainByTagLib(out);
    ASSERT_EQ(rg.size(), 3u);
    EXPECT_EQ(rg.at("REPLAYGAIN_REFERENCE_LOUDNESS"), "-18.00 LUFS");
    // A player adding the track gain lands on the target.
    const Reference after = FfmpegLoudness(out);
    const double gain = std::strtod(rg.at("REPLAYGAIN_TRACK_GAIN").c_str(), nullptr);
    EXPECT_NEAR(after.integrated + gain, -18.0, 0.1);
    EXPECT_LT(std::fabs(gain), kStepDb / 2 + 0.05);  // the steps did the rest
    EXPECT_NEAR(std::strtod(rg.at("REPLAYGAIN_TRACK_PEAK").c_str(), nullptr), after.truePeak, 0.01);
    EXPECT_NEAR(after.integrated, -18.0, kStepDb / 2 + 0.1);
    // Every other frame as it was, byte for byte.
    const auto before = OtherFrames(loud), kept = OtherFrames(out);
    std::string ids;
    for (const auto& f : before)
        ids += f.id + " ";
    ASSERT_EQ(kept.size(), before.size()) << ids;
    for (size_t k = 0; k < kept.size(); ++k) {
        EXPECT_EQ(kept[k].id, before[k].id);
        EXPECT_EQ(kept[k].bytes, before[k].bytes) << kept[k].id;
    }
    // ffprobe reads the same values.
    const Shelled probe = Shell("ffprobe -v error -show_entries format_tags=REPLAYGAIN_TRACK_GAIN,MOOD -of "
                                "default=noprint_wrappers=1 " + Quote(out));
    EXPECT_NE(probe.out.find("TAG:REPLAYGAIN_TRACK_GAIN=" + rg.at("REPLAYGAIN_TRACK_GAIN")), std::string::npos)
        << probe.out;
    EXPECT_NE(probe.out.find("TAG:MOOD=bright"), std::string::npos) << probe.out;
}

TEST(GainCli, TagsOnlyAlbumAndUntaggedFiles)
{
    CTempDir dir;
    const std::string a = MakeSine(dir, "a", 8, -10), b = MakeSine(dir, "b", 8, -30);
    const std::vector<uint8_t> audioA = ReadBytes(a);
    const Shelled r = Cli("gain " + Quote(a) + " " + Quote(b) + " --target -16 --album --tags-only --in-place -j 2");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto ra = ReplayGainByTagLib(a), rb = ReplayGainByTagLib(b);
    ASSERT_EQ(ra.size(), 5u);
    ASSERT_EQ(rb.size(), 5u);
    EXPECT_EQ(ra.at("REPLAYGAIN_ALBUM_GAIN"), rb.at("REPLAYGAIN_ALBUM_GAIN"));
    EXPECT_EQ(ra.at("REPLAYGAIN_ALBUM_PEAK"), rb.at("REPLAYGAIN_ALBUM_PEAK"));
    EXPECT_EQ(ra.at("REPLAYGAIN_REFERENCE_LOUDNESS"), "-16.00 LUFS");
    // Track values: from about -10 and -30 LUFS to -16.
    EXPECT_NEAR(std::strtod(ra.at("REPLAYGAIN_TRACK_GAIN").c_str(), nullptr), -16 - FfmpegLoudness(a).integrated, 0.1);
    EXPECT_NEAR(std::strtod(rb.at("REPLAYGAIN_TRACK_GAIN").c_str(), nullptr), -16 - FfmpegLoudness(b).integrated, 0.1);
    // The sound behind the new tag is the file's as it was.
    EXPECT_TRUE(DecodeMpegBytes(audioA).Interleaved() == DecodeMpegFile(a).Interleaved());
    EXPECT_NE(r.out.find("album: "), std::string::npos) << r.out;
}

TEST(GainCli, StepsThenBackGiveTheSameFileAndMoveExistingTags)
{
    CTempDir dir;
    const std::string src = FixturePath("mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3");
    const std::string tagged = dir / "tagged.mp3", up = dir / "up.mp3", down = dir / "down.mp3";
    ASSERT_EQ(Cli("gain " + Quote(src) + " --target -18 --tags-only -o " + Quote(tagged)).status, 0);
    ASSERT_EQ(Cli("gain " + Quote(tagged) + " --steps 2 -o " + Quote(up)).status, 0);
    ASSERT_EQ(Cli("gain " + Quote(up) + " --db -3 -o " + Quote(down)).status, 0);
    const auto t = ReplayGainByTagLib(tagged), u = ReplayGainByTagLib(up);
    EXPECT_NEAR(std::strtod(u.at("REPLAYGAIN_TRACK_GAIN").c_str(), nullptr),
                std::strtod(t.at("REPLAYGAIN_TRACK_GAIN").c_str(), nullptr) - 2 * kStepDb, 0.011);
    EXPECT_NEAR(std::strtod(u.at("REPLAYGAIN_TRACK_PEAK").c_str(), nullptr),
                std::strtod(t.at("REPLAYGAIN_TRACK_PEAK").c_str(), nullptr) * std::sqrt(2.0), 1e-5);
    EXPECT_EQ(ReadBytes(down), ReadBytes(tagged));
}

TEST(GainCli, BadInputsSayWhatAndExitAsDocumented)
{
    CTempDir dir;
    const std::string silent = MakeSine(dir, "silent", 4, 0, true);
    const std::string err = dir / "err.txt";
    const std::vector<uint8_t> silentBytes = ReadBytes(silent);

    Shelled r = Cli("loudness " + Quote(silent));
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("-inf LUFS"), std::string::npos) << r.out;
    r = Cli("gain " + Quote(silent) + " --target -18 --in-place");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("digital silence"), std::string::npos) << r.out;
    EXPECT_EQ(ReadBytes(silent), silentBytes);

    const std::string src = FixturePath("mpeg1-l3-44100-joint-128k.mp3");
    r = Cli("gain " + Quote(src) + " --steps 200 -o " + Quote(dir / "x.mp3"), err);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(ReadText(err).find("would clamp the level of every frame"), std::string::npos) << ReadText(err);
    EXPECT_FALSE(std::filesystem::exists(dir / "x.mp3"));
    EXPECT_EQ(Cli("gain " + Quote(src) + " --steps 200 --force -o " + Quote(dir / "x.mp3")).status, 0);

    // One bad file among good ones: the others are done, the status says so.
    const std::string copy = dir / "copy.mp3";
    std::filesystem::copy_file(src, copy);
    r = Cli("gain " + Quote(copy) + " " + Quote(dir / "missing.mp3") + " --steps 1 --in-place", err);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(ReadBytes(copy), ReadBytes(src));
    EXPECT_NE(r.out.find("2 files: 1 done, 1 failed"), std::string::npos) << r.out;

    for (const char* args : {"gain F --in-place", "gain F --steps 1 --db 2 --in-place", "gain F --steps 1",
                             "gain F --steps 1 --album --in-place", "gain F --steps x --in-place",
                             "gain F G --steps 1 -o out.mp3", "loudness F -j 0"}) {
        std::string line = args;
        line.replace(line.find(" F"), 2, " " + Quote(src));
        EXPECT_EQ(Cli(line).status, 2) << args;
    }
}

TEST(LoudnessCli, LinesAndJson)
{
    const std::string a = FixturePath("mpeg1-l3-44100-joint-128k.mp3"), b = FixturePath("mpeg1-l3-32000-mono-64k.mp3");
    Shelled r = Cli("loudness " + Quote(a) + " " + Quote(b) + " --album");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(a + ": "), std::string::npos);
    EXPECT_NE(r.out.find(b + ": "), std::string::npos);
    EXPECT_NE(r.out.find("album: "), std::string::npos);
    EXPECT_NE(r.out.find(" LUFS, LRA "), std::string::npos);
    CTempDir dir;
    const std::string json = dir / "out.json";
    r = Shell(std::string(MIRELTA_CLI) + " loudness --json --album " + Quote(a) + " " + Quote(b) + " > " +
              Quote(json) + " && python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
              "print(len(d[\"files\"]), d[\"files\"][0][\"integrated_lufs\"], d[\"album\"][\"true_peak_dbtp\"])' " +
              Quote(json));
    ASSERT_EQ(r.status, 0) << r.out;
    int n = 0;
    double integrated = 0, peak = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%d %lf %lf", &n, &integrated, &peak), 3) << r.out;
    EXPECT_EQ(n, 2);
    EXPECT_NEAR(integrated, FfmpegLoudness(a).integrated, 0.1);
}

TEST(LoudnessCli, InfoAndSilencesGiveJsonToo)
{
    // The JSON carries what the text lines say.
    const std::string file = FixturePath("mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3");
    const Shelled text = Cli("info " + Quote(file));
    const Shelled json = Shell(std::string(MIRELTA_CLI) + " info --json " + Quote(file) +
                               " | python3 -c 'import json,sys; d=json.load(sys.stdin); "
                               "print(\"frames: %d\\nduration_ms: %d\\nsample_rate: %d\\ntags: %s\\ntitle: %s\" % "
                               "(d[\"frames\"], d[\"duration_ms\"], d[\"sample_rate\"][\"min\"], "
                               "\" \".join(d[\"tags\"]), d[\"title\"]))'");
    ASSERT_EQ(json.status, 0) << json.out;
    size_t start = 0;
    for (size_t end; (end = json.out.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = json.out.substr(start, end - start + 1);
        EXPECT_NE(text.out.find(line), std::string::npos) << line << " not in\n" << text.out;
    }
    EXPECT_EQ(start, json.out.size());
    EXPECT_GE(std::count(json.out.begin(), json.out.end(), '\n'), 5);

    CTempDir dir;
    const std::string wav = dir / "gap.wav", mp3 = dir / "gap.mp3";
    Shell("sox -D -R -n -r 44100 -c 2 -b 16 " + Quote(dir / "t.wav") + " synth 1 sine 440 vol 0.3");
    Shell("sox -D -R -n -r 44100 -c 2 -b 16 " + Quote(dir / "s.wav") + " trim 0 2");
    Shell("sox -D " + Quote(dir / "t.wav") + " " + Quote(dir / "s.wav") + " " + Quote(dir / "t.wav") + " " + Quote(wav));
    Shell("lame --quiet -b 128 " + Quote(wav) + " " + Quote(mp3));
    const Shelled lines = Cli("silences " + Quote(mp3));
    const Shelled silences = Shell(std::string(MIRELTA_CLI) + " silences --json " + Quote(mp3) +
                                   " | python3 -c 'import json,sys; d=json.load(sys.stdin); "
                                   "print(\"\\n\".join(\"%d\\t%d\\t%d\" % (s[\"first\"], s[\"last\"], "
                                   "s[\"quietest\"]) for s in d[\"silences\"]))'");
    ASSERT_EQ(silences.status, 0) << silences.out;
    unsigned first = 0, last = 0, quietest = 0;
    ASSERT_EQ(std::sscanf(silences.out.c_str(), "%u\t%u\t%u", &first, &last, &quietest), 3) << silences.out;
    EXPECT_NE(lines.out.find("1\t" + std::to_string(first) + "\t" + std::to_string(last) + "\t"), std::string::npos)
        << lines.out;
    EXPECT_NE(lines.out.find("\t" + std::to_string(quietest) + "\n"), std::string::npos) << lines.out;
}

} // namespace
