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
    // LeakSanitizer finds this hook by its unmangled name, hence the C linkage. It takes one
    // pattern per line and ignores a leak whose allocation stack has a module, file or function
    // matching it, so leaks of the tests' own code are still reported.
    return "leak:libcue.so\n";
}
#endif

namespace {

// Its document frames are numbered 0 to 40, frame 0 being the Info frame, so the playable audio
// lasts 40 * 1152 / 44100, about 1.045 s. The times and frame numbers in the tests below are
// chosen to fall inside or outside that length.
const char* const kPlain = "mpeg1-l3-44100-joint-128k.mp3";   // 41 frames, the first an Info frame
constexpr double kFrameSeconds = 1152.0 / 44100.0;

using Session = DocSession;

// Player time of document frame k (the Info frame takes none).
double FrameTime(uint32_t k)
{
    // k must be at least 1: it is unsigned, so frame 0 would wrap around to a huge time. Frame 3
    // gives 2 * 0.026122 = 0.052245 s.
    return (k - 1) * kFrameSeconds;
}

// Runs the command through the shell and returns what it wrote to standard output. Callers add
// 2>&1, so a complaint of the tool, or of the shell when the tool is not installed, lands in the
// compared text and shows in the failure message. If the pipe cannot be opened the result is
// empty.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[256];
    // fgets stops at a line end or a full buffer; a longer line comes in pieces that are joined
    // again here.
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    if (pipe)
        pclose(pipe);
    return out;
}

void Write(const std::string& path, const std::string& text)
{
    // Binary mode keeps line ends and odd bytes just as the test spells them. The temporary stream
    // closes at the end of the statement, so the text is on disk before the importer opens the
    // file.
    std::ofstream(path, std::ios::binary) << text;
}

TEST(CueSheet, ExportIsReadByCuebreakpoints)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    const uint32_t frames[] = {1, 7, 12, 25, 33};
    // Frame 7 is left out here and added afterwards as a plain marker, so the markers are not
    // added in order of time. The sheet must still list the tracks by time, or the breakpoints
    // below would come out in another order.
    for (uint32_t f : frames)
        if (f != 7)
            doc->AddNamedMarker(f, MARKER_CUE_IN, "Track at " + std::to_string(f));
    doc->AddNamedMarker(7, MARKER_PLAIN, "Track at 7");   // cuts the cue-in's track there
    std::string error;
    const std::string cue = dir / "album.cue";
    ASSERT_TRUE(ExportMarkers(*doc, cue, "album \"live\".mp3", error)) << error;
    // Breakpoints are the starts of tracks 2 on, in m:ss.ff (1/75 s).
    std::string expected;
    // Starts at the second entry because the start of track 1 is no breakpoint. Frame 7 begins at
    // 6 * 0.026122 = 0.156735 s, which is 11.76 cue frames, rounded to 12 and printed as
    // "0:00.12". A minute has 60 * 75 = 4500 cue frames.
    for (size_t i = 1; i < std::size(frames); ++i) {
        const long f = std::lround(FrameTime(frames[i]) * 75);
        char line[32];
        std::snprintf(line, sizeof line, "%ld:%02ld.%02ld\n", f / 4500, f / 75 % 60, f % 75);
        expected += line;
    }
    EXPECT_EQ(CommandOutput("cuebreakpoints '" + cue + "' 2>&1"), expected);
    // Five tracks for five markers: the plain one counts as a track of its own.
    EXPECT_EQ(CommandOutput("cueprint -d '%N' '" + cue + "' 2>&1"), "5");
    const std::vector<uint8_t> bytes = ReadBytes(cue);
    const std::string text(bytes.begin(), bytes.end());
    // A double quote would end the quoted string of a cue sheet, so the ones in the audio file's
    // name are expected back as single quotes.
    EXPECT_NE(text.find("FILE \"album 'live'.mp3\" MP3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("TITLE \"Track at 12\""), std::string::npos);
}

