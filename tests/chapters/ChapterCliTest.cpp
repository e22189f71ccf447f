// mirelta-cli's markers command and the edit options for chapters and
// marker files, run as a process and judged by ffprobe and cuetools.
#include <gtest/gtest.h>

#include <libcue.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DecodeUtil.h"
#include "FfprobeChapters.h"
#include "TagLibOracle.h"
#include "TempDir.h"
#include "TestUtil.h"

namespace {

const char* const kPlain = "mpeg1-l3-44100-joint-128k.mp3";

struct Result {
    int exitCode;
    std::string out;
    std::string err;
};

// Paths here come from the test's own folder and the fixtures: no quotes.
Result Cli(const CTempDir& dir, const std::string& args)
{
    const std::string errPath = dir / "stderr.txt";
    Result r{-1, "", ""};
    FILE* pipe = popen((std::string(MIRELTA_CLI) + " " + args + " 2>'" + errPath + "'").c_str(), "r");
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        r.out += buffer;
    const int status = pipe ? pclose(pipe) : -1;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::vector<uint8_t> err = ReadBytes(errPath);
    r.err.assign(err.begin(), err.end());
    return r;
}

std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

TEST(ChapterCli, MarkersListsMarkersAndChapters)
{
    CTempDir dir;
    const std::string source = dir / "podcast.mp3";
    WriteWithTagLib(FixturePath(kPlain), source, 4, {{"a", 0, 500, "Vorne"}, {"b", 500, 1000, "Hinten\tmit Tab"}});
    const Result r = Cli(dir, "markers " + Quoted(source));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The Info frame behind the tag is frame 0 and takes no time: frame 1
    // starts at 0, frame 20 at 19 * 26.122 ms, the nearest to 500 ms.
    EXPECT_EQ(r.out, "marker\t0\tcue-in\t1\t0.000000\tVorne\n"
                     "marker\t1\tcue-in\t20\t0.496327\tHinten mit Tab\n"
                     "chapter\t0\t500\tVorne\n"
                     "chapter\t500\t1000\tHinten mit Tab\n");
    const Result plain = Cli(dir, "markers " + Quoted(FixturePath(kPlain)));
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, "");
    EXPECT_EQ(Cli(dir, "markers " + Quoted(dir / "missing.mp3")).exitCode, 1);
}

TEST(ChapterCli, EditWritesChaptersAndACueSheetForTheSavedFile)
{
    CTempDir dir;
    const std::string out = dir / "book.mp3", cue = dir / "book.cue";
    const Result r = Cli(dir, "edit " + Quoted(FixturePath(kPlain)) +
                                  " --marker 11:cue-in:Eins --marker 31:cue-in:Zwei --erase 20-23 --chapters"
                                  " --markers-to " + Quoted(cue) + " -o " + Quoted(out));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Frame 11 plays from 10 frames in (the Info frame takes no time); the
    // second marker moved from 31 to 27 with the erase.
    const double frame = 1152.0 / 44100.0;
    const std::vector<ProbedChapter> chapters = FfprobeChapters(out);
    ASSERT_EQ(chapters.size(), 2u);
    EXPECT_EQ(chapters[0].startMs, std::lround(10 * frame * 1000));
    EXPECT_EQ(chapters[0].endMs, std::lround(26 * frame * 1000));
    EXPECT_EQ(chapters[1].startMs, std::lround(26 * frame * 1000));
    EXPECT_EQ(chapters[1].endMs, std::lround(36 * frame * 1000));
    EXPECT_EQ(chapters[1].title, "Zwei");
    FILE* pipe = popen(("cuebreakpoints " + Quoted(cue)).c_str(), "r");
    char line[64] = {};
    ASSERT_TRUE(pipe && std::fgets(line, sizeof line, pipe));
    pclose(pipe);
    const long f = std::lround(26 * frame * 75);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%ld:%02ld.%02ld\n", f / 4500, f / 75 % 60, f % 75);
    EXPECT_STREQ(line, expected);
    const std::vector<uint8_t> sheet = ReadBytes(cue);
    EXPECT_NE(std::string(sheet.begin(), sheet.end()).find("FILE \"book.mp3\" MP3"), std::string::npos);
}

