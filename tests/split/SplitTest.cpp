// Splitting judged from outside: signals made with sox and encoded with
// lame, tracks decoded by libmpg123 and compared with the source's decode,
// validated by mp3val, timed by ffprobe and their tags read by TagLib and
// ffprobe. The silence finder is held to the levels of libmpg123's decode
// of every frame.
#include <gtest/gtest.h>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DecodeUtil.h"
#include "DocTestUtil.h"
#include "Mp3valUtil.h"
#include "Regions.h"
#include "SilenceFinder.h"
#include "TempDir.h"
#include "TestUtil.h"
#include "TrackWriter.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrameSamples = 1152;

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

// A piece of the test signal: `seconds` of a 440 Hz tone at `toneDb` dBFS
// peak, or of white noise at `noiseDb` dBFS RMS, or digital silence.
struct Piece {
    enum Kind { Tone, Noise, Silence } kind;
    double seconds;
    double db = 0;
};

// The pieces one after another, stereo at 44.1 kHz, encoded by lame at
// 128 kbit/s (with an Info frame); `lameTags` goes on lame's command line.
std::string MakeSignal(const CTempDir& dir, const std::string& name, const std::vector<Piece>& pieces,
                       const std::string& lameTags = "")
{
    std::string list;
    for (size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        const std::string wav = dir / (name + "-" + std::to_string(k) + ".wav");
        char synth[200];
        switch (p.kind) {
        case Piece::Tone:
            std::snprintf(synth, sizeof synth, "synth %.3f sine 440 vol %.6f", p.seconds, std::pow(10.0, p.db / 20));
            break;
        case Piece::Noise:  // uniform noise: RMS is its peak over sqrt(3)
            std::snprintf(synth, sizeof synth, "synth %.3f whitenoise vol %.6f", p.seconds,
                          std::pow(10.0, p.db / 20) * std::sqrt(3.0));
            break;
        case Piece::Silence:
            std::snprintf(synth, sizeof synth, "trim 0 %.3f", p.seconds);
            break;
        }
        Shell("sox -D -R -n -r 44100 -c 2 -b 16 '" + wav + "' " + synth + " 2>&1");
        list += " '" + wav + "'";
    }
    const std::string wav = dir / (name + ".wav"), mp3 = dir / (name + ".mp3");
    Shell("sox -D" + list + " '" + wav + "' 2>&1");
    Shell("lame --quiet --noreplaygain -b 128 " + lameTags + " '" + wav + "' '" + mp3 + "' 2>&1");
    return mp3;
}

using Session = DocSession;

double FrameDb(const std::vector<int16_t>& samples)
{
    double sum = 0;
    for (int16_t s : samples)
        sum += double(s) * s;
    if (samples.empty() || sum == 0)
        return kSilentDb;
    return std::max<double>(kSilentDb, 10 * std::log10(sum / samples.size() / (32768.0 * 32768.0)));
}

// The signal of the silence tests: 3 s tones at -10 dBFS between gaps.
// Frame f of the document (frame 0 is lame's Info frame) plays samples
// (f - 1) * 1152 - 1105 on (lame's encoder delay is 576 + 529).
constexpr double kToneDb = -10;
const std::vector<Piece> kGaps = {
    {Piece::Tone, 3, kToneDb},   {Piece::Silence, 2},          // 3-5 s: digital silence, found
    {Piece::Tone, 3, kToneDb},   {Piece::Silence, 1},          // 8-9 s: shorter than 1.5 s
    {Piece::Tone, 3, kToneDb},   {Piece::Noise, 2.5, -62},     // 12-14.5 s: noise below -50 dBFS, found
    {Piece::Tone, 3, kToneDb},   {Piece::Noise, 2.5, -38},     // 17.5-20 s: noise above the threshold
    {Piece::Tone, 3, kToneDb},
};

uint32_t FrameAt(double seconds)
{
    return static_cast<uint32_t>((seconds * kRate + 1105) / kFrameSamples) + 1;
}

class SplitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new CTempDir;
        s_gaps = MakeSignal(*s_dir, "gaps", kGaps);
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static CTempDir* s_dir;
    static std::string s_gaps;
    Session m_session;
};
CTempDir* SplitTest::s_dir = nullptr;
std::string SplitTest::s_gaps;