TEST(CueSheet, TwelveTracksBecomeTwelveCueInPoints)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    // The album has a performer and a title of its own. The checks at the end show that each
    // track's own values are taken instead of these.
    std::string sheet = "PERFORMER \"Band\"\nTITLE \"Album\"\nFILE \"" + std::string(kPlain) + "\" MP3\n";
    std::vector<uint32_t> expected;
    for (int t = 1; t <= 12; ++t) {
        // 0.08 s apart: 6 cue frames, about three MP3 frames.
        const int cueFrames = (t - 1) * 6 + 1;
        char number[16];
        std::snprintf(number, sizeof number, "%02d", t);
        // The largest time is (12 - 1) * 6 + 1 = 67 cue frames, still below 75, so the seconds
        // field can stay 00 and only the last field needs padding.
        sheet += std::string("  TRACK ") + number + " AUDIO\n    TITLE \"Song " + number +
                 "\"\n    PERFORMER \"Singer " + number + "\"\n    INDEX 01 00:00:" +
                 (cueFrames < 10 ? "0" : "") + std::to_string(cueFrames) + "\n";
        // The frame whose player time is nearest: frame 1 starts at 0.
        expected.push_back(static_cast<uint32_t>(std::lround(cueFrames / 75.0 / kFrameSeconds)) + 1);
    }
    // Expected frames are nearest, not rounded down: track 1 at 1/75 s is 0.51 MP3 frames in,
    // which rounds to 1 and gives document frame 2. Track 12 at 67/75 s is 34.2 frames in and
    // gives frame 35, still inside the file.
    const std::string cue = dir / "twelve.cue";
    Write(cue, sheet);
    const MarkerImport result = ImportMarkers(*doc, cue);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.added, 12u);
    EXPECT_TRUE(result.dropped.empty());
    ASSERT_EQ(doc->GetMarkerCount(), 12);
    // The document's markers have no performer checked here; the importer hands the performers
    // back separately, one per track, in the same order as the markers.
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
    // The file has 1.045 s of audio: 40 cue frames are 0.533 s and fit, while five seconds do not.
    // Track 4 has a time that would fit, so it can only be dropped for its FILE line.
    Write(dir / "mixed.cue", "FILE \"" + stem + ".wav\" WAVE\n"
                             "  TRACK 01 AUDIO\n    TITLE \"Eins\"\n    INDEX 01 00:00:00\n"
                             "  TRACK 02 AUDIO\n    TITLE \"Zwei\"\n    INDEX 01 00:00:40\n"
                             "  TRACK 03 AUDIO\n    TITLE \"Zu spät\"\n    INDEX 01 00:05:00\n"
                             "FILE \"other.mp3\" MP3\n"
                             "  TRACK 04 AUDIO\n    TITLE \"Fremd\"\n    INDEX 01 00:00:10\n");
    const MarkerImport result = ImportMarkers(*doc, dir / "mixed.cue");
    // Dropped tracks are no failure: the import succeeds with the rest and reports each dropped
    // one in the order of the sheet.
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.added, 2u);
    ASSERT_EQ(result.dropped.size(), 2u);
    EXPECT_NE(result.dropped[0].find("track 3"), std::string::npos) << result.dropped[0];
    EXPECT_NE(result.dropped[0].find("past the end"), std::string::npos) << result.dropped[0];
    EXPECT_NE(result.dropped[1].find("track 4"), std::string::npos) << result.dropped[1];
    EXPECT_NE(result.dropped[1].find("other.mp3"), std::string::npos) << result.dropped[1];
    EXPECT_EQ(doc->GetMarkerName(1), "Zwei");

    // In contrast to a track that does not fit, a sheet that cannot be parsed or opened fails the
    // import as a whole.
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
    // A label line holds start, end and name, parted by tabs; a point has the same time twice. Six
    // decimals are off by at most half a microsecond, far less than the 13 ms of half a frame, so
    // rounding on import finds the same frame again.
    std::snprintf(first, sizeof first, "%.6f\t%.6f\tPunkt\n", FrameTime(3), FrameTime(3));
    // The first label must open the file, with no header or byte order mark before it.
    EXPECT_EQ(text.substr(0, std::strlen(first)), first);
    char region[64];
    // A cue-in and the following cue-out of the same name share one line, here from 0.104490 to
    // 0.208980 s.
    std::snprintf(region, sizeof region, "%.6f\t%.6f\tStrophe\n", FrameTime(5), FrameTime(9));
    EXPECT_NE(text.find(region), std::string::npos) << text;

    // A second document from the same fixture starts without markers, so whatever it holds after
    // the import came from the label file.
    auto again = s.Open(FixturePath(kPlain));
    const MarkerImport result = ImportMarkers(*again, labels);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.dropped.empty());
    ASSERT_EQ(again->GetMarkerCount(), doc->GetMarkerCount());
    for (int i = 0; i < doc->GetMarkerCount(); ++i) {
        bool found = false;
        // Looks for each marker anywhere in the list, because the order after an import is not
        // part of what is promised here. With equal counts and no two markers at the same
        // position, finding each one means the two sets are equal.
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
    // The first line ends in CR LF, and its name is checked below to be "good" without the CR. The
    // frequency line and the empty one are passed over without a report.
    Write(dir / "l.txt", "0.500000\t0.500000\tgood\r\n"
                         "\\\t100.0\t2000.0\n"                    // a frequency line: skipped
                         "abc\t1\tnot a time\n"
                         "0.7\t0.2\tends before it starts\n"
                         "0.2\t9.5\tpast the end\n"
                         "\n"
                         "0.1\t0.4\tregion\n");
    const MarkerImport result = ImportMarkers(*doc, dir / "l.txt");
    ASSERT_TRUE(result.ok);
    // One plain marker and the two ends of the region. The label ending at 9.5 s starts inside the
    // file, yet it is dropped whole, leaving no lone cue-in behind.
    EXPECT_EQ(result.added, 3u);
    ASSERT_EQ(result.dropped.size(), 3u);
    EXPECT_EQ(result.dropped[0].rfind("line 3:", 0), 0u) << result.dropped[0];
    EXPECT_EQ(result.dropped[1].rfind("line 4:", 0), 0u) << result.dropped[1];
    EXPECT_EQ(result.dropped[2].rfind("line 5:", 0), 0u) << result.dropped[2];
    EXPECT_EQ(doc->GetMarkerName(0), "good");
    EXPECT_EQ(doc->GetMarkerType(0), MARKER_PLAIN);
    // 0.5 s is 19.14 frames, so this is frame 20. The region's cue-in, at frame 5, still has index
    // 1: markers keep the order in which they were added and are not sorted by position.
    EXPECT_EQ(doc->GetMarkerPosition(0), static_cast<uint32_t>(std::lround(0.5 / kFrameSeconds)) + 1);
    EXPECT_EQ(doc->GetMarkerType(1), MARKER_CUE_IN);
    EXPECT_EQ(doc->GetMarkerType(2), MARKER_CUE_OUT);
}

