// `mirelta-cli play` run as a separate process: through SDL's disk driver it
// plays what the editor would play, looping as asked; without a sound
// output it says so and fails.
#include <sys/wait.h>

#include <cstdlib>

#include "PlayTestUtil.h"

namespace {

struct CliResult {
    int status = -1;
    std::string err;
};

// The strings go into a shell command unquoted, so a path with spaces would split into several
// arguments. Standard error is read back before the scratch file is removed on return.
CliResult RunPlay(const std::string& environment, const std::string& arguments)
{
    CScratchFile err("stderr.txt");
    const std::string command = "env " + environment + " " + MIRELTA_CLI + " play " + arguments + " >/dev/null 2>" +
                                err.Path() + " </dev/null";
    const int raw = std::system(command.c_str());
    CliResult r;
    // std::system returns a wait status, not an exit code. A run that did not end by exiting gives
    // -1, which none of the tests expects.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::vector<uint8_t> bytes = ReadBytes(err.Path());
    r.err.assign(bytes.begin(), bytes.end());
    return r;
}

TEST(PlayCli, PlaysTheRangeAsOftenAsAsked)
{
    CScratchFile disk("disk-output.raw");
    const std::string file = FixturePath("mpeg1-l3-44100-stereo-128k-busy.mp3");
    const CliResult r =
        RunPlay("SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + disk.Path(), file + " --range 4-15 --loop 2");
    ASSERT_EQ(r.status, 0) << r.err;

    // The same frames played twice over, as the editor plays them.
    CRecordingServices services;
    CMemoryProfile profile;
    auto doc = OpenFixture("mpeg1-l3-44100-stereo-128k-busy.mp3", services, profile, NoWaveOut());
    ASSERT_TRUE(doc);
    CPlayDoc twice(services, profile);
    // Both copies go into one document, so the reference is a single continuous decode across the
    // seam, not two decodes joined.
    AppendFrames(twice, *doc, 4, 15);
    AppendFrames(twice, *doc, 4, 15);
    const std::vector<int16_t> expected = AsStereo(DecodeSaved(twice));
    // Frames 4 to 15 inclusive are 12, twice makes 24, each with 1152 samples in two channels:
    // 55296 values. A failed save decodes to nothing and stops here.
    ASSERT_EQ(expected.size(), 24u * 1152 * 2);

    // SDL adds silence before, after and wherever the queue ran dry.
    const std::vector<uint8_t> bytes = ReadBytes(disk.Path());
    std::vector<int16_t> played(bytes.size() / 2);
    std::memcpy(played.data(), bytes.data(), played.size() * 2);
    std::vector<int16_t> heard;
    // A pair is dropped only when both channels are zero, so a sample that is silent on one side
    // keeps its partner and the channels stay aligned.
    for (size_t i = 0; i + 1 < played.size(); i += 2)
        if (played[i] != 0 || played[i + 1] != 0) {
            heard.push_back(played[i]);
            heard.push_back(played[i + 1]);
        }
    // The reference loses its own silent pairs too, since they can't be told from SDL's padding in
    // the disk file.
    std::vector<int16_t> audible;
    for (size_t i = 0; i + 1 < expected.size(); i += 2)
        if (expected[i] != 0 || expected[i + 1] != 0) {
            audible.push_back(expected[i]);
            audible.push_back(expected[i + 1]);
        }
    EXPECT_EQ(heard, audible);
}

TEST(PlayCli, WithoutSoundOutputItSaysSoAndFails)
{
    const CliResult r = RunPlay("SDL_AUDIODRIVER=no-such-driver",
                                FixturePath("mpeg1-l3-44100-joint-128k.mp3") + " --range 0-5");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("No valid audio devices!"), std::string::npos) << r.err;
}

TEST(PlayCli, RangeAndAroundExcludeEachOther)
{
    // With no assignments, env just runs the command.
    const CliResult r = RunPlay("", FixturePath("mpeg1-l3-44100-joint-128k.mp3") + " --range 0-5 --around 7-9");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("only one of --range and --around"), std::string::npos) << r.err;
}

} // namespace
