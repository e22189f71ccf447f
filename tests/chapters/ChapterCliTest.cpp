// mirelta-cli's markers command and the edit options for chapters and
// marker files, run as a process and judged by ffprobe and cuetools.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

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
    EXPECT_EQ(FfprobeChapters(dir / "b.mp3").size(), 1u);
    // A cue-out point is no chapter while cue-in points exist.
    const Result lost = Cli(dir, "edit " + Quoted(in) + " --marker 5:cue-in --marker 9:cue-out --chapters -o " +
                                     Quoted(dir / "c.mp3"));
    EXPECT_EQ(lost.exitCode, 1);
}

} // namespace