// Every kind and name comes back: a lone cue-in or cue-out stays what it
// is, a cue-out keeps its own name, a pair with numbered names stays a
// region, and a name's line end cannot split its line.
TEST(LabelFile, KindsAndNamesComeBack)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    struct Entry {
        uint32_t position;
        int16_t type;
        std::string name;
        std::string readBack;   // the name after the round trip
    };
    // Strophe and its cue-out have different names and so need a line each, whereas the unnamed
    // pair at 12 and 15 shares one. The name starting with "cue-in:" must come back as the text of
    // a plain marker and not be read as a kind.
    const std::vector<Entry> entries = {
        {3, MARKER_CUE_IN, "Solo", "Solo"},
        {5, MARKER_CUE_IN, "Strophe", "Strophe"},
        {9, MARKER_CUE_OUT, "Ende der Strophe", "Ende der Strophe"},
        {12, MARKER_CUE_IN, "", "Cue in 2"},
        {15, MARKER_CUE_OUT, "", "Cue out 1"},   // numbered anew: the lowest free number
        {30, MARKER_CUE_OUT, "Schluss", "Schluss"},
        {33, MARKER_PLAIN, "cue-in: not a kind", "cue-in: not a kind"},
        {36, MARKER_PLAIN, "two\nlines\tand a tab", "two lines and a tab"},
    };
    for (const Entry& e : entries)
        ASSERT_TRUE(doc->AddNamedMarker(e.position, e.type, e.name));
    // An empty name is replaced when the marker is added, so the export already sees the numbered
    // names.
    ASSERT_EQ(doc->GetMarkerName(3), "Cue in 2");
    ASSERT_EQ(doc->GetMarkerName(4), "Cue out 1");
    std::string error;
    const std::string labels = dir / "labels.txt";
    ASSERT_TRUE(ExportMarkers(*doc, labels, "", error)) << error;
    const std::vector<uint8_t> bytes = ReadBytes(labels);
    const std::string text(bytes.begin(), bytes.end());
    size_t lines = 0;
    // Steps past each line end found before searching on. Eight markers with one shared line make
    // seven; an unreplaced line end in the last name would make it eight.
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, entries.size() - 1) << "one region line, one line for each other marker:\n" << text;

    auto again = s.Open(FixturePath(kPlain));
    const MarkerImport result = ImportMarkers(*again, labels);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.dropped.empty());
    ASSERT_EQ(again->GetMarkerCount(), static_cast<int>(entries.size()));
    for (const Entry& e : entries) {
        int found = 0;
        // Counts the matches instead of stopping at the first, so a marker imported twice fails as
        // well.
        for (int k = 0; k < again->GetMarkerCount(); ++k)
            found += again->GetMarkerPosition(k) == e.position && again->GetMarkerType(k) == e.type &&
                     again->GetMarkerName(k) == e.readBack;
        EXPECT_EQ(found, 1) << "\"" << e.readBack << "\" at " << e.position << ":\n" << text;
    }
}

