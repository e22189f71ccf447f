// Cue sheets and label files: exports read by cuetools, imports of sheets
// written by hand, and the round trip through labels.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "DocTestUtil.h"
#include "MarkerFiles.h"
#include "TempDir.h"
#include "TestUtil.h"

// libcue 2.2 does not free what it had parsed of a sheet it then refuses
// (the broken sheet below): its memory, not a leak of this program.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcue.so\n";
}
#endif

namespace {

const char* const kPlain = "mpeg1-l3-44100-joint-128k.mp3";   // 41 frames, the first an Info frame
constexpr double kFrameSeconds = 1152.0 / 44100.0;

using Session = DocSession;

// Player time of document frame k (the Info frame takes none).
double FrameTime(uint32_t k)
{
    return (k - 1) * kFrameSeconds;
}

std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (pipe)
        pclose(pipe);
    return out;
}

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(CueSheet, ExportIsReadByCuebreakpoints)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    const uint32_t frames[] = {1, 12, 25, 33};
    for (uint32_t f : frames)
        doc->AddNamedMarker(f, MARKER_CUE_IN, "Track at " + std::to_string(f));
    doc->AddMarker(7, MARKER_PLAIN);   // not a track: cue-in points exist
    std::string error;
    const std::string cue = dir / "album.cue";
    ASSERT_TRUE(ExportMarkers(*doc, cue, "album \"live\".mp3", error)) << error;
    // Breakpoints are the starts of tracks 2 on, in m:ss.ff (1/75 s).
    std::string expected;
    for (size_t i = 1; i < std::size(frames); ++i) {
        const long f = std::lround(FrameTime(frames[i]) * 75);
        char line[32];
        std::snprintf(line, sizeof line, "%ld:%02ld.%02ld\n", f / 4500, f / 75 % 60, f % 75);
        expected += line;
    }
    EXPECT_EQ(CommandOutput("cuebreakpoints '" + cue + "' 2>&1"), expected);
    EXPECT_EQ(CommandOutput("cueprint -d '%N' '" + cue + "' 2>&1"), "4");
    const std::vector<uint8_t> bytes = ReadBytes(cue);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("FILE \"album 'live'.mp3\" MP3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TITLE \"Track at 12\""), std::string::npos);
}

TEST(CueSheet, TwelveTracksBecomeTwelveCueInPoints)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    std::string sheet = "PERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"" + std::string(kPlain) + "\" MP3\n";
    std::vector<uint32_t> expected;
    for (int t = 1; t <= 12; ++t) {
        // 0.08 s apart: 6 cue frames, about three MP3 frames.
        const int cueFrames = (t - 1) * 6 + 1;
        char number[16];
        std::snprintf(number, sizeof number, "%02d", t);
        sheet += std::string("  TRACK ") + number + " AUDIO\n    TITLE \"Song " + number +
                 "\"\n    PERFORMER \"Singer " + number + "\"\n    INDEX 01 00:00:" +
                 (cueFrames < 10 ? "0" : "") + std::to_string(cueFrames) + "\n";
        // The frame whose player time is nearest: frame 1 starts at 0.
        expected.push_back(static_cast<uint32_t>(std::lround(cueFrames / 75.0 / kFrameSeconds)) + 1);
    }
    const std::string cue = dir / "twelve.cue";
    Write(cue, sheet);
    const MarkerImport result = ImportMarkers(*doc, cue);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.added, 12u);
    EXPECT_TRUE(result.dropped.empty());
    ASSERT_EQ(doc->GetMarkerCount(), 12);
    ASSERT_EQ(result.performers.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "%02d", i + 1);
        EXPECT_EQ(doc->GetMarkerPosition(i), expected[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(doc->GetMarkerType(i), MARKER_CUE_IN);
        EXPECT_EQ(doc->GetMarkerName(i), std::string("Song ") + number);
        EXPECT_EQ(result.performers[static_cast<size_t>(i)], std::string("Singer ") + number);
    }
}