TEST(ChapterCli, MarkersFromALabelFileNamesWhatItLeavesOut)
{
    CTempDir dir;
    const std::string labels = dir / "labels.txt";
    std::ofstream(labels) << "0.2\t0.2\tPunkt\n0.3\t7.0\tzu lang\n0.4\t0.6\tBereich\n";
    const std::string out = dir / "out.wav";
    const Result r = Cli(dir, "edit " + Quoted(FixturePath(kPlain)) + " --markers-from " + Quoted(labels) +
                                  " --riff -o " + Quoted(out));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("left out line 2: "), std::string::npos) << r.err;
    const Result listed = Cli(dir, "markers " + Quoted(out));
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_NE(listed.out.find("\tmarker\t"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\tcue-in\t"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("\tcue-out\t"), std::string::npos) << listed.out;
    EXPECT_EQ(Cli(dir, "edit " + Quoted(FixturePath(kPlain)) + " --markers-from " + Quoted(dir / "none.cue") +
                           " -o " + Quoted(dir / "x.mp3")).exitCode,
              1);
}

TEST(ChapterCli, PlainOutputIsRefusedOnlyWhenMarkersWouldBeLost)
{
    CTempDir dir;
    const std::string in = FixturePath(kPlain);
    const Result refused = Cli(dir, "edit " + Quoted(in) + " --marker 5 -o " + Quoted(dir / "a.mp3"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--chapters"), std::string::npos) << refused.err;
    const Result kept = Cli(dir, "edit " + Quoted(in) + " --marker 5 --chapters -o " + Quoted(dir / "b.mp3"));
    EXPECT_EQ(kept.exitCode, 0) << kept.err;
    // The marker's track and the one from 0:00 in front of it.
    EXPECT_EQ(FfprobeChapters(dir / "b.mp3").size(), 2u);
    // A cue-out point is no chapter while cue-in points exist.
    const Result lost = Cli(dir, "edit " + Quoted(in) + " --marker 5:cue-in --marker 9:cue-out --chapters -o " +
                                     Quoted(dir / "c.mp3"));
    EXPECT_EQ(lost.exitCode, 1);
}

// A track as document frames of the fixture (frame 0 its Info frame).
struct ExpectedTrack {
    uint32_t first, last;
    std::string title;
};

// Where document frame k starts for a player, in milliseconds.
double PlayerStartMs(uint32_t k)
{
    return k == 0 ? 0 : (k - 1) * 1152.0 / 44.1;
}

struct CueTrack {
    double startMs, endMs;   // INDEX 01; the next track's INDEX 00, else its INDEX 01; the audio's end
    std::string title;
};

// The tracks of a cue sheet as libcue reads them.
std::vector<CueTrack> ReadCueSheet(const std::string& path, double audioEndMs)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<CueTrack> out;
    Cd* cd = cue_parse_string(text.c_str());
    if (!cd)
        return out;
    const int n = cd_get_ntrack(cd);
    for (int i = 1; i <= n; ++i) {
        Track* t = cd_get_track(cd, i);
        const char* title = cdtext_get(PTI_TITLE, track_get_cdtext(t));
        out.push_back({track_get_index(t, 1) * 1000.0 / 75, audioEndMs, title ? title : ""});
        if (i > 1) {
            const long gap = track_get_index(t, 0);
            out[out.size() - 2].endMs = (gap >= 0 ? gap : track_get_index(t, 1)) * 1000.0 / 75;
        }
    }
    cd_delete(cd);
    return out;
}

// The tracks split writes, the cue sheet --markers-to writes and the
// chapters --chapters writes are one set of tracks: the same count, starts,
// ends and titles, read by libmpg123 and TagLib, libcue and TagLib. The
// sheet imports back as the tracks' starts.
TEST(ChapterCli, TracksCueSheetAndChaptersAreTheSameRegions)
{
    struct Case {
        const char* what;
        std::string markers;
        std::vector<ExpectedTrack> tracks;
    };
    const Case cases[] = {
        {"plain markers: a track from 0:00 in front of the first",
         "--marker 11:marker:Eins --marker 26:marker:Zwei",
         {{0, 10, "Track 1"}, {11, 25, "Eins"}, {26, 40, "Zwei"}}},
        {"cue-ins, a cue-out before a gap, a plain marker cutting inside",
         "--marker 6:cue-in:A --marker 15:cue-out --marker 20:cue-in:B --marker 30:marker:C",
         {{6, 15, "A"}, {20, 29, "B"}, {30, 40, "C"}}},
    };
    const double audioEndMs = PlayerStartMs(41);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTempDir dir;
        const std::string source = dir / "source.wav", out = dir / "out.mp3", cue = dir / "out.cue";
        const Result made = Cli(dir, "edit " + Quoted(FixturePath(kPlain)) + " " + c.markers + " --riff -o " +
                                         Quoted(source));
        ASSERT_EQ(made.exitCode, 0) << made.err;
        // A cue-out comes back from no chapter: --force.
        const Result saved = Cli(dir, "edit " + Quoted(source) + " --chapters --force --markers-to " + Quoted(cue) +
                                          " -o " + Quoted(out));
        ASSERT_EQ(saved.exitCode, 0) << saved.err;
        const Result split = Cli(dir, "split " + Quoted(source) + " -d " + Quoted(dir / "tracks"));
        ASSERT_EQ(split.exitCode, 0) << split.err;

        const std::vector<CueTrack> sheet = ReadCueSheet(cue, audioEndMs);
        const OracleTag tag = ReadWithTagLib(out);
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir / "tracks"))
            files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        ASSERT_EQ(sheet.size(), c.tracks.size());
        ASSERT_EQ(tag.chapters.size(), c.tracks.size());
        ASSERT_EQ(files.size(), c.tracks.size());
        for (size_t k = 0; k < c.tracks.size(); ++k) {
            SCOPED_TRACE("track " + std::to_string(k + 1));
            const ExpectedTrack& t = c.tracks[k];
            const double start = PlayerStartMs(t.first), end = PlayerStartMs(t.last + 1);
            // Cue sheet times are whole 1/75 s.
            EXPECT_NEAR(sheet[k].startMs, start, 1000.0 / 150 + 1e-6);
            EXPECT_NEAR(sheet[k].endMs, end, 1000.0 / 150 + 1e-6);
            EXPECT_EQ(sheet[k].title, t.title);
            EXPECT_EQ(tag.chapters[k].startMs, std::lround(start));
            EXPECT_EQ(tag.chapters[k].endMs, std::lround(end));
            EXPECT_EQ(tag.chapters[k].title, t.title);
            // The track's audio frames, as libmpg123 decodes them (its
            // header frame yields nothing), and its title.
            const DecodedAudio track = DecodeMpegFile(files[k]);
            EXPECT_EQ(track.frames.size(), t.last + 1 - std::max(t.first, 1u)) << files[k];
            EXPECT_EQ(ReadWithTagLib(files[k]).title, t.title) << files[k];
        }

        // The sheet read back: a cue-in at every track's start.
        const Result back = Cli(dir, "edit " + Quoted(FixturePath(kPlain)) + " --any-file --markers-from " +
                                         Quoted(cue) + " --riff -o " + Quoted(dir / "back.wav"));
        ASSERT_EQ(back.exitCode, 0) << back.err;
        const Result listed = Cli(dir, "markers " + Quoted(dir / "back.wav"));
        // "marker", index, type, frame, seconds, name: all but the seconds,
        // which the sheet's 1/75 s rounds.
        std::vector<std::string> got, expected;
        std::istringstream lines(listed.out);
        for (std::string line; std::getline(lines, line);) {
            const size_t seconds = line.find('\t', line.find("\tcue-in\t") + 8);
            got.push_back(line.substr(0, seconds) + line.substr(line.find('\t', seconds + 1)));
        }
        for (size_t k = 0; k < c.tracks.size(); ++k) {
            // 0:00 is the first audio frame's start.
            const uint32_t frame = std::max(c.tracks[k].first, 1u);
            expected.push_back("marker\t" + std::to_string(k) + "\tcue-in\t" + std::to_string(frame) + "\t" +
                               c.tracks[k].title);
        }
        EXPECT_EQ(got, expected);
    }
}

} // namespace