// The Info frame in front holds no sound and plays no time: a silence at the
// start begins at frame 1 and 0:00, and a file without a pause never offers
// the Info frame as its quietest stretch.
TEST_F(SplitTest, TheInfoFrameIsNeitherSilenceNorTime)
{
    const std::string quietStart =
        MakeSignal(*s_dir, "quiet-start", {{Piece::Silence, 2}, {Piece::Tone, 2, kToneDb}});
    const std::string tone = MakeSignal(*s_dir, "tone", {{Piece::Tone, 3, kToneDb}});
    for (const std::string& path : {quietStart, tone}) {
        SCOPED_TRACE(path);
        auto doc = m_session.Open(path);
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->StartsWithHeaderFrame());
        // libmpg123 gives the Info frame no samples: one decoded frame less.
        ASSERT_EQ(DecodeMpegFile(path).frames.size() + 1, doc->GetFrameCount());
        EXPECT_EQ(doc->GetTimeAt(1), 0u);
        EXPECT_NEAR(doc->GetTimeAt(doc->GetFrameCount()), (doc->GetFrameCount() - 1) * 1000.0 * kFrameSamples / kRate,
                    1.0);
        CSilenceFinder finder(*doc);
        for (const bool everyFrame : {false, true}) {
            const SilenceResult r = finder.Find({-50.0f, 1000}, everyFrame);
            ASSERT_TRUE(r.ok) << r.error;
            EXPECT_TRUE(std::isnan(finder.Levels()[0])) << "the Info frame has no level";
            for (const SilenceRun& run : r.silences)
                EXPECT_GE(run.first, 1u);
            if (path == quietStart) {
                ASSERT_EQ(r.silences.size(), 1u);
                EXPECT_EQ(r.silences[0].first, 1u);
                EXPECT_EQ(doc->GetTimeAt(r.silences[0].first), 0u);
                EXPECT_NEAR(r.silences[0].last, FrameAt(2) - 1, 2);
            } else {
                EXPECT_TRUE(r.silences.empty());
                ASSERT_TRUE(r.haveQuietest);
                EXPECT_GE(r.quietest.first, 1u);
                EXPECT_GT(r.quietest.loudestDb, kSilentDb) << "the tone is no digital silence";
            }
        }
    }
}

TEST_F(SplitTest, SilencesAreFoundAtTheirFramesAndEqualAFullDecode)
{
    auto doc = m_session.Open(s_gaps);
    ASSERT_TRUE(doc);
    CSilenceFinder finder(*doc);
    const SilenceResult fast = finder.Find({});
    ASSERT_TRUE(fast.ok) << fast.error;
    const std::vector<float> fastLevels = finder.Levels();
    const SilenceResult full = finder.Find({}, true);
    ASSERT_TRUE(full.ok) << full.error;
    const std::vector<float>& fullLevels = finder.Levels();

    // The oracle: libmpg123's decode of the whole file, frame by frame (it
    // gives the Info frame no samples; the finder calls it silent).
    const DecodedAudio decoded = DecodeMpegFile(s_gaps);
    ASSERT_EQ(decoded.frames.size() + 1, doc->GetFrameCount());
    for (uint32_t f = 1; f < doc->GetFrameCount(); ++f)
        ASSERT_NEAR(fullLevels[f], FrameDb(decoded.frames[f - 1].samples), 0.01) << "frame " << f;
    // The shortcut decodes a fraction of the frames, each as a full decode does.
    uint32_t decodedByShortcut = 0;
    for (uint32_t f = 0; f < doc->GetFrameCount(); ++f) {
        if (std::isnan(fastLevels[f]))
            continue;
        ++decodedByShortcut;
        ASSERT_EQ(fastLevels[f], fullLevels[f]) << "frame " << f;
    }
    EXPECT_LT(fast.decodedFrames, doc->GetFrameCount() / 2);
    EXPECT_GT(decodedByShortcut, 0u);

    ASSERT_EQ(fast.silences.size(), full.silences.size());
    for (size_t k = 0; k < fast.silences.size(); ++k) {
        EXPECT_EQ(fast.silences[k].first, full.silences[k].first);
        EXPECT_EQ(fast.silences[k].last, full.silences[k].last);
        EXPECT_EQ(fast.silences[k].quietest, full.silences[k].quietest);
    }
    // The two gaps below the threshold and long enough, at their frames
    // (the decoder's overlap smears an edge by up to two frames).
    ASSERT_EQ(fast.silences.size(), 2u);
    const std::pair<double, double> expected[] = {{3, 5}, {12, 14.5}};
    for (size_t k = 0; k < 2; ++k) {
        const SilenceRun& s = fast.silences[k];
        EXPECT_NEAR(s.first, FrameAt(expected[k].first), 2) << "silence " << k;
        EXPECT_NEAR(s.last, FrameAt(expected[k].second) - 1, 2) << "silence " << k;
        EXPECT_LT(s.loudestDb, -50);
    }
}