TEST(CueSheet, TracksOfOtherFilesAndPastTheEndAreDroppedAndNamed)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    // The stem matches: a sheet made for the WAV file of the same recording.
    const std::string stem = std::string(kPlain).substr(0, std::string(kPlain).size() - 4);
    Write(dir / "mixed.cue", "FILE \"" + stem + ".wav\" WAVE\n"
                             "  TRACK 01 AUDIO\n    TITLE \"Eins\"\n    INDEX 01 00:00:00\n"
                             "  TRACK 02 AUDIO\n    TITLE \"Zwei\"\n    INDEX 01 00:00:40\n"
                             "  TRACK 03 AUDIO\n    TITLE \"Zu spät\"\n    INDEX 01 00:05:00\n"
                             "FILE \"other.mp3\" MP3\n"
                             "  TRACK 04 AUDIO\n    TITLE \"Fremd\"\n    INDEX 01 00:00:10\n");
    const MarkerImport result = ImportMarkers(*doc, dir / "mixed.cue");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.added, 2u);
    ASSERT_EQ(result.dropped.size(), 2u);
    EXPECT_NE(result.dropped[0].find("track 3"), std::string::npos) << result.dropped[0];
    EXPECT_NE(result.dropped[0].find("past the end"), std::string::npos) << result.dropped[0];
    EXPECT_NE(result.dropped[1].find("track 4"), std::string::npos) << result.dropped[1];
    EXPECT_NE(result.dropped[1].find("other.mp3"), std::string::npos) << result.dropped[1];
    EXPECT_EQ(doc->GetMarkerName(1), "Zwei");

    Write(dir / "broken.cue", "TRACK TRACK TRACK\n");
    const MarkerImport broken = ImportMarkers(*doc, dir / "broken.cue");
    EXPECT_FALSE(broken.ok);
    EXPECT_FALSE(broken.error.empty());
    EXPECT_FALSE(ImportMarkers(*doc, dir / "missing.cue").ok);
}

TEST(LabelFile, RoundTripIsExactAtFramePrecision)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    doc->AddNamedMarker(3, MARKER_PLAIN, "Punkt");
    doc->AddNamedMarker(5, MARKER_CUE_IN, "Strophe");
    doc->AddNamedMarker(9, MARKER_CUE_OUT, "Strophe");
    doc->AddNamedMarker(20, MARKER_PLAIN, "Mitte");
    doc->AddNamedMarker(22, MARKER_CUE_IN, "Refrain");
    doc->AddNamedMarker(40, MARKER_CUE_OUT, "Refrain");
    std::string error;
    const std::string labels = dir / "labels.txt";
    ASSERT_TRUE(ExportMarkers(*doc, labels, "", error)) << error;
    const std::vector<uint8_t> bytes = ReadBytes(labels);
    const std::string text(bytes.begin(), bytes.end());
    char first[64];
    std::snprintf(first, sizeof first, "%.6f\t%.6f\tPunkt\n", FrameTime(3), FrameTime(3));
    EXPECT_EQ(text.substr(0, std::strlen(first)), first);
    char region[64];
    std::snprintf(region, sizeof region, "%.6f\t%.6f\tStrophe\n", FrameTime(5), FrameTime(9));
    EXPECT_NE(text.find(region), std::string::npos) << text;

    auto again = s.Open(FixturePath(kPlain));
    const MarkerImport result = ImportMarkers(*again, labels);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.dropped.empty());
    ASSERT_EQ(again->GetMarkerCount(), doc->GetMarkerCount());
    for (int i = 0; i < doc->GetMarkerCount(); ++i) {
        bool found = false;
        for (int k = 0; k < again->GetMarkerCount(); ++k)
            found = found || (again->GetMarkerPosition(k) == doc->GetMarkerPosition(i) &&
                              again->GetMarkerType(k) == doc->GetMarkerType(i) &&
                              again->GetMarkerName(k) == doc->GetMarkerName(i));
        EXPECT_TRUE(found) << "marker " << i << " at " << doc->GetMarkerPosition(i);
    }
}

TEST(LabelFile, LinesThatDoNotFitAreDroppedAndNamed)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    Write(dir / "l.txt", "0.500000\t0.500000\tgood\r\n"
                         "\\\t100.0\t2000.0\n"                    // a frequency line: skipped
                         "abc\t1\tnot a time\n"
                         "0.7\t0.2\tends before it starts\n"
                         "0.2\t9.5\tpast the end\n"
                         "\n"
                         "0.1\t0.4\tregion\n");
    const MarkerImport result = ImportMarkers(*doc, dir / "l.txt");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.added, 3u);
    ASSERT_EQ(result.dropped.size(), 3u);
    EXPECT_EQ(result.dropped[0].rfind("line 3:", 0), 0u) << result.dropped[0];
    EXPECT_EQ(result.dropped[1].rfind("line 4:", 0), 0u) << result.dropped[1];
    EXPECT_EQ(result.dropped[2].rfind("line 5:", 0), 0u) << result.dropped[2];
    EXPECT_EQ(doc->GetMarkerName(0), "good");
    EXPECT_EQ(doc->GetMarkerType(0), MARKER_PLAIN);
    EXPECT_EQ(doc->GetMarkerPosition(0), static_cast<uint32_t>(std::lround(0.5 / kFrameSeconds)) + 1);
    EXPECT_EQ(doc->GetMarkerType(1), MARKER_CUE_IN);
    EXPECT_EQ(doc->GetMarkerType(2), MARKER_CUE_OUT);
}

} // namespace