TEST(LabelFile, AByteOrderMarkIsNoPartOfTheFirstLine)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: "\xBF0" would be read as one escape.
    Write(dir / "bom.txt", "\xEF\xBB\xBF" "0.500000\t0.500000\terste\n0.600000\t0.600000\tzweite\n");
    const MarkerImport result = ImportMarkers(*doc, dir / "bom.txt");
    ASSERT_TRUE(result.ok);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(result.dropped.empty()) << result.dropped.front();
    ASSERT_EQ(doc->GetMarkerCount(), 2);
    EXPECT_EQ(doc->GetMarkerName(0), "erste");
}

// A refused marker changes nothing: the markers past the limit are counted,
// not added, and the last marker keeps its name.
TEST(LabelFile, MarkersPastTheLimitAreCountedAndChangeNothing)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    // Fills all places but one. Positions repeat after 40 frames, so markers may share a frame.
    for (uint32_t i = 0; i + 1 < kMaxMarkers; ++i)
        ASSERT_TRUE(doc->AddNamedMarker(i % 40, MARKER_PLAIN, "M" + std::to_string(i)));
    Write(dir / "l.txt", "0.1\t0.1\tlast one\n0.2\t0.4\ta region\n0.3\t0.3\tINTRUDER\n");
    const size_t messages = s.services.messages.size();
    const MarkerImport result = ImportMarkers(*doc, dir / "l.txt");
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.added, 1u);
    // The first label takes the last free place. The region counts as two markers and the third
    // label as one, which makes three.
    EXPECT_EQ(result.overLimit, 3u);
    EXPECT_TRUE(result.dropped.empty());
    ASSERT_EQ(doc->GetMarkerCount(), static_cast<int>(kMaxMarkers));
    EXPECT_EQ(doc->GetMarkerName(static_cast<int>(kMaxMarkers) - 2), "M998");
    EXPECT_EQ(doc->GetMarkerName(static_cast<int>(kMaxMarkers) - 1), "last one");
    // Adding by name is refused without a message, the way the importer relies on; the message
    // count is compared only after this call, so it covers both.
    EXPECT_FALSE(doc->AddNamedMarker(5, MARKER_CUE_IN, "INTRUDER"));
    EXPECT_EQ(doc->GetMarkerName(static_cast<int>(kMaxMarkers) - 1), "last one");
    EXPECT_EQ(s.services.messages.size(), messages) << "the importer says it, once";
    // A person adding one more is told.
    EXPECT_FALSE(doc->AddMarker(5, MARKER_PLAIN));
    EXPECT_EQ(s.services.messages.size(), messages + 1);
}