// A short minimum silence makes blocks of a frame or two: probing them one
// by one would cost more than decoding every frame once, which is then
// what happens. The work stays bounded by the frames.
TEST_F(SplitTest, ShortMinimumSilencesDecodeEachFrameOnce)
{
    auto doc = m_session.Open(s_gaps);
    ASSERT_TRUE(doc);
    CSilenceFinder finder(*doc);
    const uint32_t frames = doc->GetFrameCount();
    for (const uint64_t minMs : {20u, 100u, 200u}) {
        SCOPED_TRACE(minMs);
        const SilenceResult fast = finder.Find({-50.0f, minMs});
        ASSERT_TRUE(fast.ok) << fast.error;
        EXPECT_LE(fast.decodedFrames, frames);
        const SilenceResult full = finder.Find({-50.0f, minMs}, true);
        ASSERT_EQ(fast.silences.size(), full.silences.size());
        for (size_t k = 0; k < fast.silences.size(); ++k) {
            EXPECT_EQ(fast.silences[k].first, full.silences[k].first);
            EXPECT_EQ(fast.silences[k].last, full.silences[k].last);
        }
        EXPECT_GE(fast.silences.size(), 2u);
    }
}

TEST_F(SplitTest, MarkersAtSilencesAreOneUndoStep)
{
    auto doc = m_session.Open(s_gaps);
    ASSERT_TRUE(doc);
    doc->AddMarker(5, MARKER_CUE_IN);
    CSilenceFinder finder(*doc);
    const SilenceResult found = finder.Find({});
    const std::vector<uint32_t> frames = SplitFramesAtSilences(found.silences, doc->GetFrameCount());
    ASSERT_EQ(frames.size(), 2u);
    doc->AddMarkersAsOneStep(frames);
    ASSERT_EQ(doc->GetMarkerCount(), 3);
    EXPECT_EQ(doc->GetMarkerPosition(1), frames[0]);
    EXPECT_EQ(doc->GetMarkerType(2), MARKER_PLAIN);
    const uint32_t frameCount = doc->GetFrameCount();
    doc->Undo();
    ASSERT_EQ(doc->GetMarkerCount(), 1);
    EXPECT_EQ(doc->GetMarkerPosition(0), 5u);
    EXPECT_EQ(doc->GetUndoCount(), 1u) << "only the marker added before is left to undo";
    EXPECT_EQ(doc->GetFrameCount(), frameCount);
}

TEST_F(SplitTest, ThresholdsAroundTheNoiseFloorAndTheNothingFoundReport)
{
    auto doc = m_session.Open(s_gaps);
    ASSERT_TRUE(doc);
    CSilenceFinder finder(*doc);
    // Above the -38 dBFS noise: three silences, the 1 s gap still too short.
    const SilenceResult loose = finder.Find({-30.0f, 1500});
    ASSERT_TRUE(loose.ok);
    ASSERT_EQ(loose.silences.size(), 3u);
    EXPECT_NEAR(loose.silences[2].first, FrameAt(17.5), 2);
    // Shorter minimum: the 1 s gap too.
    EXPECT_EQ(finder.Find({-50.0f, 800}).silences.size(), 3u);
    // Below the -62 dBFS noise: only digital silence.
    EXPECT_EQ(finder.Find({-70.0f, 1500}).silences.size(), 1u);

    // Nothing: a minimum longer than any gap. The report names the
    // quietest stretch, one of the digital silences.
    const SilenceResult none = finder.Find({-50.0f, 4000});
    ASSERT_TRUE(none.ok);
    EXPECT_TRUE(none.silences.empty());
    ASSERT_TRUE(none.haveQuietest);
    const SilenceRun& q = none.quietest;
    const bool inFirst = q.first >= FrameAt(3) - 2 && q.last <= FrameAt(5) + 2;
    const bool inShort = q.first >= FrameAt(8) - 2 && q.last <= FrameAt(9) + 2;
    EXPECT_TRUE(inFirst || inShort) << q.first << "-" << q.last;
    EXPECT_EQ(q.loudestDb, kSilentDb);
    EXPECT_GT(q.last - q.first, 20u);
}

// What a track is, decoded: its frames' samples (its header frame gives none).
struct TrackAudio {
    std::string path;
    DecodedAudio audio;
};

void ExpectTracksMatchSource(const std::string& source, const std::vector<TrackPlan>& plans, uint32_t frameCount)
{
    const DecodedAudio whole = DecodeMpegFile(source);
    ASSERT_EQ(whole.frames.size() + 1, frameCount);
    size_t audioFrames = 0;
    uint32_t expectedFirst = 0;
    for (const TrackPlan& p : plans) {
        SCOPED_TRACE(p.path);
        EXPECT_EQ(p.region.first, expectedFirst);
        expectedFirst = p.region.last + 1;
        const DecodedAudio track = DecodeMpegFile(p.path);
        ASSERT_TRUE(track.opened);
        EXPECT_EQ(track.errors, 0);
        // Document frame 0 is the source's Info frame: the first track's
        // header frame is made from it and decodes to nothing.
        const uint32_t firstAudio = std::max(p.region.first, 1u);
        ASSERT_EQ(track.frames.size(), p.region.last + 1 - firstAudio);
        audioFrames += track.frames.size();
        // Every frame but the first (the decoder's overlap with what came
        // before it) is the source's, sample for sample.
        for (size_t j = 1; j < track.frames.size(); ++j)
            ASSERT_EQ(track.frames[j].samples, whole.frames[firstAudio - 1 + j].samples) << "frame " << j;
        if (HaveMp3val()) {
            EXPECT_EQ(Mp3valComplaints(p.path), std::vector<std::string>{});
        }
        const std::string duration =
            Shell("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 '" + p.path + "'");
        const double frameSeconds = double(kFrameSamples) / kRate;
        EXPECT_NEAR(std::atof(duration.c_str()), track.frames.size() * frameSeconds, frameSeconds) << duration;
    }
    EXPECT_EQ(expectedFirst, frameCount);
    EXPECT_EQ(audioFrames, whole.frames.size());
}

TEST_F(SplitTest, TracksAtMarkersDecodeAsTheSource)
{
    auto doc = m_session.Open(s_gaps);
    ASSERT_TRUE(doc);
    doc->AddMarker(150, MARKER_PLAIN);
    doc->RenameMarker(0, "Second / part");
    doc->AddMarker(500, MARKER_PLAIN);
    const auto regions = RegionsFromMarkers(doc->GetMarkers(), doc->GetFrameCount());
    ASSERT_EQ(regions.size(), 3u);
    CTempDir out;
    std::vector<TrackPlan> plans;
    std::string error;
    ASSERT_TRUE(PlanTracks(*doc, regions, out.Path(), kDefaultTrackTemplate, plans, error)) << error;
    EXPECT_EQ(out.List(), std::vector<std::string>{});
    const SplitReport report = WriteTracks(*doc, plans);
    ASSERT_TRUE(report.ok) << report.error;
    EXPECT_EQ(out.List(), (std::vector<std::string>{"1 Track 1.mp3", "2 Second _ part.mp3", "3 Marker 1.mp3"}));
    ExpectTracksMatchSource(s_gaps, plans, doc->GetFrameCount());
}