// Times libcue takes but that are none, and lines it cannot read: the sheet
// is refused with the line named, and nothing of libcue's reaches stderr.
TEST(CueSheet, FaultsAreRefusedWithTheirLine)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    const std::string head = "FILE \"" + std::string(kPlain) + "\" MP3\n  TRACK 01 AUDIO\n";
    std::string hundred = "FILE \"" + std::string(kPlain) + "\" MP3\n";
    for (int t = 1; t <= 100; ++t)
        hundred += "  TRACK " + std::to_string(t) + " AUDIO\n    INDEX 01 00:00:00\n";
    const struct {
        const char* what;
        std::string sheet;
        std::string line;    // how the error starts
    } cases[] = {
        {"99:99:99", head + "    INDEX 01 99:99:99\n", "line 3: \"99:99:99\""},
        {"frame 75", head + "    INDEX 01 00:05:75\n", "line 3: \"00:05:75\""},
        {"second 61", head + "    INDEX 00 00:00:00\n    INDEX 01 00:61:00\n", "line 4: \"00:61:00\""},
        {"a bad character", head + "    INDEX 01 00:00:00\n  FOO\xFF BAR\n  TRACK 02 AUDIO\n", "line 4:"},
        {"a syntax error", head + "    INDEX 01\n  TRACK 02 AUDIO\n    INDEX 01 00:00:10\n", "line 3:"},
        {"the 100th track", hundred, "line 200: a cue sheet holds at most 99 tracks"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(dir / "bad.cue", c.sheet);
        // Each capture must be ended before the next starts, since googletest allows one at a
        // time. It wraps only the import, so failure messages of the checks are not swallowed.
        testing::internal::CaptureStderr();
        const MarkerImport result = ImportMarkers(*doc, dir / "bad.cue");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.error.rfind(c.line, 0), 0u) << result.error;
        // One document serves all cases, so this also shows that a refused sheet adds nothing,
        // even where a valid track comes before the fault.
        EXPECT_EQ(doc->GetMarkerCount(), 0);
    }
    // 74 is the highest frame number within a second, the counterpart to the refused 75.
    Write(dir / "good.cue", head + "    INDEX 01 00:00:74\n");
    const MarkerImport good = ImportMarkers(*doc, dir / "good.cue");
    EXPECT_TRUE(good.ok) << good.error;
    EXPECT_EQ(good.added, 1u);
}

// A sheet made for another file of the recording: its tracks are left out
// unless asked for, and the name it gives is there to ask with.
TEST(CueSheet, AnotherFilesSheetGivesItsTimesWhenAsked)
{
    CTempDir dir;
    Session s;
    auto doc = s.Open(FixturePath(kPlain));
    Write(dir / "rip.cue", "FILE \"Other Rip.flac\" WAVE\n"
                           "  TRACK 01 AUDIO\n    TITLE \"Eins\"\n    INDEX 01 00:00:00\n"
                           "  TRACK 02 AUDIO\n    TITLE \"Zwei\"\n    INDEX 01 00:00:40\n");
    EXPECT_EQ(CueSheetOtherFile(*doc, dir / "rip.cue"), "Other Rip.flac");
    // Tracks of another file are counted but the import still succeeds. It adds nothing, so the
    // indexes after the second import start from 0.
    const MarkerImport refused = ImportMarkers(*doc, dir / "rip.cue");
    ASSERT_TRUE(refused.ok);
    EXPECT_EQ(refused.added, 0u);
    EXPECT_EQ(refused.otherFile, 2u);
    const MarkerImport taken = ImportMarkers(*doc, dir / "rip.cue", true);
    ASSERT_TRUE(taken.ok);
    EXPECT_EQ(taken.added, 2u);
    EXPECT_EQ(doc->GetMarkerName(1), "Zwei");
    // 40/75 s is 20.4 frames, which gives frame 21: the times are taken over unchanged from the
    // other file's sheet.
    EXPECT_EQ(doc->GetMarkerPosition(1), static_cast<uint32_t>(std::lround(40 / 75.0 / kFrameSeconds)) + 1);
    Write(dir / "mine.cue", "FILE \"" + std::string(kPlain) + "\" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    EXPECT_EQ(CueSheetOtherFile(*doc, dir / "mine.cue"), "");
}

} // namespace