TEST_F(SplitTest, TracksAtSilencesAndFixedLengthsDecodeAsTheSource)
{
    auto doc = m_session.Open(s_gaps);
    ASSERT_TRUE(doc);
    const uint32_t n = doc->GetFrameCount();
    const TimeAtFrame timeAt = [&](uint32_t f) { return uint64_t{doc->GetTimeAt(f)}; };
    CSilenceFinder finder(*doc);
    const SilenceResult silences = finder.Find({});
    ASSERT_EQ(silences.silences.size(), 2u);
    const std::vector<std::vector<TrackRegion>> layouts = {
        RegionsAtFrames(SplitFramesAtSilences(silences.silences, n), n),
        RegionsEvery(n, timeAt, 7000),
        RegionsParts(n, timeAt, 4),
    };
    for (const auto& regions : layouts) {
        CTempDir out;
        std::vector<TrackPlan> plans;
        std::string error;
        ASSERT_TRUE(PlanTracks(*doc, regions, out.Path(), "%f-%n", plans, error)) << error;
        ASSERT_TRUE(WriteTracks(*doc, plans).ok);
        EXPECT_EQ(out.List().size(), regions.size());
        EXPECT_EQ(out.List().front(), "gaps-1.mp3");
        ExpectTracksMatchSource(s_gaps, plans, n);
    }
    // Trimmed tracks leave the silences out.
    const auto trimmed =
        TrimSilences(RegionsAtFrames(SplitFramesAtSilences(silences.silences, n), n), silences.silences);
    ASSERT_EQ(trimmed.size(), 3u);
    EXPECT_EQ(trimmed[0].last + 1, silences.silences[0].first);
    EXPECT_EQ(trimmed[1].first, silences.silences[0].last + 1);
}

// The ID3v2 frames of a tag as bytes, by id (several of one id in order).
std::multimap<std::string, std::vector<uint8_t>> Id3v2Frames(const std::string& path)
{
    std::multimap<std::string, std::vector<uint8_t>> frames;
    const std::vector<uint8_t> b = ReadBytes(path);
    if (b.size() < 10 || std::memcmp(b.data(), "ID3", 3) != 0)
        return frames;
    const unsigned version = b[3];
    auto syncsafe = [&](size_t at) { return uint32_t{b[at]} << 21 | b[at + 1] << 14 | b[at + 2] << 7 | b[at + 3]; };
    const size_t end = 10 + syncsafe(6);
    for (size_t at = 10; at + 10 <= end && b[at] != 0;) {
        const uint32_t size = version == 4 ? syncsafe(at + 4)
                                           : uint32_t{b[at + 4]} << 24 | b[at + 5] << 16 | b[at + 6] << 8 | b[at + 7];
        frames.emplace(std::string(b.begin() + at, b.begin() + at + 4),
                       std::vector<uint8_t>(b.begin() + at, b.begin() + at + 10 + size));
        at += 10 + size;
    }
    return frames;
}

TEST_F(SplitTest, TracksCarryTheSourceTagsWithTheirTitleAndNumber)
{
    // A tagged source: title, artist, album, a comment and a picture.
    const std::string picture = s_dir->Path() + "/cover.png";
    Shell("convert -size 8x8 xc:red '" + picture + "' 2>&1");
    for (const char* version : {"--id3v2-only", "--add-id3v2"}) {
        SCOPED_TRACE(version);
        const std::string source =
            MakeSignal(*s_dir, std::string("tagged") + version, {{Piece::Tone, 2, -10}, {Piece::Tone, 2, -20}},
                       std::string(version) + " --tt Whole --ta 'Ärtist' --tl Album --tc 'A comment' --ti '" +
                           picture + "'");
        auto doc = m_session.Open(source);
        ASSERT_TRUE(doc);
        doc->AddMarker(40, MARKER_PLAIN);
        doc->RenameMarker(0, "Zweiter Teil");
        CTempDir out;
        std::vector<TrackPlan> plans;
        std::string error;
        ASSERT_TRUE(PlanTracks(*doc, RegionsFromMarkers(doc->GetMarkers(), doc->GetFrameCount()), out.Path(),
                               "%a - %b - %n", plans, error));
        ASSERT_TRUE(WriteTracks(*doc, plans).ok);
        EXPECT_EQ(out.List(), (std::vector<std::string>{"Ärtist - Album - 1.mp3", "Ärtist - Album - 2.mp3"}));
        const auto sourceFrames = Id3v2Frames(source);
        ASSERT_EQ(sourceFrames.count("APIC"), 1u);
        const char* titles[] = {"Track 1", "Zweiter Teil"};
        for (size_t k = 0; k < plans.size(); ++k) {
            const std::string& path = plans[k].path;
            SCOPED_TRACE(path);
            TagLib::MPEG::File file(path.c_str());
            ASSERT_TRUE(file.isValid());
            TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
            ASSERT_TRUE(tag);
            EXPECT_EQ(tag->title().to8Bit(true), titles[k]);
            EXPECT_EQ(tag->artist().to8Bit(true), "Ärtist");
            EXPECT_EQ(tag->album().to8Bit(true), "Album");
            ASSERT_FALSE(tag->frameListMap()["TRCK"].isEmpty());
            EXPECT_EQ(tag->frameListMap()["TRCK"].front()->toString().to8Bit(), std::to_string(k + 1) + "/2");
            const std::string probe = Shell("ffprobe -v error -show_entries format_tags=title,track,artist,album "
                                          "-of default=nw=1 '" + path + "'");
            EXPECT_NE(probe.find(std::string("TAG:title=") + titles[k]), std::string::npos) << probe;
            EXPECT_NE(probe.find("TAG:track=" + std::to_string(k + 1) + "/2"), std::string::npos) << probe;
            EXPECT_NE(probe.find("TAG:album=Album"), std::string::npos) << probe;
            // Every frame but the title and the track number, byte for byte.
            auto trackFrames = Id3v2Frames(path);
            for (const auto& [id, bytes] : sourceFrames) {
                if (id == "TIT2" || id == "TRCK")
                    continue;
                bool same = false;
                for (auto [it, end] = trackFrames.equal_range(id); it != end; ++it)
                    same = same || it->second == bytes;
                EXPECT_TRUE(same) << id;
            }
            EXPECT_EQ(trackFrames.size(), sourceFrames.size() + (sourceFrames.count("TRCK") ? 0 : 1));
        }
        // An ID3v1 tag where the source had one: its title and track.
        if (std::string(version) == "--add-id3v2") {
            const std::vector<uint8_t> bytes = ReadBytes(plans[1].path);
            ASSERT_GT(bytes.size(), 128u);
            const uint8_t* v1 = bytes.data() + bytes.size() - 128;
            ASSERT_EQ(std::memcmp(v1, "TAG", 3), 0);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(v1 + 3)), "Zweiter Teil");
            EXPECT_EQ(v1[126], 2);
        }
    }
}

TEST_F(SplitTest, ExistingTracksAreFoundBeforeAnythingIsWritten)
{
    auto doc = m_session.Open(s_gaps);
    ASSERT_TRUE(doc);
    CTempDir out;
    std::vector<TrackPlan> plans;
    std::string error;
    const auto regions = RegionsParts(doc->GetFrameCount(), [&](uint32_t f) { return uint64_t{doc->GetTimeAt(f)}; }, 3);
    ASSERT_TRUE(PlanTracks(*doc, regions, out.Path(), "%n", plans, error));
    std::fclose(std::fopen((out / "2.mp3").c_str(), "w"));
    EXPECT_EQ(ExistingTracks(plans), std::vector<std::string>{out / "2.mp3"});
    // A template without %n gives every track one name: refused.
    EXPECT_FALSE(PlanTracks(*doc, regions, out.Path(), "%f", plans, error));
    EXPECT_NE(error.find("%n"), std::string::npos);
    // Cancelled after the first track: it is whole, nothing else is there.
    ASSERT_TRUE(PlanTracks(*doc, regions, (out / "sub"), "%n", plans, error));
    std::filesystem::create_directories(out / "sub");
    const SplitReport report = WriteTracks(*doc, plans, [](uint64_t done, uint64_t) { return done == 0; });
    EXPECT_TRUE(report.cancelled);
    EXPECT_EQ(report.written, 1u);
    EXPECT_EQ(std::filesystem::directory_iterator(out / "sub")->path().filename(), "1.mp3");
    EXPECT_EQ(DecodeMpegFile(out / "sub/1.mp3").frames.size(), plans[0].region.last);
}

} // namespace
