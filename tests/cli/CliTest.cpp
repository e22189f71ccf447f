// mirelta-cli run as a separate process on the fixtures: what `info` and
// `frames` print, checked against the frame headers decoded here from the
// file bytes, against ffprobe, and against files built here with known
// contents; the files `edit` and `join` write, read back and checked with
// mp3val, mpg123 and the side information decoded here; then the exit codes
// and messages, and the binary's libraries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "DecodeUtil.h"
#include "TestUtil.h"

extern char** environ;

namespace {

const std::string kLayer2Reason = " has a bad format: its frames are MPEG audio Layer II; only Layer III is read\n";
const std::string kWaveReason =
    " has a bad format: a RIFF WAVE file without an index of MPEG audio Layer III frames\n";

const std::string kCli = MIRELTA_CLI;
const std::string kFramesHeader = "index\tposition\tlevel\tsample_rate\tmode\tbitrate\tduration_ms\ttime_ms";

struct RunResult {
    bool started = false;   // false when the program could not be run at all
    int exitCode = -1;      // 128 + signal number after a signal
    std::string out;
    std::string err;
};

// Runs `program` (searched in PATH unless it has a slash) with stdout and
// stderr captured through pipes; neither is a terminal. With `stdoutFd`,
// stdout goes there instead and `out` stays empty.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args, int stdoutFd = -1)
{
    RunResult result;
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0)
        return result;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdoutFd >= 0 ? stdoutFd : outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);

    // Both pipes are drained together: a child blocked on a full stderr pipe
    // would never finish its stdout.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    while (spawned == 0 && open > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1;
                --open;
            }
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    if (spawned != 0)
        return result;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.started = true;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

RunResult RunCli(const std::vector<std::string>& args, int stdoutFd = -1)
{
    return RunProgram(kCli, args, stdoutFd);
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));   // unterminated last line
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// `info` output as (key, value) pairs in the order printed.
std::vector<std::pair<std::string, std::string>> ParseInfo(const std::string& text)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& line : SplitLines(text)) {
        const size_t colon = line.find(": ");
        if (colon == std::string::npos)
            pairs.emplace_back(line, "<no separator>");
        else
            pairs.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    return pairs;
}

std::string InfoValue(const std::vector<std::pair<std::string, std::string>>& info, const std::string& key)
{
    for (const auto& [k, v] : info)
        if (k == key)
            return v;
    return "<missing>";
}

struct Line {
    uint64_t index, position, level, sampleRate, mode, bitrate, durationMs, timeMs;
    bool operator==(const Line&) const = default;
};

// Parses a `frames` listing; fails the test on a malformed line.
std::vector<Line> ParseFrames(const std::string& text)
{
    std::vector<Line> out;
    const auto lines = SplitLines(text);
    EXPECT_FALSE(text.empty() || text.back() != '\n') << "listing not ended by a newline";
    if (lines.empty()) {
        ADD_FAILURE() << "empty listing";
        return out;
    }
    EXPECT_EQ(lines[0], kFramesHeader);
    for (size_t i = 1; i < lines.size(); ++i) {
        uint64_t v[8];
        const char* p = lines[i].data();
        const char* end = p + lines[i].size();
        for (int f = 0; f < 8; ++f) {
            const auto [next, ec] = std::from_chars(p, end, v[f]);
            const char expected = f == 7 ? '\0' : '\t';
            if (ec != std::errc() || (f < 7 ? next == end || *next != expected : next != end)) {
                ADD_FAILURE() << "malformed line " << i << ": " << lines[i];
                return out;
            }
            p = next + 1;
        }
        out.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
    }
    return out;
}

std::vector<Line> ListFrames(const std::string& path)
{
    const RunResult r = RunCli({"frames", path});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "") << "stderr is not a terminal, so nothing may appear there";
    return ParseFrames(r.out);
}

// ---- an MPEG audio header decoded here, independently of the engine -------

struct Header {
    uint32_t sampleRate;
    uint32_t bitrate;         // kbit/s
    uint32_t mode;
    uint32_t bytes;           // frame length
    uint32_t samples;         // per frame: 1152 for MPEG-1, 576 otherwise
};

std::optional<Header> DecodeLayer3Header(const std::vector<uint8_t>& file, uint64_t at)
{
    static const uint32_t kBitrate1[15] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const uint32_t kBitrate2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const uint32_t kRate1[3] = {44100, 48000, 32000};
    if (at + 4 > file.size())
        return std::nullopt;
    const uint32_t h = uint32_t{file[at]} << 24 | uint32_t{file[at + 1]} << 16 | uint32_t{file[at + 2]} << 8 |
                       file[at + 3];
    const uint32_t version = (h >> 19) & 3;   // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const uint32_t layer = (h >> 17) & 3;     // 1 Layer III
    const uint32_t bitrateIndex = (h >> 12) & 15, rateIndex = (h >> 10) & 3;
    if ((h >> 21) != 0x7FF || version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 ||
        rateIndex == 3)
        return std::nullopt;
    Header out;
    out.sampleRate = kRate1[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    out.bitrate = (version == 3 ? kBitrate1 : kBitrate2)[bitrateIndex];
    out.mode = (h >> 6) & 3;
    out.samples = version == 3 ? 1152 : 576;
    out.bytes = out.samples / 8 * 1000 * out.bitrate / out.sampleRate + ((h >> 9) & 1);
    return out;
}

// Whole milliseconds in `frames` frames, truncated: exact, with no
// floating-point sum in between.
uint64_t TruncatedMs(uint64_t frames, uint32_t samples, uint32_t sampleRate)
{
    return frames * samples * 1000 / sampleRate;
}

// ---- the fixtures -------------------------------------------------------------

struct FixtureCase {
    const char* file;
    uint32_t frames;
    const char* version;
    const char* mode;
    uint32_t sampleRate;
    const char* bitrate;
    uint32_t gaps;   // places where a frame does not follow its predecessor directly
};

// Files whose first frame starts at byte 0 or right behind an ID3v2 tag
// report every frame mp3val counts. A first frame behind other bytes
// (garbage) neither starts the stream nor follows a frame, so it is not
// reported: one frame fewer. The truncated file's last frame is cut short
// and cannot be reported either.
const FixtureCase kFixtures[] = {
    {"mpeg1-l3-44100-joint-128k.mp3", 41, "1", "joint stereo", 44100, "128", 0},
    {"mpeg1-l3-48000-stereo-192k-notag.mp3", 31, "1", "stereo", 48000, "192", 0},
    {"mpeg1-l3-32000-mono-64k.mp3", 36, "1", "mono", 32000, "64", 0},
    {"mpeg1-l3-44100-joint-128k-crc.mp3", 41, "1", "joint stereo", 44100, "128", 0},
    {"mpeg1-l3-44100-joint-vbr.mp3", 33, "1", "joint stereo", 44100, "32-320", 0},
    {"mpeg1-l3-44100-joint-vbr-id3v2.mp3", 33, "1", "joint stereo", 44100, "32-320", 0},
    {"mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3", 41, "1", "joint stereo", 44100, "128", 0},
    {"mpeg2-l3-22050-joint-64k.mp3", 42, "2", "joint stereo", 22050, "64", 0},
    {"mpeg2-l3-24000-stereo-80k.mp3", 45, "2", "stereo", 24000, "80", 0},
    {"mpeg2-l3-16000-mono-32k.mp3", 36, "2", "mono", 16000, "32", 0},
    {"mpeg25-l3-8000-mono-8k.mp3", 37, "2.5", "mono", 8000, "8", 0},
    {"mpeg25-l3-11025-joint-32k.mp3", 42, "2.5", "joint stereo", 11025, "32", 0},
    // 43 for mp3val, which takes two pieces of junk for frames. Here the
    // run of 0xFF bytes is no frame, but the planted header at byte 7461
    // stands exactly where the next frame is due and is taken for one; its
    // length hides the real frame behind it, so the count stays 41 - 1.
    {"mpeg1-l3-44100-joint-128k-garbage.mp3", 40, "1", "joint stereo", 44100, "128", 3},
    {"mpeg1-l3-44100-joint-128k-truncated.mp3", 40, "1", "joint stereo", 44100, "128", 0},
};

uint32_t SamplesPerFrame(const FixtureCase& c)
{
    return std::string(c.version) == "1" ? 1152 : 576;
}

// The length of the ID3v2 tag a file starts with, read from its header.
size_t Id3v2Length(const std::vector<uint8_t>& file)
{
    if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3')
        return 0;
    const size_t body = size_t{file[6]} << 21 | size_t{file[7]} << 14 | size_t{file[8]} << 7 | file[9];
    return 10 + body + (file[5] & 0x10 ? 10 : 0);
}

// The stream starts (at byte 0 or right behind its ID3v2 tag) with a VBR
// header frame, which plays no time.
bool StartsWithHeaderFrame(const std::vector<uint8_t>& bytes)
{
    const size_t at = Id3v2Length(bytes);
    const std::string head(bytes.begin() + std::min(at, bytes.size()), bytes.begin() + std::min(at + 48, bytes.size()));
    return head.find("Info") != std::string::npos || head.find("Xing") != std::string::npos;
}

// The lines behind "markers" for the fixtures lame tagged (make-fixtures.sh
// gave them these names); the others have none.
const std::pair<std::string, std::vector<std::pair<std::string, std::string>>> kFixtureTagLines[] = {
    {"mpeg1-l3-44100-joint-vbr-id3v2.mp3",
     {{"tags", "id3v2"}, {"title", "Fixture VBR with ID3v2"}, {"artist", "Mirelta tests"}}},
    {"mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3",
     {{"tags", "id3v2 id3v1"}, {"title", "Fixture tags"}, {"artist", "Mirelta tests"}}},
};

TEST(Cli, InfoOnEveryFixture)
{
    const std::vector<std::string> keys = {"form",    "frames",      "duration_ms", "version", "layer",
                                           "mode",    "sample_rate", "bitrate",     "markers"};
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.file);
        const RunResult r = RunCli({"info", FixturePath(c.file)});
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const auto info = ParseInfo(r.out);
        std::vector<std::string> printed;
        for (const auto& kv : info)
            printed.push_back(kv.first);
        std::vector<std::string> expectedKeys = keys;
        for (const auto& [file, lines] : kFixtureTagLines) {
            if (file != c.file)
                continue;
            for (const auto& [key, value] : lines) {
                expectedKeys.push_back(key);
                EXPECT_EQ(InfoValue(info, key), value);
            }
        }
        EXPECT_EQ(printed, expectedKeys);
        EXPECT_EQ(InfoValue(info, "form"), "plain");
        EXPECT_EQ(InfoValue(info, "frames"), std::to_string(c.frames));
        const uint32_t audioFrames = c.frames - (StartsWithHeaderFrame(ReadBytes(FixturePath(c.file))) ? 1 : 0);
        // The frame table keeps whole milliseconds: 1 ms either way.
        EXPECT_NEAR(std::stod(InfoValue(info, "duration_ms")),
                    static_cast<double>(TruncatedMs(audioFrames, SamplesPerFrame(c), c.sampleRate)), 1.0);
        EXPECT_EQ(InfoValue(info, "version"), c.version);
        EXPECT_EQ(InfoValue(info, "layer"), "3");
        EXPECT_EQ(InfoValue(info, "mode"), c.mode);
        EXPECT_EQ(InfoValue(info, "sample_rate"), std::to_string(c.sampleRate));
        EXPECT_EQ(InfoValue(info, "bitrate"), c.bitrate);
        EXPECT_EQ(InfoValue(info, "markers"), "0");
    }
}

// ffprobe leaves out the Xing/Info frame and estimates the duration of the
// garbage file from its size, so the two agree to within two frames.
TEST(Cli, DurationAgreesWithFfprobe)
{
    if (!RunProgram("ffprobe", {"-version"}).started)
        GTEST_SKIP() << "ffprobe is not installed";
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.file);
        const std::string path = FixturePath(c.file);
        const RunResult probe =
            RunProgram("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
        ASSERT_EQ(probe.exitCode, 0) << probe.err;
        const double probeMs = std::strtod(probe.out.c_str(), nullptr) * 1000.0;
        const RunResult r = RunCli({"info", path});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const double ours = std::stod(InfoValue(ParseInfo(r.out), "duration_ms"));
        const double frameMs = 1000.0 * SamplesPerFrame(c) / c.sampleRate;
        EXPECT_NEAR(ours, probeMs, 2 * frameMs);
    }
}

// Every listed frame is checked against the header found at its position in
// the file: the header's own fields, its length against the next position,
// and the playing time against an exact sum. A leading header frame is not
// played: its time is 0 and the time counts from the frame behind it.
TEST(Cli, FramesListingMatchesTheFrameHeaders)
{
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = ReadBytes(FixturePath(c.file));
        const std::vector<Line> lines = ListFrames(FixturePath(c.file));
        ASSERT_EQ(lines.size(), c.frames);
        const uint32_t lead = StartsWithHeaderFrame(bytes) ? 1 : 0;
        uint32_t gaps = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const Line& l = lines[i];
            EXPECT_EQ(l.index, i);
            ASSERT_EQ(l.position % 8, 0u);   // every fixture's frames are byte-aligned
            const auto h = DecodeLayer3Header(bytes, l.position / 8);
            ASSERT_TRUE(h) << "no Layer III header at byte " << l.position / 8;
            EXPECT_EQ(l.sampleRate, h->sampleRate);
            EXPECT_EQ(l.bitrate, h->bitrate);
            EXPECT_EQ(l.mode, h->mode);
            EXPECT_LE(l.level, 255u);
            EXPECT_EQ(l.durationMs, i < lead ? 0 : TruncatedMs(1, h->samples, h->sampleRate));
            EXPECT_EQ(l.timeMs, TruncatedMs(i + 1 - std::min<size_t>(i + 1, lead), h->samples, h->sampleRate));
            EXPECT_LE(l.position / 8 + h->bytes, bytes.size());
            if (i + 1 < lines.size()) {
                ASSERT_GE(lines[i + 1].position, l.position + h->bytes * 8);
                gaps += lines[i + 1].position != l.position + h->bytes * 8;
            }
        }
        EXPECT_EQ(gaps, c.gaps);
        // The listing's time base is the document's: `info` gives its
        // duration (summed from the table's whole milliseconds).
        const RunResult info = RunCli({"info", FixturePath(c.file)});
        EXPECT_NEAR(std::stod(InfoValue(ParseInfo(info.out), "duration_ms")), lines.back().timeMs, 1.0);
    }
}

// libmpg123's reading of files that begin with a header frame (which it
// takes as the tag it is and decodes to nothing): the end of its k-th decoded
// frame is the time the listing gives the frame behind the header frame.
TEST(Cli, FramesListingTimesAreLibmpg123s)
{
    for (const char* file : {"mpeg1-l3-44100-joint-128k.mp3", "mpeg1-l3-44100-joint-vbr-id3v2.mp3"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(StartsWithHeaderFrame(ReadBytes(FixturePath(file))));
        const std::vector<Line> lines = ListFrames(FixturePath(file));
        const DecodedAudio decoded = DecodeMpegFile(FixturePath(file));
        ASSERT_GT(decoded.rate, 0);
        ASSERT_EQ(lines.size(), decoded.frames.size() + 1);
        EXPECT_EQ(lines[0].timeMs, 0u);
        EXPECT_EQ(lines[0].durationMs, 0u);
        uint64_t samples = 0;
        for (size_t k = 0; k < decoded.frames.size(); ++k) {
            samples += decoded.frames[k].samples.size() / static_cast<size_t>(decoded.channels);
            ASSERT_EQ(lines[k + 1].timeMs, samples * 1000 / static_cast<uint64_t>(decoded.rate)) << "frame " << k + 1;
        }
    }
}

// ---- files built here -----------------------------------------------------------

class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "mirelta-cli-test-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_path = pattern;
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    bool Ok() const { return !m_path.empty(); }

private:
    std::string m_path;
};

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

void PutLe(std::vector<uint8_t>& out, uint64_t value, unsigned bytes)
{
    for (unsigned i = 0; i < bytes; ++i, value >>= 8)
        out.push_back(static_cast<uint8_t>(value));
}

void PutId(std::vector<uint8_t>& out, const char (&id)[5])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(id[i]));
}

void PutChunk(std::vector<uint8_t>& out, const char (&id)[5], const std::vector<uint8_t>& body)
{
    PutId(out, id);
    PutLe(out, body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() & 1)
        out.push_back(0);
}

// A RIFF form from its chunks; the size field covers everything after it.
std::vector<uint8_t> Riff(const char (&form)[5], const std::vector<std::vector<uint8_t>>& chunks)
{
    std::vector<uint8_t> out;
    PutId(out, "RIFF");
    size_t size = 4;
    for (const auto& c : chunks)
        size += c.size();
    PutLe(out, size, 4);
    PutId(out, form);
    for (const auto& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

std::vector<uint8_t> Chunk(const char (&id)[5], const std::vector<uint8_t>& body)
{
    std::vector<uint8_t> out;
    PutChunk(out, id, body);
    return out;
}

// The 40-byte MPEG wave format block: the wave format header, then the
// layer, bit rate, mode, mode extension, emphasis and flags fields.
std::vector<uint8_t> MpegWaveFormat(uint16_t tag, uint16_t headLayer, uint16_t headFlags)
{
    std::vector<uint8_t> f;
    PutLe(f, tag, 2);
    PutLe(f, 2, 2);          // channels
    PutLe(f, 44100, 4);      // samples per second
    PutLe(f, 16000, 4);      // average bytes per second
    PutLe(f, 1, 2);          // block align
    PutLe(f, 0, 2);          // bits per sample
    PutLe(f, 22, 2);         // extra bytes
    PutLe(f, headLayer, 2);
    PutLe(f, 128000, 4);     // bit rate
    PutLe(f, 2, 2);          // mode
    PutLe(f, 0, 2);          // mode extension
    PutLe(f, 1, 2);          // emphasis
    PutLe(f, headFlags, 2);
    PutLe(f, 0, 8);          // presentation time stamp
    return f;
}

// Frame records in the 24-byte "syn1" layout, little-endian.
std::vector<uint8_t> Syn1Records(const std::vector<Line>& lines)
{
    std::vector<uint8_t> out;
    for (const Line& l : lines) {
        PutLe(out, l.position, 8);
        PutLe(out, l.level, 2);
        PutLe(out, l.sampleRate, 4);
        PutLe(out, l.mode, 2);
        PutLe(out, l.bitrate, 2);
        PutLe(out, l.durationMs, 2);
        PutLe(out, l.timeMs, 4);
    }
    return out;
}

// Marker records at frames 0 to n-1, the rest of each record letters.
std::vector<uint8_t> MarkRecords(size_t n)
{
    std::vector<uint8_t> out(n * 108);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>('A' + i % 26);
    for (size_t k = 0; k < n; ++k) {
        std::vector<uint8_t> position;
        PutLe(position, k, 4);
        std::copy(position.begin(), position.end(), out.begin() + static_cast<std::ptrdiff_t>(k * 108));
    }
    return out;
}

struct ShiftCase {
    std::string what;
    std::string path;                 // the file listed
    std::string clean;                // the fixture it was made from
    uint32_t first, end;              // clean frames [first, end) are expected
    std::vector<std::pair<uint32_t, uint64_t>> shifts;   // from clean frame i on, bytes added in front
    std::optional<std::pair<uint32_t, uint64_t>> replaced;  // clean frame hidden by one at this byte
};

// Files that hold a clean fixture's frames behind other bytes list exactly
// those frames, at the positions the added bytes moved them to.
TEST(Cli, FramesBehindOtherBytesAreTheCleanFilesFrames)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string clean128 = FixturePath("mpeg1-l3-44100-joint-128k.mp3");
    const std::vector<uint8_t> bytes128 = ReadBytes(clean128);

    // RIFF "MPEG": the stream begins at the "data" chunk, where its first
    // frame is, as at the start of a plain file.
    const std::string riffMpeg = dir.File("riff-mpeg.rmp");
    const auto marks = Chunk("mark", MarkRecords(2));
    WriteFile(riffMpeg, Riff("MPEG", {marks, Chunk("data", bytes128)}));
    const uint64_t riffMpegShift = 12 + marks.size() + 8;

    // Copies of a file one after the other: every frame follows another,
    // and the listing spans many chunks of the frame table.
    const std::string copies = dir.File("copies.mp3");
    constexpr uint32_t kCopies = 100;
    std::vector<uint8_t> repeated;
    for (uint32_t i = 0; i < kCopies; ++i)
        repeated.insert(repeated.end(), bytes128.begin(), bytes128.end());
    WriteFile(copies, repeated);

    const std::vector<ShiftCase> cases = {
        {"ID3v2 tag", FixturePath("mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3"), clean128, 0, 41, {{0, 179}},
         std::nullopt},
        {"ID3v2 tag, VBR", FixturePath("mpeg1-l3-44100-joint-vbr-id3v2.mp3"),
         FixturePath("mpeg1-l3-44100-joint-vbr.mp3"), 0, 33, {{0, 177}}, std::nullopt},
        // Garbage at the start and at three frame boundaries (see the
        // fixtures' README for the layout); the planted header at 7461 is
        // listed in place of real frame 17, which lies inside its length.
        {"garbage", FixturePath("mpeg1-l3-44100-joint-128k-garbage.mp3"), clean128, 1, 41,
         {{0, 300}, {8, 357}, {17, 401}, {28, 449}}, std::pair<uint32_t, uint64_t>{17, 7461}},
        {"truncated", FixturePath("mpeg1-l3-44100-joint-128k-truncated.mp3"), clean128, 0, 40, {{0, 0}},
         std::nullopt},
        {"RIFF MPEG", riffMpeg, clean128, 0, 41, {{0, riffMpegShift}}, std::nullopt},
    };
    for (const ShiftCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Line> clean = ListFrames(c.clean);
        const std::vector<Line> lines = ListFrames(c.path);
        ASSERT_EQ(lines.size(), c.end - c.first);
        for (uint32_t k = c.first; k < c.end; ++k) {
            uint64_t shift = 0;
            for (const auto& [from, bytes] : c.shifts)
                if (k >= from)
                    shift = bytes;
            const Line& l = lines[k - c.first];
            if (c.replaced && c.replaced->first == k) {
                EXPECT_EQ(l.position, c.replaced->second * 8);
                continue;
            }
            Line expected = clean[k];
            expected.index = k - c.first;
            expected.position += shift * 8;
            expected.timeMs = l.timeMs;   // the running time starts at the first listed frame
            EXPECT_EQ(l, expected) << "clean frame " << k;
        }
    }

    // The copies: frame j of copy n lies n file lengths after frame j.
    const std::vector<Line> clean = ListFrames(clean128);
    const std::vector<Line> lines = ListFrames(copies);
    ASSERT_EQ(lines.size(), clean.size() * kCopies);
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& c = clean[i % clean.size()];
        const uint64_t copy = i / clean.size();
        ASSERT_EQ(lines[i].position, c.position + copy * bytes128.size() * 8) << i;
        ASSERT_EQ(lines[i].level, c.level) << i;
        ASSERT_EQ(lines[i].timeMs, TruncatedMs(i, 1152, 44100)) << i;   // the first Info frame plays no time
    }
}

// RIFF files built here: a "WAVE" form with an MPEG format block takes its
// frames from the "syn1" records, as they were written, and its version from
// the format's flags; both forms count the "mark" chunk's records.
TEST(Cli, RiffFilesReportTheirFormAndMarkers)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string clean = FixturePath("mpeg1-l3-44100-joint-128k.mp3");
    const std::vector<uint8_t> audio = ReadBytes(clean);
    std::vector<Line> records = ListFrames(clean);
    ASSERT_EQ(records.size(), 41u);

    struct WaveCase {
        const char* what;
        uint16_t flags;
        size_t marks;
        const char* version;
    };
    const WaveCase cases[] = {
        {"MPEG-1 flag", 0x10, 3, "1"},
        {"no MPEG-1 flag", 0x08, 0, "2"},
    };
    // The records place the frames where they lie in the "data" chunk.
    const uint64_t dataBody = 12 + 8 + 40 + 8 + records.size() * 24 + 8;
    for (Line& l : records)
        l.position += dataBody * 8;
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint8_t>> chunks = {Chunk("fmt ", MpegWaveFormat(80, 4, c.flags)),
                                                    Chunk("syn1", Syn1Records(records))};
        chunks.push_back(Chunk("data", audio));
        if (c.marks)
            chunks.push_back(Chunk("mark", MarkRecords(c.marks)));
        const std::string path = dir.File("wave.wav");
        WriteFile(path, Riff("WAVE", chunks));

        const RunResult r = RunCli({"info", path});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto info = ParseInfo(r.out);
        EXPECT_EQ(InfoValue(info, "form"), "riff-wave");
        EXPECT_EQ(InfoValue(info, "frames"), "41");
        // Counted from the frame behind the Info frame: 40 frames of 1152
        // samples at 44.1 kHz, to the table's millisecond.
        EXPECT_NEAR(std::stod(InfoValue(info, "duration_ms")), static_cast<double>(TruncatedMs(40, 1152, 44100)), 1.0);
        EXPECT_EQ(InfoValue(info, "version"), c.version);
        EXPECT_EQ(InfoValue(info, "layer"), "3");
        EXPECT_EQ(InfoValue(info, "mode"), "joint stereo");
        EXPECT_EQ(InfoValue(info, "sample_rate"), "44100");
        EXPECT_EQ(InfoValue(info, "bitrate"), "128");
        EXPECT_EQ(InfoValue(info, "markers"), std::to_string(c.marks));
        EXPECT_EQ(ListFrames(path), records);
    }

    // Records may say anything; varying modes, rates and bit rates show as
    // lists and ranges.
    records[5].mode = 3;
    records[9].mode = 0;
    records[12].mode = 3;
    records[7].sampleRate = 48000;
    records[20].sampleRate = 32000;
    records[3].bitrate = 320;
    records[30].bitrate = 64;
    const std::string mixed = dir.File("mixed.wav");
    WriteFile(mixed, Riff("WAVE", {Chunk("fmt ", MpegWaveFormat(80, 4, 0x10)), Chunk("syn1", Syn1Records(records)),
                                   Chunk("data", audio)}));
    const auto info = ParseInfo(RunCli({"info", mixed}).out);
    EXPECT_EQ(InfoValue(info, "mode"), "joint stereo, mono, stereo");
    EXPECT_EQ(InfoValue(info, "sample_rate"), "32000-48000");
    EXPECT_EQ(InfoValue(info, "bitrate"), "64-320");

    const std::string mpeg = dir.File("form.rmp");
    WriteFile(mpeg, Riff("MPEG", {Chunk("mark", MarkRecords(4)), Chunk("data", audio)}));
    const auto mpegInfo = ParseInfo(RunCli({"info", mpeg}).out);
    EXPECT_EQ(InfoValue(mpegInfo, "form"), "riff-mpeg");
    EXPECT_EQ(InfoValue(mpegInfo, "markers"), "4");
}

struct ExitCase {
    std::string what;
    std::vector<std::string> args;
    int exitCode;
    std::string outHas;   // "" for an empty stdout
    std::string err;      // stderr, exactly when `errExact`, else a part of it
    bool errExact;
};

TEST(Cli, ExitCodesAndMessages)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string empty = dir.File("empty.mp3");
    WriteFile(empty, {});
    const std::string missing = dir.File("no-such-file.mp3");
    const std::string layer2 = FixturePath("mpeg1-l2-44100-stereo-192k.mp2");
    const std::string layer2Mpeg2 = FixturePath("mpeg2-l2-22050-mono-64k.mp2");
    const std::string tag85 = FixturePath("mpeg1-l3-44100-joint-128k-riffwave.wav");
    const std::string good = FixturePath("mpeg1-l3-44100-joint-128k.mp3");
    // A RIFF WAVE file that names Layer II in its format block.
    const std::string waveLayer2 = dir.File("layer2.wav");
    WriteFile(waveLayer2, Riff("WAVE", {Chunk("fmt ", MpegWaveFormat(80, 2, 0x10)),
                                        Chunk("syn1", std::vector<uint8_t>(24 * 3, 1))}));

    const std::vector<ExitCase> cases = {
        {"no arguments", {}, 2, "", "Usage: mirelta-cli", false},
        {"--help", {"--help"}, 0, "Usage: mirelta-cli", "", true},
        {"-h", {"-h"}, 0, "frames", "", true},
        {"--version", {"--version"}, 0, std::string("mirelta-cli ") + MIRELTA_VERSION + "\n", "", true},
        {"info --help", {"info", "--help"}, 0, "Usage: mirelta-cli info FILE", "", true},
        {"frames -h", {"frames", "-h"}, 0, "Usage: mirelta-cli frames FILE", "", true},
        {"help after the file", {"info", good, "--help"}, 0, "Usage: mirelta-cli info", "", true},
        {"unknown command", {"chop", good}, 2, "", "unknown command 'chop'", false},
        {"unknown tool option", {"--verbose"}, 2, "", "unknown option '--verbose'", false},
        {"info without a file", {"info"}, 2, "", "missing FILE", false},
        {"frames without a file", {"frames"}, 2, "", "missing FILE", false},
        {"two files", {"info", good, good}, 2, "", "unexpected argument", false},
        {"unknown command option", {"info", "--fast", good}, 2, "", "unknown option '--fast'", false},
        {"-- ends the options", {"info", "--", good}, 0, "frames: 41", "", true},
        {"missing file", {"info", missing}, 1, "", "mirelta-cli: " + missing + ": No such file or directory\n", true},
        {"a directory", {"frames", MIRELTA_FIXTURE_DIR}, 1, "", "Is a directory", false},
        {"Layer II", {"info", layer2}, 1, "", "mirelta-cli: " + layer2 + kLayer2Reason, true},
        {"MPEG-2 Layer II", {"frames", layer2Mpeg2}, 1, "", "mirelta-cli: " + layer2Mpeg2 + kLayer2Reason, true},
        {"WAVE with tag 85", {"info", tag85}, 1, "", "mirelta-cli: " + tag85 + kWaveReason, true},
        {"WAVE naming Layer II", {"info", waveLayer2}, 1, "", "mirelta-cli: " + waveLayer2 + kWaveReason, true},
        {"empty file", {"frames", empty}, 1, "",
         "mirelta-cli: " + empty + " has a bad format: not an MPEG audio file: no stream of frames was found in it\n", true},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = RunCli(c.args);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        if (c.outHas.empty())
            EXPECT_EQ(r.out, "");
        else
            EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
        if (c.errExact)
            EXPECT_EQ(r.err, c.err);
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// ---- edit and join ------------------------------------------------------------

// The 128k fixture: 41 frames of 1152 samples at 44100 Hz, an Info frame first.
const std::string kClean = FixturePath("mpeg1-l3-44100-joint-128k.mp3");
constexpr uint32_t kCleanFrames = 41;

// What mp3val says about a plain stream: its frame count and any warning
// other than those every output of ours draws today. The Xing/Info frame is
// copied as it was, so its counts go stale after an edit. A frame written
// one bit rate step higher, to make room for data a cut took from the
// reservoir, makes a CBR stream VBR: that warning is expected when the
// caller found the bit rates to vary.
struct Mp3valReport {
    bool ran = false;
    std::optional<uint64_t> frames;
    std::vector<std::string> unexpected;
};

Mp3valReport RunMp3val(const std::string& path, bool bitratesVary)
{
    Mp3valReport report;
    const RunResult r = RunProgram("mp3val", {path});
    if (!r.started)
        return report;
    report.ran = true;
    static const char* const kExpected[] = {
        "No supported tags in the file",
    };
    for (const std::string& line : SplitLines(r.out)) {
        if (line.starts_with("WARNING") || line.starts_with("ERROR")) {
            bool expected = bitratesVary && line.find("VBR detected, but no VBR header is present") != std::string::npos;
            for (const char* e : kExpected)
                expected = expected || line.find(e) != std::string::npos;
            if (!expected)
                report.unexpected.push_back(line);
        } else if (line.starts_with("INFO")) {
            const size_t at = line.find(" MPEG frames");
            const size_t begin = at == std::string::npos ? at : line.rfind(' ', at - 1);
            if (begin != std::string::npos)
                report.frames = std::stoull(line.substr(begin + 1, at - begin - 1));
        }
    }
    return report;
}

bool HaveMp3val()
{
    static const bool have = RunProgram("mp3val", {"-v"}).started;
    return have;
}

// The `info` of a file that must load.
std::vector<std::pair<std::string, std::string>> Info(const std::string& path)
{
    const RunResult r = RunCli({"info", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return ParseInfo(r.out);
}

// Frames of a plain stream written here: counted by `info`, by a walk over
// the headers decoded here (they must follow one another from byte 0 to the
// end), and by mp3val, which must draw no warning beyond the expected ones.
void ExpectFrames(const std::string& path, uint64_t frames)
{
    EXPECT_EQ(InfoValue(Info(path), "frames"), std::to_string(frames));
    const std::vector<uint8_t> bytes = ReadBytes(path);
    // Tags carried over from the source: ID3v2 in front, ID3v1 at the end.
    size_t at = 0, end = bytes.size();
    if (bytes.size() >= 10 && std::memcmp(bytes.data(), "ID3", 3) == 0)
        at = 10 + (size_t{bytes[6]} << 21 | size_t{bytes[7]} << 14 | size_t{bytes[8]} << 7 | bytes[9]);
    if (end >= at + 128 && std::memcmp(bytes.data() + end - 128, "TAG", 3) == 0)
        end -= 128;
    uint64_t walked = 0;
    std::vector<uint32_t> bitrates;
    for (std::optional<Header> h; at < end && (h = DecodeLayer3Header(bytes, at)); at += h->bytes, ++walked)
        if (std::find(bitrates.begin(), bitrates.end(), h->bitrate) == bitrates.end())
            bitrates.push_back(h->bitrate);
    EXPECT_EQ(walked, frames) << "frames found by walking the headers";
    EXPECT_EQ(at, end) << "the walk ends before the frames do";
    if (!HaveMp3val())
        return;
    const Mp3valReport check = RunMp3val(path, bitrates.size() > 1);
    ASSERT_TRUE(check.frames) << "mp3val gave no frame count";
    EXPECT_EQ(*check.frames, frames);
    for (const std::string& w : check.unexpected)
        ADD_FAILURE() << "mp3val: " << w;
}

void WriteCopies(const std::string& path, const std::string& source, uint32_t copies)
{
    const std::vector<uint8_t> one = ReadBytes(source);
    std::vector<uint8_t> all;
    all.reserve(one.size() * copies);
    for (uint32_t i = 0; i < copies; ++i)
        all.insert(all.end(), one.begin(), one.end());
    WriteFile(path, all);
}

// Runs mirelta-cli with `args` and "-o OUT"; success prints nothing.
void ExpectSilentSuccess(std::vector<std::string> args, const std::string& out)
{
    args.push_back("-o");
    args.push_back(out);
    const RunResult r = RunCli(args);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

struct EditCase {
    std::string what;
    std::vector<std::string> args;   // the command and its arguments, without -o OUT
    uint64_t frames;
    uint32_t silenced = 0;           // frames whose data the source lacks: a warning and status 3
};

// Frame counts of edited and joined files, as `info` reads them back and as
// mp3val counts them.
TEST(Cli, EditAndJoinWriteTheFramesAsked)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string vbr = FixturePath("mpeg1-l3-44100-joint-vbr.mp3");                  // 33 frames
    const std::string crc = FixturePath("mpeg1-l3-44100-joint-128k-crc.mp3");             // 41
    const std::string tagged = FixturePath("mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3");  // 41
    const std::string garbage = FixturePath("mpeg1-l3-44100-joint-128k-garbage.mp3");     // 40 loaded
    const std::string mpeg2 = FixturePath("mpeg2-l3-22050-joint-64k.mp3");                // 42
    const std::string mpeg25 = FixturePath("mpeg25-l3-8000-mono-8k.mp3");                 // 37
    // Times in the 128k file count from frame 1, behind the Info frame:
    // frame n plays from (n - 1) x 26.12 ms on, so 0.1 s is in frame 4,
    // 0.5 s in frame 20, 0.65 s in frame 25.
    // Where the first frame written is not a header frame but its file had
    // one, the output gets a new header frame: one frame more.
    const std::vector<EditCase> cases = {
        {"no operation", {"edit", kClean}, 41},
        {"erase", {"edit", kClean, "--erase", "5-9"}, 36},
        {"erase the Info frame", {"edit", kClean, "--erase", "0-0"}, 41},
        {"erase to the end", {"edit", kClean, "--erase", "30-40"}, 30},
        {"erase by time", {"edit", kClean, "--erase", "0.5s-0:00.650"}, 35},
        {"keep", {"edit", kClean, "--keep", "10-19"}, 11},
        {"keep the last frames", {"edit", kClean, "--keep", "31-40"}, 11},
        {"the second erase counts in the shorter document",
         {"edit", kClean, "--erase", "0-9", "--erase", "25-30"}, 26},
        {"paste a whole file", {"edit", kClean, "--paste", crc + "@20"}, 82},
        {"paste part of a file in front", {"edit", kClean, "--paste", kClean + ":1-10@0"}, 52},
        {"paste behind the last frame", {"edit", kClean, "--paste", kClean + ":1-40@41"}, 81},
        {"paste a range of times", {"edit", kClean, "--paste", kClean + ":0:00.100-0.5s@41"}, 58},
        {"paste from behind a tag", {"edit", kClean, "--paste", tagged + "@0"}, 82},
        {"fades and levels keep every frame",
         {"edit", kClean, "--fade-in", "0-20", "--fade-out", "20-40", "--auto-fade", "5-35", "--level-down", "0-9",
          "--level-up", "0-4", "--clear-fade", "30-40", "--curve", "3", "--depth", "50", "--fade-in", "1-9"},
         41},
        {"markers dropped by --force", {"edit", kClean, "--marker", "3", "--force"}, 41},
        {"MPEG-2", {"edit", mpeg2, "--keep", "2-31", "--erase", "10-14"}, 26},
        {"MPEG-2.5", {"edit", mpeg25, "--paste", mpeg25 + ":0-9@37"}, 47},
        {"join two", {"join", kClean, kClean}, 82},
        {"join three, VBR between", {"join", kClean, vbr, kClean}, 115},
        // The garbage file's first frame takes its main data from the
        // garbage in front of it: no data for it in the source.
        {"join files with a tag and with garbage", {"join", tagged, garbage}, 81, 1},
        {"join MPEG-2", {"join", mpeg2, mpeg2, mpeg2}, 126},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const EditCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string out = dir.File("out-" + std::to_string(i) + ".mp3");
        if (c.silenced == 0) {
            ExpectSilentSuccess(c.args, out);
        } else {
            std::vector<std::string> args = c.args;
            args.insert(args.end(), {"-o", out});
            const RunResult r = RunCli(args);
            EXPECT_EQ(r.exitCode, 3);
            EXPECT_EQ(r.err, "mirelta-cli join: warning: " + out + ": " + std::to_string(c.silenced) + " of " +
                                 std::to_string(c.frames) + (c.silenced == 1 ? " frames was" : " frames were") +
                                 " written silent: their data was not in the source\n");
        }
        ExpectFrames(out, c.frames);
    }

    // An edit in place: the output replaces its own source only when it is
    // complete, and the source stays readable until then.
    const std::string inPlace = dir.File("in-place.mp3");
    WriteCopies(inPlace, kClean, 1);
    ExpectSilentSuccess({"edit", inPlace, "--erase", "0-9", "--force"}, inPlace);
    ExpectFrames(inPlace, 31 + 1);  // a new header frame in front
}

struct TimeCase {
    enum Kind { Time, Frame, Invalid };
    std::string position;
    Kind kind;
    uint64_t value;   // milliseconds or a frame index
};

// A time names the frame that plays at that moment. The expected index is
// worked out here from the frames' duration alone: frame n plays from
// n x samples / rate seconds on. Each position is checked by erasing the
// frames up to it.
TEST(Cli, TimesNameTheFramePlayingThen)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct FileCase {
        std::string what;
        std::string source;
        uint32_t copies;
        uint32_t framesPerCopy;
        uint64_t samples, rate;
        std::vector<TimeCase> times;
    };
    const std::vector<FileCase> files = {
        // 4,100 frames of 26.12 ms, 107 s.
        {"44100 Hz",
         kClean,
         100,
         41,
         1152,
         44100,
         {{"83.5s", TimeCase::Time, 83500},
          {"1:23.456", TimeCase::Time, 83456},
          {"1:00", TimeCase::Time, 60000},
          {"0:00.500", TimeCase::Time, 500},
          {"0s", TimeCase::Time, 0},
          {"1200", TimeCase::Frame, 1200},
          {"1:23.4567", TimeCase::Time, 83456},   // past milliseconds: cut
          {"83.5", TimeCase::Invalid, 0},
          {"1:7", TimeCase::Invalid, 0}}},
        // 51,800 frames of exactly 72 ms, 62 minutes: times just before and
        // at a frame's start, and an hour's worth of them.
        {"8000 Hz",
         FixturePath("mpeg25-l3-8000-mono-8k.mp3"),
         1400,
         37,
         576,
         8000,
         {{"1:02:03.004", TimeCase::Time, 3723004},
          {"1:00:00", TimeCase::Time, 3600000},
          {"0.072s", TimeCase::Time, 72},
          {"0.0719s", TimeCase::Time, 71},
          {"0:00.143", TimeCase::Time, 143},
          {"0:00.144", TimeCase::Time, 144},
          {"51000", TimeCase::Frame, 51000},
          {"1:00:00.000s", TimeCase::Invalid, 0},
          {"1:02:09.600", TimeCase::Invalid, 0}}},   // the end
    };
    for (const FileCase& f : files) {
        SCOPED_TRACE(f.what);
        const std::string path = dir.File("long.mp3");
        WriteCopies(path, f.source, f.copies);
        const uint64_t frames = uint64_t{f.copies} * f.framesPerCopy;
        // Times count from the frame behind a leading header frame.
        const uint64_t lead = StartsWithHeaderFrame(ReadBytes(f.source)) ? 1 : 0;
        const uint64_t unit = f.samples * 1000;   // audio frame n starts at n * unit / rate ms
        for (const TimeCase& t : f.times) {
            SCOPED_TRACE(t.position);
            const std::string out = dir.File("out.mp3");
            const RunResult r = RunCli({"edit", path, "--erase", "0-" + t.position, "-o", out, "--force"});
            if (t.kind == TimeCase::Invalid) {
                EXPECT_EQ(r.exitCode, 2) << r.err;
                EXPECT_NE(r.err.find("--erase 0-" + t.position + ": "), std::string::npos) << r.err;
                continue;
            }
            ASSERT_EQ(r.exitCode, 0) << r.err;
            uint64_t index = t.value;
            if (t.kind == TimeCase::Time) {
                index = lead + t.value * f.rate / unit;
                // The document keeps whole milliseconds, so a time less than
                // two of them from where a frame starts is asked only where
                // frames last whole milliseconds.
                const bool exact = unit % f.rate == 0;
                ASSERT_TRUE(exact || t.value == 0 ||
                            (t.value * f.rate - (index - lead) * unit >= 2 * f.rate &&
                             (index - lead + 1) * unit - t.value * f.rate >= 2 * f.rate))
                    << "the table's time lies too close to a frame boundary";
            }
            // Frames 0..index are gone; the output may begin with a header
            // frame of its own (the source had one, or the stream varies).
            // Frame index + 1 may be the Info frame of a copy: it is then
            // the output's header frame, and none is added.
            const bool own = lead && (index + 1) % f.framesPerCopy == 0;
            const bool added = StartsWithHeaderFrame(ReadBytes(out)) && !own;
            EXPECT_EQ(InfoValue(Info(out), "frames"), std::to_string(frames - index - 1 + (added ? 1 : 0)));
        }
    }
}

std::vector<uint8_t> ApeTag(const std::string& title, const std::string& artist);
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts);

// A lone --keep reads the frames up to its range's end and the tags at the
// file's end only; the file it writes is the one a full load writes (an
// operation more, which leaves the frames alone, makes the load a full one),
// for ranges at the start, in the middle and at the end, and for files with
// an ID3v2 tag in front and ID3v1 behind, or APEv2 and ID3v1 behind.
TEST(Cli, KeepReadingTheFrontWritesWhatAFullLoadWrites)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string tagged = FixturePath("mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3");
    const std::string vbr = FixturePath("mpeg1-l3-44100-joint-vbr.mp3");
    const std::string longer = dir.File("longer.mp3");
    const std::string apeTagged = dir.File("ape-id3v1.mp3");
    {
        const std::vector<uint8_t> one = ReadBytes(tagged);
        std::ofstream out(longer, std::ios::binary);
        for (int k = 0; k < 300; ++k)   // 5 MB, a tag pair between each copy
            out.write(reinterpret_cast<const char*>(one.data()), static_cast<std::streamsize>(one.size()));
        // The clean frames, then an APEv2 tag and the fixture's ID3v1 tag.
        const std::vector<uint8_t> id3v1(one.end() - 128, one.end());
        WriteFile(apeTagged, Join({ReadBytes(kClean), ApeTag("Kept", "Someone"), id3v1}));
    }
    struct KeepCase {
        std::string file;
        std::string range;
    };
    const KeepCase cases[] = {
        {kClean, "3-20"},         {kClean, "0-40"},        {kClean, "0.2s-0.6s"}, {kClean, "5-0.5s"},
        {tagged, "10-30"},        {vbr, "0.1s-0.4s"},      {longer, "1000-5000"}, {longer, "0:30-1:40"},
        {longer, "0:00-0:00.5"},  {kClean, "3-41"},        {kClean, "0.5s-9s"},   {longer, "2000-1000"},
        {apeTagged, "0-9"},       {apeTagged, "12-25"},    {apeTagged, "30-40"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const KeepCase& c = cases[i];
        SCOPED_TRACE(c.file + " --keep " + c.range);
        const std::string front = dir.File("front-" + std::to_string(i) + ".mp3");
        const std::string whole = dir.File("whole-" + std::to_string(i) + ".mp3");
        const RunResult a = RunCli({"edit", c.file, "--keep", c.range, "-o", front, "-v"});
        const RunResult b = RunCli({"edit", c.file, "--keep", c.range, "--curve", "1", "-o", whole, "-v"});
        ASSERT_TRUE(a.started && b.started);
        EXPECT_EQ(a.exitCode, b.exitCode);
        EXPECT_EQ(a.err, b.err);
        if (a.exitCode != 0)
            continue;
        EXPECT_EQ(a.out.substr(a.out.find(':')), b.out.substr(b.out.find(':')));
        EXPECT_TRUE(ReadBytes(front) == ReadBytes(whole)) << "differs from the file a full load writes";
    }
}

// Undoing edits gives back the document as it was: the same file is
// written, and with no edit left, one that decodes as the source does.
TEST(Cli, UndoTakesBackErasingAndPasting)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    struct UndoCase {
        std::string what;
        std::vector<std::string> ops;
        std::vector<std::string> sameAs;   // operations that write the same file
        uint64_t frames;
    };
    const std::vector<UndoCase> cases = {
        {"erase", {"--erase", "5-9", "--undo"}, {}, 41},
        {"the last of two erases", {"--erase", "5-9", "--erase", "0-0", "--undo"}, {"--erase", "5-9"}, 36},
        {"both of two erases", {"--erase", "5-9", "--erase", "0-0", "--undo", "--undo"}, {}, 41},
        {"paste", {"--paste", kClean + ":3-7@20", "--undo"}, {}, 41},
        {"keep from the first frame", {"--keep", "0-9", "--undo"}, {}, 41},
        {"a keep cutting both ends is two steps", {"--keep", "10-19", "--undo"}, {"--erase", "20-40"}, 20},
        {"erase after an undo", {"--erase", "0-9", "--undo", "--erase", "30-40"}, {"--keep", "0-29"}, 30},
        {"a fade", {"--erase", "5-9", "--fade-in", "0-20", "--undo"}, {"--erase", "5-9"}, 36},
        {"a level step and an erase", {"--level-down", "0-9", "--erase", "3-4", "--undo", "--undo"}, {}, 41},
    };
    const std::string plain = dir.File("plain.mp3");
    ExpectSilentSuccess({"edit", kClean}, plain);
    for (size_t i = 0; i < cases.size(); ++i) {
        const UndoCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string out = dir.File("undo-" + std::to_string(i) + ".mp3");
        const std::string same = dir.File("same-" + std::to_string(i) + ".mp3");
        std::vector<std::string> args = {"edit", kClean};
        args.insert(args.end(), c.ops.begin(), c.ops.end());
        ExpectSilentSuccess(args, out);
        args = {"edit", kClean};
        args.insert(args.end(), c.sameAs.begin(), c.sameAs.end());
        ExpectSilentSuccess(args, same);
        ExpectFrames(out, c.frames);
        EXPECT_TRUE(ReadBytes(out) == ReadBytes(same)) << "differs from the file written without the undone edits";
    }

    // Saving unedited frames rewrites only bits a decoder never reads.
    if (!RunProgram("mpg123", {"--version"}).started)
        GTEST_SKIP() << "mpg123 is not installed";
    const RunResult source = RunProgram("mpg123", {"-q", "-s", kClean});
    const RunResult written = RunProgram("mpg123", {"-q", "-s", plain});
    ASSERT_EQ(source.exitCode, 0);
    ASSERT_EQ(written.exitCode, 0);
    ASSERT_GT(source.out.size(), 100000u);
    EXPECT_TRUE(source.out == written.out) << "the unedited file decodes differently";
}

// ---- levels read from the bits: an MPEG-1 Layer III side information -------

// part2_3_length and global_gain of each granule and channel of the frame at
// byte `at`, read here from the side information.
struct GranuleGain {
    uint32_t part23;
    uint32_t gain;
};

std::vector<GranuleGain> GranuleGains(const std::vector<uint8_t>& file, size_t at)
{
    size_t bit = at * 8;
    auto read = [&](unsigned n) {
        uint32_t v = 0;
        for (unsigned i = 0; i < n; ++i, ++bit)
            v = v << 1 | ((file.at(bit / 8) >> (7 - bit % 8)) & 1);
        return v;
    };
    read(15);
    const bool crc = read(1) == 0;
    read(8);
    const bool mono = ((read(8) >> 6) & 3) == 3;
    if (crc)
        read(16);
    const unsigned channels = mono ? 1 : 2;
    read(9);                            // main_data_begin
    read(mono ? 5 : 3);                 // private bits
    read(4 * channels);                 // scfsi
    std::vector<GranuleGain> granules;
    for (unsigned gr = 0; gr < 2; ++gr)
        for (unsigned ch = 0; ch < channels; ++ch) {
            const uint32_t part23 = read(12);
            read(9);                    // big_values
            granules.push_back({part23, read(8)});
            read(4 + 1 + 22 + 3);       // scalefac_compress ... count1table_select
        }
    return granules;
}

// The largest global_gain of the granules with data (part2_3_length > 0) of
// the frame at byte `at`, 0 when none has data; the level a fade sets is
// what a saved frame must carry.
uint32_t MaxGlobalGain(const std::vector<uint8_t>& file, size_t at)
{
    uint32_t level = 0;
    for (const GranuleGain& g : GranuleGains(file, at))
        if (g.part23 > 0)
            level = std::max(level, g.gain);
    return level;
}

// Byte offsets of the frames of a plain MPEG-1 stream whose frames follow
// one another from byte 0.
std::vector<size_t> FrameOffsets(const std::vector<uint8_t>& file)
{
    std::vector<size_t> offsets;
    for (size_t at = 0; at < file.size();) {
        const auto h = DecodeLayer3Header(file, at);
        if (!h)
            break;
        offsets.push_back(at);
        at += h->bytes;
    }
    return offsets;
}

// The level of every frame of a plain MPEG-1 stream whose frames follow one
// another from byte 0.
std::vector<uint32_t> LevelsOf(const std::vector<uint8_t>& file)
{
    std::vector<uint32_t> levels;
    for (const size_t at : FrameOffsets(file))
        levels.push_back(MaxGlobalGain(file, at));
    return levels;
}

// Fades and level steps set each frame's level to its source level times a
// gain; the gains are worked out here from the curves and the settings.
TEST(Cli, FadesSetTheLevelsFramesAreWrittenWith)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::vector<uint32_t> source = LevelsOf(ReadBytes(kClean));
    ASSERT_EQ(source.size(), kCleanFrames);
    const std::vector<Line> listed = ListFrames(kClean);
    ASSERT_EQ(listed.size(), kCleanFrames);
    for (size_t i = 0; i < listed.size(); ++i)
        ASSERT_EQ(listed[i].level, source[i]) << "the listing's level column, frame " << i;

    auto pow5 = [](double x) { return x * x * x * x * x; };
    struct FadeCase {
        std::string what;
        std::vector<std::string> ops;
        std::function<double(uint32_t)> gain;
    };
    const std::vector<FadeCase> cases = {
        {"linear fade-in", {"--depth", "100", "--fade-in", "0-40"}, [](uint32_t i) { return i / 40.0; }},
        {"fade-out on curve 4", {"--depth", "100", "--curve", "4", "--fade-out", "0-40"},
         [&](uint32_t i) { return 1 - pow5(i / 40.0); }},
        {"fade-in over a part on curve 2", {"--depth", "100", "--curve", "2", "--fade-in", "10-30"},
         [&](uint32_t i) { return i < 10 || i > 30 ? 1.0 : 1 - pow5(1 - (i - 10) / 20.0); }},
        // By time: 0 s is frame 1, the first behind the Info frame; 1.040 s
        // lies in frame 40, the last (40 frames of 26.12 ms play 1.045 s).
        {"fade-out on curve 3 by time", {"--depth", "100", "--curve", "3", "--fade-out", "0s-0:01.040"},
         [](uint32_t i) {
             const double x = i < 1 ? 0.0 : (i - 1) / 39.0;
             return i < 1 ? 1.0 : 1 - (1 - (1 - x) * (1 - x) * (1 - x));
         }},
        {"the default depth", {"--fade-in", "0-40"}, [](uint32_t i) { return 1 - 0.02 * (1 - i / 40.0); }},
        {"a fade on a fade", {"--depth", "50", "--fade-in", "0-40", "--fade-in", "0-40"},
         [](uint32_t i) { return i / 40.0; }},
        {"level steps", {"--depth", "25", "--level-down", "0-40", "--level-down", "0-19", "--level-up", "10-19"},
         [](uint32_t i) { return i < 10 ? 0.5 : 0.75; }},
        {"auto fade with its leads",
         {"--depth", "100", "--lead-in", "10", "--lead-out", "5", "--auto-fade", "0-40"},
         [](uint32_t i) { return i <= 10 ? i / 10.0 : i < 35 ? 1.0 : 1 - (i - 35) / 5.0; }},
        {"clear fade", {"--depth", "100", "--fade-in", "0-40", "--clear-fade", "20-40"},
         [](uint32_t i) { return i < 20 ? i / 40.0 : 1.0; }},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        const FadeCase& c = cases[n];
        SCOPED_TRACE(c.what);
        const std::string out = dir.File("fade-" + std::to_string(n) + ".mp3");
        std::vector<std::string> args = {"edit", kClean};
        args.insert(args.end(), c.ops.begin(), c.ops.end());
        ExpectSilentSuccess(args, out);
        const std::vector<uint32_t> levels = LevelsOf(ReadBytes(out));
        ASSERT_EQ(levels.size(), kCleanFrames);
        // The document works in single precision: allow one step either way.
        for (uint32_t i = 0; i < kCleanFrames; ++i) {
            const double expected = std::floor(source[i] * c.gain(i));
            EXPECT_NEAR(levels[i], expected, 1.0) << "frame " << i << ", source level " << source[i];
        }
        ExpectFrames(out, kCleanFrames);
    }
}

// A 16-bit stereo PCM WAVE file of equal channels.
void WriteStereoWave(const std::string& path, const std::vector<int16_t>& samples, uint32_t rate)
{
    std::vector<uint8_t> b;
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 4);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + dataBytes, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(1, 2), put(2, 2), put(rate, 4), put(rate * 4, 4), put(4, 2), put(16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(dataBytes, 4);
    for (const int16_t v : samples)
        put(static_cast<uint16_t>(v), 2), put(static_cast<uint16_t>(v), 2);
    WriteFile(path, b);
}

// Encoders write global_gain 210 into granules that carry no data: every
// granule of digital silence, and the side channel of joint-stereo frames
// whose channels are equal. Those granules decode to nothing, so a frame's
// level counts only the granules with data: silence is level 0, and a tone
// 24 dB quieter has a lower level, where the gains of the empty granules
// would make every frame 210. A fade over such frames saves the levels the
// document shows, and leaves frames of level 0 as they were.
TEST(Cli, LevelsCountOnlyGranulesThatCarryData)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    constexpr uint32_t kRate = 44100;
    std::vector<int16_t> pcm;
    auto tone = [&](double amplitude) {
        for (uint32_t i = 0; i < kRate; ++i)
            pcm.push_back(static_cast<int16_t>(amplitude * 32767 * std::sin(2 * M_PI * 440 * i / kRate)));
    };
    tone(0.5);
    pcm.insert(pcm.end(), kRate, 0);
    tone(0.5 / 16);
    const std::string wave = dir.File("tone-silence-tone.wav");
    const std::string source = dir.File("tone-silence-tone.mp3");
    WriteStereoWave(wave, pcm, kRate);
    const RunResult lame = RunProgram("lame", {"--quiet", "-t", "-m", "j", "-b", "128", wave, source});
    ASSERT_TRUE(lame.started) << "lame is not installed";
    ASSERT_EQ(lame.exitCode, 0) << lame.err;

    const std::vector<uint8_t> bytes = ReadBytes(source);
    const std::vector<size_t> offsets = FrameOffsets(bytes);
    const std::vector<uint32_t> levels = LevelsOf(bytes);
    ASSERT_GT(levels.size(), 100u);
    const auto frames = static_cast<uint32_t>(levels.size());
    // The fixture has what the fault needs: empty granules at 210 in every
    // frame, so that the largest of all gains is 210 throughout.
    for (const size_t at : offsets) {
        uint32_t empty210 = 0;
        for (const GranuleGain& g : GranuleGains(bytes, at))
            empty210 += g.part23 == 0 && g.gain == 210;
        ASSERT_GE(empty210, 2u) << "frame at byte " << at;
    }

    const std::vector<Line> listed = ListFrames(source);
    ASSERT_EQ(listed.size(), frames);
    for (uint32_t i = 0; i < frames; ++i)
        ASSERT_EQ(listed[i].level, levels[i]) << "the listing's level column, frame " << i;
    // About 38 frames a second; lame's delay is under two frames. The middle
    // of each second.
    auto middle = [&](uint32_t second) {
        std::vector<uint32_t> part;
        for (uint32_t i = second * 38 + 10; i < second * 38 + 28; ++i)
            part.push_back(listed[i].level);
        return part;
    };
    const std::vector<uint32_t> loud = middle(0), silent = middle(1), quiet = middle(2);
    EXPECT_EQ(silent, std::vector<uint32_t>(silent.size(), 0)) << "digital silence has level 0";
    const uint32_t loudest = *std::max_element(loud.begin(), loud.end());
    const uint32_t quietest = *std::min_element(loud.begin(), loud.end());
    EXPECT_LT(loudest, 200u) << "the empty side channel's 210 does not count";
    EXPECT_GT(quietest, 0u);
    // 24 dB at 1.5 dB a step; the encoder takes some of it back in precision.
    EXPECT_GE(static_cast<int>(quietest) - static_cast<int>(*std::max_element(quiet.begin(), quiet.end())), 8);

    const std::string faded = dir.File("faded.mp3");
    ExpectSilentSuccess({"edit", source, "--depth", "100", "--fade-out", "0-" + std::to_string(frames - 1)}, faded);
    const std::vector<uint8_t> out = ReadBytes(faded);
    const std::vector<size_t> outOffsets = FrameOffsets(out);
    const std::vector<uint32_t> outLevels = LevelsOf(out);
    ASSERT_EQ(outLevels.size(), frames);
    const std::vector<Line> reread = ListFrames(faded);
    ASSERT_EQ(reread.size(), frames);
    uint32_t rewritten = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i) + ", source level " + std::to_string(levels[i]));
        const double expected = std::floor(levels[i] * (1 - static_cast<double>(i) / (frames - 1)));
        EXPECT_NEAR(outLevels[i], expected, 1.0);
        EXPECT_EQ(reread[i].level, outLevels[i]) << "the saved file lists what was saved";
        const std::vector<GranuleGain> before = GranuleGains(bytes, offsets[i]), after = GranuleGains(out, outOffsets[i]);
        ASSERT_EQ(before.size(), after.size());
        for (size_t k = 0; k < before.size(); ++k) {
            EXPECT_EQ(after[k].part23, before[k].part23);
            if (before[k].part23 == 0) {
                EXPECT_EQ(after[k].gain, before[k].gain) << "granule " << k << " has no data: its gain stays";
            }
        }
        // A frame of level 0 is never rewritten: all its gains stay (above).
        if (levels[i] == 0) {
            EXPECT_EQ(outLevels[i], 0u);
        }
        rewritten += outLevels[i] != levels[i];
    }
    EXPECT_GT(rewritten, frames / 2);
    ExpectFrames(faded, frames);
}

// Behind a cut the saved stream's layout meets the source's again at once:
// the frame whose data the cut left short of room is written one bit rate
// step higher (the file's header frame says that the rate varies; a run
// shorter than some ten seconds is not worth it), and the frames behind it
// are copied as blocks. A long edit of a file whose
// encoder keeps its reservoir full copies nearly all of its frames; -v
// counts them.
TEST(Cli, FramesBehindCutsAreBlockCopied)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    // A minute of noise under a slow sweep: lame spends every bit of its
    // 128 kbit/s and keeps the reservoir near its limit.
    constexpr uint32_t kRate = 44100;
    std::vector<int16_t> pcm(60 * kRate);
    uint32_t noise = 12345;
    for (size_t i = 0; i < pcm.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double t = static_cast<double>(i) / kRate;
        const double sweep = std::sin(2 * M_PI * (200 + 20 * t) * t);
        pcm[i] = static_cast<int16_t>(8000 * sweep + static_cast<int32_t>(noise >> 16) / 4 - 8192);
    }
    const std::string wave = dir.File("noise.wav"), source = dir.File("noise.mp3");
    WriteStereoWave(wave, pcm, kRate);
    const RunResult lame = RunProgram("lame", {"--quiet", "-b", "128", wave, source});
    ASSERT_TRUE(lame.started) << "lame is not installed";
    ASSERT_EQ(lame.exitCode, 0) << lame.err;
    const auto frames = static_cast<uint32_t>(std::stoul(InfoValue(Info(source), "frames")));
    ASSERT_GT(frames, 2290u);

    // Four cuts of five frames, listed from the end: runs of some 500
    // frames, long enough for a frame to be stepped up for them.
    std::vector<std::string> args = {"edit", source};
    constexpr uint32_t kCuts = 4, kCut = 5;
    for (uint32_t k = kCuts; k-- > 0;) {
        const uint32_t at = 100 + k * (frames - 200) / kCuts;
        args.insert(args.end(), {"--erase", std::to_string(at) + "-" + std::to_string(at + kCut - 1)});
    }
    const std::string out = dir.File("cut.mp3");
    args.insert(args.end(), {"-o", out, "-v"});
    const RunResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    unsigned written = 0, stepped = 0, silenced = 0, copied = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str() + out.size(), ": %u frames written, %u stepped up, %u silenced, %u block-copied",
                          &written, &stepped, &silenced, &copied),
              4)
        << r.out;
    EXPECT_EQ(written, frames - kCuts * kCut);
    EXPECT_EQ(silenced, 0u);
    EXPECT_LE(stepped, kCuts) << "at most the frame behind each cut";
    EXPECT_GE(copied * 100, written * 90) << copied << " of " << written << " frames block-copied";
    ExpectFrames(out, written);
}

// ---- RIFF output --------------------------------------------------------------


// The body of the first chunk `id` of a RIFF file and where it starts.
std::optional<std::pair<size_t, std::vector<uint8_t>>> RiffChunk(const std::vector<uint8_t>& file,
                                                                 const std::string& id)
{
    auto le32 = [&](size_t at) {
        return uint32_t{file[at]} | uint32_t{file[at + 1]} << 8 | uint32_t{file[at + 2]} << 16 |
               uint32_t{file[at + 3]} << 24;
    };
    for (size_t at = 12; at + 8 <= file.size();) {
        const uint32_t size = le32(at + 4);
        if (at + 8 + size > file.size())
            break;
        if (std::string(file.begin() + at, file.begin() + at + 4) == id)
            return std::pair{at + 8, std::vector<uint8_t>(file.begin() + at + 8, file.begin() + at + 8 + size)};
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

struct Marker {
    uint32_t position;
    int16_t type;
    int16_t number;
    std::string name;
    bool operator==(const Marker&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Marker& m)
{
    return out << "{" << m.position << ", " << m.type << ", " << m.number << ", \"" << m.name << "\"}";
}

// The "mark" chunk: 108-byte records, position, type, number, then the name
// in 100 bytes, zero-terminated.
std::vector<Marker> MarkersOf(const std::vector<uint8_t>& file)
{
    std::vector<Marker> markers;
    const auto chunk = RiffChunk(file, "mark");
    if (!chunk)
        return markers;
    const std::vector<uint8_t>& b = chunk->second;
    EXPECT_EQ(b.size() % 108, 0u);
    for (size_t at = 0; at + 108 <= b.size(); at += 108) {
        Marker m;
        m.position = uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
                     uint32_t{b[at + 3]} << 24;
        m.type = static_cast<int16_t>(b[at + 4] | b[at + 5] << 8);
        m.number = static_cast<int16_t>(b[at + 6] | b[at + 7] << 8);
        const char* name = reinterpret_cast<const char*>(&b[at + 8]);
        m.name.assign(name, strnlen(name, 100));
        markers.push_back(m);
    }
    return markers;
}

// Every listed frame of a RIFF file lies in its "data" chunk, one after the
// other from the chunk's start to its end.
void ExpectFramesFillTheDataChunk(const std::string& path, uint64_t frames)
{
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const auto data = RiffChunk(bytes, "data");
    ASSERT_TRUE(data);
    const std::vector<Line> lines = ListFrames(path);
    ASSERT_EQ(lines.size(), frames);
    uint64_t expected = data->first * 8;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        ASSERT_EQ(lines[i].position, expected);
        const auto h = DecodeLayer3Header(bytes, expected / 8);
        ASSERT_TRUE(h) << "no Layer III header at byte " << expected / 8;
        EXPECT_EQ(lines[i].sampleRate, h->sampleRate);
        EXPECT_EQ(lines[i].bitrate, h->bitrate);
        EXPECT_EQ(lines[i].timeMs, TruncatedMs(i + 1, h->samples, h->sampleRate));
        EXPECT_EQ(lines[i].level, MaxGlobalGain(bytes, expected / 8));
        expected += uint64_t{h->bytes} * 8;
    }
    // The chunk's length is rounded up to a multiple of four with zeros.
    const uint64_t end = (data->first + data->second.size()) * 8;
    EXPECT_LE(expected, end);
    EXPECT_LT(end - expected, 32u);
    for (uint64_t at = expected / 8; at * 8 < end; ++at)
        EXPECT_EQ(bytes[at], 0) << "byte " << at << " behind the last frame";
}

// Programs without a frame index take the duration of a "WAVE" file from
// its data's length and the average byte rate: for a VBR stream that is the
// whole stream's rate, not the first frame's (ffprobe reads it so).
TEST(Cli, RiffOutputOfVbrGivesItsAverageByteRate)
{
    if (!RunProgram("ffprobe", {"-version"}).started)
        GTEST_SKIP() << "ffprobe is not installed";
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string source = FixturePath("mpeg1-l3-44100-joint-vbr.mp3");
    const std::string riff = dir.File("vbr.wav");
    ExpectSilentSuccess({"edit", source, "--riff"}, riff);
    auto duration = [](const std::string& path) {
        const RunResult r =
            RunProgram("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", path});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return std::atof(r.out.c_str());
    };
    const std::vector<Line> frames = ListFrames(riff);
    ASSERT_FALSE(frames.empty());
    // The frames' own time, Info frame included (it lies in the data chunk;
    // the listing gives it no playing time).
    ASSERT_EQ(frames[0].timeMs, 0u);
    const double seconds = frames.back().timeMs / 1000.0 + 1152.0 / 44100;
    EXPECT_NEAR(duration(riff), seconds, 0.03);
    EXPECT_NEAR(duration(riff), duration(source), 0.03 + 1152.0 / 44100);
    const std::vector<uint8_t> bytes = ReadBytes(riff);
    const auto format = RiffChunk(bytes, "fmt ");
    const auto data = RiffChunk(bytes, "data");
    ASSERT_TRUE(format && data);
    const std::vector<uint8_t>& f = format->second;
    const uint32_t rate = uint32_t{f[8]} | uint32_t{f[9]} << 8 | uint32_t{f[10]} << 16 | uint32_t{f[11]} << 24;
    EXPECT_NEAR(rate, data->second.size() / seconds, data->second.size() / seconds / 100);
}

// Markers travel with their frames and reach a RIFF file; the file read
// back lists its frames where they now are, and keeps the markers through
// another edit. A plain stream drops them only when told to.
TEST(Cli, RiffOutputKeepsTheMarkers)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string riff = dir.File("marked.wav");
    // 0:00.800 is in frame 31: the Info frame takes no time, and the 30th
    // frame behind it plays from 783.7 ms to 809.8 ms.
    ExpectSilentSuccess({"edit", kClean, "--marker", "10:cue-in:Intro", "--marker", "20", "--marker",
                         "0:00.800:cue-out", "--marker", "3", "--erase", "0-4", "--marker", "2:marker:after the cut",
                         "--marker", "1:marker:12:30 chorus", "--riff"},
                        riff);
    const auto info = Info(riff);
    EXPECT_EQ(InfoValue(info, "form"), "riff-wave");
    EXPECT_EQ(InfoValue(info, "frames"), "36");
    EXPECT_EQ(InfoValue(info, "markers"), "5");
    EXPECT_EQ(InfoValue(info, "version"), "1");
    EXPECT_EQ(InfoValue(info, "sample_rate"), "44100");
    const std::vector<Marker> expected = {
        {5, 0, 0, "Intro"},
        {15, 2, 0, "Marker 0"},
        {26, 1, 0, "Cue out 0"},
        {2, 2, 1, "after the cut"},   // the lowest plain number free: marker 1 was erased
        {1, 2, 2, "12:30 chorus"},
    };
    EXPECT_EQ(MarkersOf(ReadBytes(riff)), expected);
    ExpectFramesFillTheDataChunk(riff, 36);

    // The format block, as programs that play such files read it: MPEG,
    // 2 channels, 44100 Hz, about 16000 bytes/s (the data chunk over the
    // frames' time), Layer III, 128000 bit/s, joint stereo, MPEG-1.
    const auto format = RiffChunk(ReadBytes(riff), "fmt ");
    ASSERT_TRUE(format);
    const std::vector<uint8_t>& f = format->second;
    ASSERT_EQ(f.size(), 40u);
    auto le = [&](size_t at, unsigned bytes) {
        uint64_t v = 0;
        for (unsigned i = 0; i < bytes; ++i)
            v |= uint64_t{f[at + i]} << (8 * i);
        return v;
    };
    EXPECT_EQ(le(0, 2), 80u);
    EXPECT_EQ(le(2, 2), 2u);
    EXPECT_EQ(le(4, 4), 44100u);
    EXPECT_NEAR(static_cast<double>(le(8, 4)), 16000.0, 40.0);
    EXPECT_EQ(le(18, 2), 4u);
    EXPECT_EQ(le(20, 4), 128000u);
    EXPECT_EQ(le(24, 2), 2u);
    EXPECT_EQ(le(30, 2), 0x10u);

    // Read back and edited again: the markers in the cut go, the others move.
    const std::string again = dir.File("again.wav");
    ExpectSilentSuccess({"edit", riff, "--erase", "0-4", "--riff"}, again);
    const std::vector<Marker> moved = {{0, 0, 0, "Intro"}, {10, 2, 0, "Marker 0"}, {21, 1, 0, "Cue out 0"}};
    EXPECT_EQ(MarkersOf(ReadBytes(again)), moved);
    EXPECT_EQ(InfoValue(Info(again), "markers"), "3");
    ExpectFramesFillTheDataChunk(again, 31);

    // Plain output: refused with the document's question, then forced.
    const std::string plain = dir.File("plain.mp3");
    const RunResult refused = RunCli({"edit", riff, "-o", plain});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "mirelta-cli edit: not saved: the document has 5 markers, which a plain stream cannot "
                           "hold; --riff or --chapters keeps them, --force drops them\n");
    EXPECT_FALSE(std::filesystem::exists(plain));
    ExpectSilentSuccess({"edit", riff, "--force"}, plain);
    EXPECT_EQ(InfoValue(Info(plain), "form"), "plain");
    EXPECT_EQ(InfoValue(Info(plain), "markers"), "0");
    ExpectFrames(plain, 36);

    // join takes the first file's markers.
    const std::string joined = dir.File("joined.wav");
    ExpectSilentSuccess({"join", riff, kClean, "--riff"}, joined);
    EXPECT_EQ(MarkersOf(ReadBytes(joined)), expected);
    ExpectFramesFillTheDataChunk(joined, 36 + kCleanFrames);
}

// ---- tags ---------------------------------------------------------------------

bool HaveFfprobe()
{
    static const bool have = RunProgram("ffprobe", {"-version"}).started;
    return have;
}

// Title and artist as ffprobe reads them, one "TAG:key=value" line each.
std::string FfprobeNames(const std::string& path)
{
    const RunResult r = RunProgram(
        "ffprobe", {"-v", "error", "-show_entries", "format_tags=title,artist", "-of", "default=nw=1", path});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r.out;
}

// The tags mp3val names on its INFO line ("+ID3v1+ID3v2+APEv2"), "" for none.
std::string Mp3valTags(const std::string& path)
{
    for (const std::string& line : SplitLines(RunProgram("mp3val", {path}).out)) {
        const size_t at = line.starts_with("INFO") ? line.find(", +") : std::string::npos;
        if (at != std::string::npos)
            return line.substr(at + 2, line.find(',', at + 2) - at - 2);
    }
    return "";
}

// An APEv2 tag with header and footer holding a title and an artist.
std::vector<uint8_t> ApeTag(const std::string& title, const std::string& artist)
{
    std::vector<uint8_t> items;
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"Title", title}, {"Artist", artist}}) {
        PutLe(items, value.size(), 4);
        PutLe(items, 0, 4);
        items.insert(items.end(), key.begin(), key.end());
        items.push_back(0);
        items.insert(items.end(), value.begin(), value.end());
    }
    auto frame = [&](uint32_t flags) {
        std::vector<uint8_t> f = {'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X'};
        PutLe(f, 2000, 4);
        PutLe(f, items.size() + 32, 4);
        PutLe(f, 2, 4);
        PutLe(f, flags, 4);
        PutLe(f, 0, 8);
        return f;
    };
    std::vector<uint8_t> tag = frame(0xA0000000u);   // has a header, is the header
    tag.insert(tag.end(), items.begin(), items.end());
    const std::vector<uint8_t> footer = frame(0x80000000u);
    tag.insert(tag.end(), footer.begin(), footer.end());
    return tag;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

struct TagSource {
    std::string what;
    std::string path;
    std::vector<uint8_t> id3v2, ape, id3v1;   // the tags' bytes in the source
    std::string tagsLine, title, artist;      // as `info` must print them ("<missing>": no line)
};

// The output's lines about tags are the source's.
void ExpectTagLines(const std::string& path, const std::string& tags, const std::string& title,
                    const std::string& artist)
{
    const auto info = Info(path);
    EXPECT_EQ(InfoValue(info, "tags"), tags);
    EXPECT_EQ(InfoValue(info, "title"), title);
    EXPECT_EQ(InfoValue(info, "artist"), artist);
}

// What mp3val's INFO line must name for a plain stream with these tags.
std::string Mp3valTagsOf(const TagSource& s)
{
    return std::string(s.id3v1.empty() ? "" : "+ID3v1") + (s.id3v2.empty() ? "" : "+ID3v2") +
           (s.ape.empty() ? "" : "+APEv2");
}

// A plain stream: the ID3v2 tag in front, APEv2 and ID3v1 behind, and
// frame after frame in between.
void ExpectPlainTags(const std::string& path, const TagSource& s)
{
    const std::vector<uint8_t> out = ReadBytes(path);
    const std::vector<uint8_t> tail = Join({s.ape, s.id3v1});
    ASSERT_GT(out.size(), s.id3v2.size() + tail.size());
    EXPECT_TRUE(std::equal(s.id3v2.begin(), s.id3v2.end(), out.begin())) << "the ID3v2 tag in front";
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), out.rbegin())) << "the APEv2 and ID3v1 tags at the end";
    size_t at = s.id3v2.size();
    for (std::optional<Header> h; at < out.size() - tail.size() && (h = DecodeLayer3Header(out, at));)
        at += h->bytes;
    EXPECT_EQ(at, out.size() - tail.size()) << "the frames do not fill the space between the tags";
    ExpectTagLines(path, s.tagsLine, s.title, s.artist);
    if (HaveMp3val()) {
        EXPECT_EQ(Mp3valTags(path), Mp3valTagsOf(s));
    }
    if (HaveFfprobe()) {
        EXPECT_EQ(FfprobeNames(path), FfprobeNames(s.path));
    }
}

// A RIFF file: the ID3v2 tag in an "id3 " chunk behind "data"; the other
// tags have no place there, and nothing follows the form.
void ExpectRiffTags(const std::string& path, const TagSource& s)
{
    const std::vector<uint8_t> out = ReadBytes(path);
    ASSERT_GE(out.size(), 12u);
    EXPECT_EQ(uint64_t{out[4]} | uint64_t{out[5]} << 8 | uint64_t{out[6]} << 16 | uint64_t{out[7]} << 24,
              out.size() - 8);
    const auto data = RiffChunk(out, "data");
    const auto id3 = RiffChunk(out, "id3 ");
    ASSERT_TRUE(data);
    if (s.id3v2.empty()) {
        EXPECT_FALSE(id3);
        ExpectTagLines(path, "<missing>", "<missing>", "<missing>");
        return;
    }
    ASSERT_TRUE(id3) << "no \"id3 \" chunk";
    EXPECT_TRUE(id3->second == s.id3v2) << "the chunk is not the source's ID3v2 tag";
    EXPECT_GT(id3->first, data->first + data->second.size());
    ExpectTagLines(path, "id3v2", s.title, s.artist);
    if (HaveFfprobe()) {
        EXPECT_EQ(FfprobeNames(path), FfprobeNames(s.path));
    }
}

// Tags are carried over byte for byte into plain and RIFF output, and from
// RIFF output back into a plain stream.
TEST(Cli, EditedFilesKeepTheirTags)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string tagged = FixturePath("mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3");
    const std::vector<uint8_t> taggedBytes = ReadBytes(tagged);
    ASSERT_GT(taggedBytes.size(), 1000u);
    const std::vector<uint8_t> id3v2(taggedBytes.begin(), taggedBytes.begin() + Id3v2Length(taggedBytes));
    const std::vector<uint8_t> id3v1(taggedBytes.end() - 128, taggedBytes.end());
    ASSERT_FALSE(id3v2.empty());
    ASSERT_EQ(std::string(id3v1.begin(), id3v1.begin() + 3), "TAG");
    const std::vector<uint8_t> ape = ApeTag("Ape title \xC3\xA9", "Ape artist");
    if (HaveFfprobe()) {
        EXPECT_EQ(FfprobeNames(tagged), "TAG:title=Fixture tags\nTAG:artist=Mirelta tests\n");
    }

    const std::string allThree = dir.File("all-three.mp3");
    WriteFile(allThree, Join({std::vector<uint8_t>(taggedBytes.begin(), taggedBytes.end() - 128), ape, id3v1}));
    const std::string apeOnly = dir.File("ape-only.mp3");
    WriteFile(apeOnly, Join({ReadBytes(kClean), ape}));

    const TagSource sources[] = {
        {"ID3v2 and ID3v1", tagged, id3v2, {}, id3v1, "id3v2 id3v1", "Fixture tags", "Mirelta tests"},
        {"ID3v2, APEv2 and ID3v1", allThree, id3v2, ape, id3v1, "id3v2 id3v1 ape", "Fixture tags", "Mirelta tests"},
        {"APEv2 only", apeOnly, {}, ape, {}, "ape", "Ape title \xC3\xA9", "Ape artist"},
    };
    for (const TagSource& s : sources) {
        SCOPED_TRACE(s.what);
        ExpectTagLines(s.path, s.tagsLine, s.title, s.artist);
        if (HaveMp3val()) {
            EXPECT_EQ(Mp3valTags(s.path), Mp3valTagsOf(s)) << "the source";
        }
        const std::string plain = dir.File("plain.mp3"), riff = dir.File("riff.wav"), back = dir.File("back.mp3");
        ExpectSilentSuccess({"edit", s.path, "--erase", "10-19", "--force"}, plain);
        ExpectPlainTags(plain, s);
        ExpectSilentSuccess({"edit", s.path, "--erase", "10-19", "--riff", "--force"}, riff);
        ExpectRiffTags(riff, s);
        ExpectSilentSuccess({"edit", riff, "--erase", "0-1", "--force"}, back);
        const TagSource fromRiff{s.what, riff, s.id3v2, {}, {}, s.id3v2.empty() ? "<missing>" : "id3v2",
                                 s.id3v2.empty() ? "<missing>" : s.title, s.id3v2.empty() ? "<missing>" : s.artist};
        ExpectPlainTags(back, fromRiff);
    }
}

// The frame right behind an ID3v2 tag starts the stream: a tagged file
// opens with every frame mp3val counts, saves without a frame silenced or a
// header frame added, and opens again with every frame of the document, as
// often as it is saved.
TEST(Cli, TaggedFilesOpenAgainWithEveryFrame)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::vector<uint8_t> tagged = ReadBytes(FixturePath("mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3"));
    const std::vector<uint8_t> id3v2(tagged.begin(), tagged.begin() + Id3v2Length(tagged));
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        uint32_t frames;  // mp3val's count of the source
        // Erasing the first two frames leaves a stream with a header frame
        // in front: the source had one, or a frame behind the cut needs a
        // higher bit rate and the stream varies.
        bool erasedGetsHeader;
    };
    const Case cases[] = {
        {"a stream without a header frame behind a tag",
         Join({id3v2, ReadBytes(FixturePath("mpeg1-l3-48000-stereo-192k-notag.mp3"))}), 31, true},
        {"an 8 kbit/s stream behind a tag", Join({id3v2, ReadBytes(FixturePath("mpeg25-l3-8000-mono-8k.mp3"))}), 37,
         false},
        {"the encoder's tagged file, a header frame behind the tag", tagged, 41, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string from = dir.File("source.mp3");
        WriteFile(from, c.bytes);
        ASSERT_EQ(InfoValue(Info(from), "frames"), std::to_string(c.frames));
        // Saved as opened, then with two frames erased, then as opened again.
        const std::vector<std::vector<std::string>> edits = {{}, {"--erase", "0-1"}, {}};
        uint32_t frames = c.frames;
        for (size_t round = 0; round < edits.size(); ++round) {
            SCOPED_TRACE("save " + std::to_string(round + 1));
            const std::string to = dir.File("saved-" + std::to_string(round) + ".mp3");
            std::vector<std::string> args = {"edit", from};
            args.insert(args.end(), edits[round].begin(), edits[round].end());
            args.push_back("--force");
            ExpectSilentSuccess(args, to);
            if (!edits[round].empty())
                frames = frames - 2 + (c.erasedGetsHeader ? 1 : 0);
            EXPECT_EQ(InfoValue(Info(to), "frames"), std::to_string(frames));
            EXPECT_EQ(Id3v2Length(ReadBytes(to)), id3v2.size());
            if (HaveMp3val()) {
                const Mp3valReport check = RunMp3val(to, false);
                EXPECT_EQ(check.frames, uint64_t{frames});
                for (const std::string& w : check.unexpected)
                    ADD_FAILURE() << "mp3val: " << w;
            }
            from = to;
        }
    }
}

// A document keeps the tags of the file it was opened from: pasted and
// joined files bring none of theirs.
TEST(Cli, TagsComeFromTheOpenedFileOnly)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string tagged = FixturePath("mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3");
    const std::vector<uint8_t> taggedBytes = ReadBytes(tagged);
    const TagSource withTags{"", tagged,
                             std::vector<uint8_t>(taggedBytes.begin(), taggedBytes.begin() + Id3v2Length(taggedBytes)),
                             {}, std::vector<uint8_t>(taggedBytes.end() - 128, taggedBytes.end()),
                             "id3v2 id3v1", "Fixture tags", "Mirelta tests"};
    const TagSource without{"", kClean, {}, {}, {}, "<missing>", "<missing>", "<missing>"};
    struct Case {
        std::string what;
        std::vector<std::string> args;
        const TagSource* tags;
    };
    const Case cases[] = {
        {"tagged file opened, clean one pasted", {"edit", tagged, "--paste", kClean + "@5"}, &withTags},
        {"clean file opened, tagged one pasted", {"edit", kClean, "--paste", tagged + "@0"}, &without},
        {"tagged file joined first", {"join", tagged, kClean}, &withTags},
        {"tagged file joined second", {"join", kClean, tagged}, &without},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = dir.File("out.mp3");
        std::vector<std::string> args = c.args;
        args.push_back("--force");
        ExpectSilentSuccess(args, out);
        ExpectPlainTags(out, *c.tags);
    }
}

// ---- the header frame ---------------------------------------------------------

struct HeaderFrameView {
    size_t offset = 0;  // in the file
    std::string kind;   // "Xing" or "Info"
    uint32_t frames = 0;
    uint32_t bytes = 0;
    std::vector<uint8_t> toc;
    int delay = -1;  // encoder extension's, -1 without one
    int padding = -1;
};

// Header frames of a plain stream: every walked frame whose tag stands
// behind its side information.
std::vector<HeaderFrameView> HeaderFrames(const std::vector<uint8_t>& file, std::vector<size_t>& frameStarts)
{
    std::vector<HeaderFrameView> found;
    size_t at = Id3v2Length(file);
    for (std::optional<Header> h; (h = DecodeLayer3Header(file, at)); at += h->bytes) {
        frameStarts.push_back(at);
        const bool mono = (file[at + 3] >> 6) == 3, mpeg1 = (file[at + 1] & 0x08) != 0;
        const size_t tag = at + 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
        const std::string name(file.begin() + static_cast<long>(tag), file.begin() + static_cast<long>(tag + 4));
        if (name != "Xing" && name != "Info")
            continue;
        auto be32 = [&](size_t p) { return uint32_t{file[p]} << 24 | uint32_t{file[p + 1]} << 16 | uint32_t{file[p + 2]} << 8 | file[p + 3]; };
        HeaderFrameView v{at, name, be32(tag + 8), be32(tag + 12), {}};
        v.toc.assign(file.begin() + static_cast<long>(tag + 16), file.begin() + static_cast<long>(tag + 116));
        const size_t lame = tag + 120;
        if (lame + 36 <= file.size() && std::memcmp(file.data() + lame, "LAME", 4) == 0) {
            v.delay = file[lame + 21] << 4 | file[lame + 22] >> 4;
            v.padding = (file[lame + 22] & 0x0F) << 8 | file[lame + 23];
        }
        found.push_back(v);
    }
    return found;
}

struct HeaderFrameCase {
    std::string what;
    std::vector<std::string> args;  // without -o OUT
    uint32_t audioFrames;           // frames of sound in the output
    std::string kind;
    // The encoder's delay and padding stay where the first and last frames
    // of sound are the source's; otherwise they no longer apply (-1: no
    // encoder extension).
    int delay = -1;
    int padding = -1;
    double frameSeconds = 1152.0 / 44100;
};

// After an edit the stream's header frame tells the truth: one header frame,
// first; its frame and byte counts those of the stream; a seek table that
// rises and points into the stream's frames; ffprobe's duration that of the
// frames written; mp3val content.
TEST(Cli, HeaderFrameDescribesTheSavedStream)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string vbr = FixturePath("mpeg1-l3-44100-joint-vbr.mp3");          // header + 32 frames
    const std::string vbrTagged = FixturePath("mpeg1-l3-44100-joint-vbr-id3v2.mp3");  // the same behind a tag
    const std::string glued = dir.File("glued.mp3");  // 41 MPEG-1 frames, then 42 MPEG-2 frames
    std::vector<uint8_t> gluedBytes = ReadBytes(kClean);
    const std::vector<uint8_t> mpeg2 = ReadBytes(FixturePath("mpeg2-l3-22050-joint-64k.mp3"));
    gluedBytes.insert(gluedBytes.end(), mpeg2.begin(), mpeg2.end());
    WriteFile(glued, gluedBytes);
    // The VBR file with a "VBRI" header frame in place of its "Xing" one:
    // version 1, delay, quality, bytes, frames, and no seek table.
    const std::string vbri = dir.File("vbri.mp3");
    std::vector<uint8_t> vbriBytes = ReadBytes(vbr);
    std::fill(vbriBytes.begin() + 4, vbriBytes.begin() + 417, uint8_t{0});
    const uint8_t vbriTag[] = {'V', 'B', 'R', 'I', 0, 1, 0x04, 0x40, 0, 80, 0, 0, 0x4B, 0x6A, 0, 0, 0, 32, 0, 0, 0, 1, 0, 2, 0, 1};
    std::copy(std::begin(vbriTag), std::end(vbriTag), vbriBytes.begin() + 36);
    WriteFile(vbri, vbriBytes);
    // A constant-rate file with no header frame, long enough that putting a
    // header frame in front of its frames moves more than one block.
    const std::string longCbr = dir.File("long-cbr.mp3");
    std::vector<uint8_t> longBytes;
    const std::vector<uint8_t> low = ReadBytes(FixturePath("mpeg25-l3-8000-mono-8k.mp3"));  // 37 frames
    for (int copy = 0; copy < 500; ++copy)
        longBytes.insert(longBytes.end(), low.begin(), low.end());
    WriteFile(longCbr, longBytes);
    const std::vector<HeaderFrameCase> cases = {
        {"VBR, second half erased", {"edit", vbr, "--erase", "17-32"}, 16, "Xing", 576, 0},
        {"VBR, first half erased", {"edit", vbr, "--erase", "0-16"}, 16, "Xing", 0, 1008},
        {"VBR behind an ID3v2 tag, half erased", {"edit", vbrTagged, "--erase", "17-32"}, 16, "Xing", 576, 0},
        {"VBR behind an ID3v2 tag, start erased", {"edit", vbrTagged, "--erase", "0-16"}, 16, "Xing", 0, 1008},
        {"CBR, middle erased", {"edit", kClean, "--erase", "10-29"}, 20, "Info", 576, 1404},
        {"join of two CBR files", {"join", kClean, kClean}, 81, "Info", 576, 1404},
        {"join of VBR and CBR", {"join", vbr, kClean}, 32 + 1 + 40, "Xing", 576, 0},
        {"VBRI header frame, second half erased: written as Xing", {"edit", vbri, "--erase", "17-32"}, 16, "Xing"},
        // The file's header frame is MPEG-1; what is left of it is MPEG-2,
        // and so must its new header frame be. The file's last frame is
        // still last: the padding its header frame gave stays.
        {"MPEG-2 stream behind an MPEG-1 one, the MPEG-1 part erased", {"edit", glued, "--erase", "0-41"}, 41, "Info",
         0, 1404, 576.0 / 22050},
        // No header frame in the file, and a constant rate; but the frame
        // after the cut only fits one bit-rate step higher, so the saved
        // stream varies and needs one.
        {"CBR file without a header frame, a cut makes it vary", {"edit", longCbr, "--erase", "5-18"}, 500 * 37 - 14,
         "Xing", -1, -1, 576.0 / 8000},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const HeaderFrameCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string out = dir.File("header-" + std::to_string(i) + ".mp3");
        ExpectSilentSuccess(c.args, out);
        const std::vector<uint8_t> file = ReadBytes(out);
        std::vector<size_t> starts;
        const std::vector<HeaderFrameView> headers = HeaderFrames(file, starts);
        ASSERT_EQ(headers.size(), 1u) << "exactly one header frame";
        const HeaderFrameView& h = headers[0];
        EXPECT_EQ(h.offset, Id3v2Length(file)) << "the header frame comes first";
        EXPECT_EQ(h.kind, c.kind);
        EXPECT_EQ(h.frames, c.audioFrames);
        EXPECT_EQ(h.delay, c.delay);
        EXPECT_EQ(h.padding, c.padding);
        EXPECT_EQ(starts.size(), size_t{c.audioFrames} + 1);
        EXPECT_EQ(h.bytes, file.size() - h.offset) << "no tag behind the frames here";
        for (size_t k = 0; k < h.toc.size(); ++k) {
            if (k > 0) {
                EXPECT_GE(h.toc[k], h.toc[k - 1]) << "seek point " << k;
            }
            // Point k leads to the frame that plays at k % of the stream.
            const size_t frame = 1 + k * c.audioFrames / 100;
            EXPECT_EQ(h.toc[k], (starts[frame] - h.offset) * 256 / h.bytes) << "seek point " << k;
        }
        if (HaveFfprobe()) {
            const RunResult probe =
                RunProgram("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", out});
            const double seconds = std::strtod(probe.out.c_str(), nullptr);
            EXPECT_NEAR(seconds, c.audioFrames * c.frameSeconds, c.frameSeconds) << probe.out;
        }
        if (HaveMp3val()) {
            const Mp3valReport check = RunMp3val(out, false);
            EXPECT_EQ(check.frames, uint64_t{c.audioFrames} + 1);
            for (const std::string& w : check.unexpected)
                ADD_FAILURE() << "mp3val: " << w;
        }
    }
}

// Saved without an edit, an encoder's header frame comes back as the encoder
// wrote it: counts, quality, encoder extension with delay, padding and music
// length. The seek table (ours points at exact frame starts) and the CRC over
// it may differ. Where the encoder packed its main data the way saving does
// (busy or varying material), the frames of sound come back byte for byte,
// and then the music CRC must be the encoder's own too.
TEST(Cli, UneditedHeaderFrameKeepsTheEncodersFigures)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::pair<const char*, bool> files[] = {
        {"mpeg1-l3-44100-joint-vbr.mp3", true},        {"mpeg1-l3-44100-joint-vbr-id3v2.mp3", true},
        {"mpeg1-l3-44100-stereo-128k-busy.mp3", true}, {"mpeg1-l3-44100-joint-128k.mp3", false},
        {"mpeg1-l3-32000-mono-64k.mp3", false},        {"mpeg2-l3-24000-stereo-80k.mp3", false},
    };
    for (const auto& [name, packedLikeUs] : files) {
        SCOPED_TRACE(name);
        const std::string out = dir.File(std::string("same-") + name);
        ExpectSilentSuccess({"edit", FixturePath(name)}, out);
        const std::vector<uint8_t> before = ReadBytes(FixturePath(name)), after = ReadBytes(out);
        ASSERT_EQ(after.size(), before.size());
        std::vector<size_t> starts;
        const auto headers = HeaderFrames(before, starts);
        ASSERT_EQ(headers.size(), 1u);
        const size_t first = headers[0].offset;
        const std::string head(before.begin() + static_cast<long>(first), before.begin() + static_cast<long>(first + 64));
        const size_t tocAt = first + head.find(headers[0].kind) + 16;
        const size_t musicCrcAt = tocAt + 100 + 4 + 32, tagCrcAt = musicCrcAt + 2;
        const size_t end = packedLikeUs ? before.size() : starts.at(1);
        for (size_t i = 0; i < end; ++i) {
            const bool mayDiffer = (i >= tocAt && i < tocAt + 100) || i == tagCrcAt || i == tagCrcAt + 1 ||
                                   (!packedLikeUs && (i == musicCrcAt || i == musicCrcAt + 1));
            if (!mayDiffer) {
                ASSERT_EQ(after[i], before[i]) << "byte " << i << " (header frame at " << first << ")";
            }
        }
    }
}

struct EditExitCase {
    std::string what;
    std::vector<std::string> args;   // "OUT" stands for a file that does not exist yet
    int exitCode;
    std::string err;                 // a part of stderr
};

// Refusals, failures and command-line mistakes: the exit code, a message
// naming the cause, nothing on stdout, and no output file.
TEST(Cli, EditRefusalsAndErrors)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string existing = dir.File("existing.mp3");
    WriteCopies(existing, kClean, 1);
    const std::vector<uint8_t> existingBytes = ReadBytes(existing);
    const std::string missing = dir.File("missing.mp3");
    const std::string layer2 = FixturePath("mpeg1-l2-44100-stereo-192k.mp2");
    const std::string noDir = dir.File("no-such-dir/out.mp3");
    const std::string longName(100, 'n');

    const std::vector<EditExitCase> cases = {
        // Refused or failed: 1.
        {"OUT exists", {"edit", kClean, "--erase", "0-0", "-o", existing}, 1, existing + " already exists"},
        {"OUT exists, join", {"join", kClean, kClean, "-o", existing}, 1, existing + " already exists"},
        {"markers in a plain stream", {"edit", kClean, "--marker", "3", "-o", "OUT"}, 1,
         "not saved: the document has 1 marker, which a plain stream cannot hold; --riff or --chapters keeps them, --force "
         "drops them"},
        {"nothing left", {"edit", kClean, "--erase", "0-40", "-o", "OUT"}, 1, "no frames are left"},
        {"nothing left, by time", {"edit", kClean, "--keep", "1-2", "--erase", "0s-0.050s", "-o", "OUT"}, 1,
         "no frames are left"},
        {"a missing folder", {"edit", kClean, "-o", noDir}, 1, "cannot save " + noDir + ": "},
        {"a missing FILE", {"edit", missing, "-o", "OUT"}, 1, missing + ": No such file or directory"},
        {"a Layer II FILE", {"edit", layer2, "-o", "OUT"}, 1, layer2 + kLayer2Reason},
        {"pasting a missing file", {"edit", kClean, "--paste", missing + "@0", "-o", "OUT"}, 1,
         missing + ": No such file or directory"},
        {"pasting a Layer II file", {"edit", kClean, "--paste", layer2 + "@0", "-o", "OUT"}, 1,
         layer2 + kLayer2Reason},
        {"joining a Layer II file", {"join", kClean, layer2, "-o", "OUT"}, 1, layer2 + kLayer2Reason},
        // The command line: 2.
        {"no -o", {"edit", kClean, "--erase", "0-1"}, 2, "missing -o OUT"},
        {"no FILE", {"edit", "-o", "OUT"}, 2, "missing FILE"},
        {"two FILEs", {"edit", kClean, kClean, "-o", "OUT"}, 2, "unexpected argument"},
        {"join one file", {"join", kClean, "-o", "OUT"}, 2, "missing FILE"},
        {"-o twice", {"edit", kClean, "-o", "OUT", "-o", "OUT"}, 2, "-o is given more than once"},
        {"a value for a flag", {"edit", kClean, "--riff=yes", "-o", "OUT"}, 2, "'--riff' takes no value"},
        {"a missing value", {"edit", kClean, "-o", "OUT", "--erase"}, 2, "'--erase' needs a value: A-B"},
        {"an unknown option", {"edit", kClean, "--cut", "1-2", "-o", "OUT"}, 2, "unknown option '--cut'"},
        {"join has no operations", {"join", kClean, kClean, "--erase", "1-2", "-o", "OUT"}, 2,
         "unknown option '--erase'"},
        {"not a range", {"edit", kClean, "--erase", "5", "-o", "OUT"}, 2, "--erase 5: expected a range"},
        {"a reversed range", {"edit", kClean, "--erase", "9-5", "-o", "OUT"}, 2, "--erase 9-5: "},
        {"reversed times", {"edit", kClean, "--keep", "0.5s-0.2s", "-o", "OUT"}, 2, "--keep 0.5s-0.2s: "},
        {"a reversed mix", {"edit", kClean, "--keep", "30-0.2s", "-o", "OUT"}, 2, "--keep 30-0.2s: the range ends"},
        {"seconds need two digits", {"edit", kClean, "--erase", "0-0:5", "-o", "OUT"}, 2, "--erase 0-0:5: "},
        {"minutes below 60", {"edit", kClean, "--erase", "0-1:60:00", "-o", "OUT"}, 2, "--erase 0-1:60:00: "},
        {"a fraction without a unit", {"edit", kClean, "--erase", "0-0.5", "-o", "OUT"}, 2, "--erase 0-0.5: "},
        {"a frame past the end", {"edit", kClean, "--erase", "35-41", "-o", "OUT"}, 2,
         "--erase 35-41: frame 41 is outside the document (the document has frames 0-40"},
        {"the end's time", {"edit", kClean, "--erase", "0-1.071s", "-o", "OUT"}, 2,
         "--erase 0-1.071s: time 0:00:01.071 is at or past the end"},
        {"outside after an earlier edit", {"edit", kClean, "--erase", "0-9", "--fade-in", "30-35", "-o", "OUT"}, 2,
         "--fade-in 30-35: frame 35 is outside the document (the document has frames 0-30"},
        {"curve 5", {"edit", kClean, "--curve", "5", "-o", "OUT"}, 2, "--curve 5: "},
        {"curve 0", {"edit", kClean, "--curve", "0", "-o", "OUT"}, 2, "--curve 0: "},
        {"depth 101", {"edit", kClean, "--depth", "101", "-o", "OUT"}, 2, "--depth 101: "},
        {"lead-in x", {"edit", kClean, "--lead-in", "x", "-o", "OUT"}, 2, "--lead-in x: "},
        {"a marker past the end", {"edit", kClean, "--marker", "41", "-o", "OUT", "--riff"}, 2, "--marker 41: "},
        {"an empty marker name", {"edit", kClean, "--marker", "3:marker:", "-o", "OUT", "--riff"}, 2,
         "--marker 3:marker:: the marker name is empty"},
        {"a marker name too long", {"edit", kClean, "--marker", "3:" + longName, "-o", "OUT", "--riff"}, 2,
         "longer than 99 bytes"},
        {"paste without a place", {"edit", kClean, "--paste", kClean, "-o", "OUT"}, 2, "--paste " + kClean + ": "},
        {"paste past the end", {"edit", kClean, "--paste", kClean + "@42", "-o", "OUT"}, 2,
         "frame 42 is outside the document"},
        {"paste a range outside FILE2", {"edit", kClean, "--paste", kClean + ":30-50@0", "-o", "OUT"}, 2,
         "in " + kClean + ": frame 50 is outside"},
        {"undo with nothing done", {"edit", kClean, "--undo", "-o", "OUT"}, 2, "--undo: there is nothing to undo"},
        {"a fade is one undo step", {"edit", kClean, "--fade-in", "0-9", "--undo", "--undo", "-o", "OUT"}, 2,
         "--undo: there is nothing to undo"},
        {"one undo too many", {"edit", kClean, "--erase", "0-0", "--undo", "--undo", "-o", "OUT"}, 2,
         "--undo: there is nothing to undo"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const EditExitCase& c = cases[i];
        SCOPED_TRACE(c.what);
        const std::string out = dir.File("out-" + std::to_string(i) + ".mp3");
        std::vector<std::string> args = c.args;
        for (std::string& a : args)
            if (a == "OUT")
                a = out;
        const RunResult r = RunCli(args);
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        if (c.exitCode != 0) {
            EXPECT_FALSE(std::filesystem::exists(out));
        }
        EXPECT_TRUE(ReadBytes(existing) == existingBytes) << "the existing file was changed";
        EXPECT_FALSE(std::filesystem::exists(noDir));
    }

    // --force replaces; -v tells what was written.
    const RunResult forced = RunCli({"edit", kClean, "--erase", "0-0", "-o", existing, "--force", "-v"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_EQ(forced.out, existing + ": 40 frames written, 0 stepped up, 0 silenced, 23 block-copied\n");
    EXPECT_EQ(forced.err, "");
    // The erased frame was the file's header frame: the stream gets a new
    // one in front of the 40 frames of sound.
    ExpectFrames(existing, 41);

    // Help.
    const RunResult help = RunCli({"edit", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: mirelta-cli edit FILE [OPERATION...] -o OUT")) << help.out;
    const RunResult joinHelp = RunCli({"join", "-h"});
    EXPECT_EQ(joinHelp.exitCode, 0);
    EXPECT_TRUE(joinHelp.out.starts_with("Usage: mirelta-cli join FILE FILE... -o OUT")) << joinHelp.out;
}

// -o - hands the finished file to standard output: the same bytes as the
// file a name would get, nothing left behind in TMPDIR, and no binary stream
// on a terminal.
TEST(Cli, StandardOutputGetsTheFinishedFile)
{
    TempDir dir, staging;
    ASSERT_TRUE(dir.Ok() && staging.Ok());
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", staging.File("").c_str(), 1);
    auto stagingIsEmpty = [&] {
        return std::filesystem::is_empty(staging.File(""));
    };

    const std::vector<std::vector<std::string>> runs = {
        {"edit", kClean, "--keep", "10-19"},
        {"edit", kClean, "--marker", "5", "--riff"},
        {"join", kClean, kClean, "--chapters", "-v"},
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(i);
        std::vector<std::string> piped = runs[i];
        piped.insert(piped.end(), {"-o", "-"});
        const RunResult r = RunCli(piped);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string named = dir.File("named-" + std::to_string(i));
        std::vector<std::string> toFile = runs[i];
        toFile.insert(toFile.end(), {"-o", named});
        ASSERT_EQ(RunCli(toFile).exitCode, 0);
        const std::vector<uint8_t> file = ReadBytes(named);
        EXPECT_EQ(std::vector<uint8_t>(r.out.begin(), r.out.end()), file);
        EXPECT_TRUE(stagingIsEmpty());
    }
    // -v reports on stderr, leaving stdout to the stream: 31 frames, and a
    // new header frame in front.
    const RunResult verbose = RunCli({"edit", kClean, "--erase", "0-9", "-v", "-o", "-"});
    EXPECT_EQ(verbose.err, "standard output: 31 frames written, 0 stepped up, 0 silenced, 23 block-copied\n");
    const std::string streamed = dir.File("streamed.mp3");
    { std::ofstream(streamed, std::ios::binary) << verbose.out; }
    ExpectFrames(streamed, 31 + 1);

    // A reader that stops early: the save fails, and its file is removed.
    // Twenty copies are more than the pipe holds.
    std::string script = "set -o pipefail; '" + kCli + "' join";
    for (int i = 0; i < 20; ++i)
        script += " '" + kClean + "'";
    const RunResult early = RunProgram("bash", {"-c", script + " -o - | head -c 10 >/dev/null"});
    EXPECT_EQ(early.exitCode, 1);
    EXPECT_NE(early.err.find("cannot write to standard output: Broken pipe"), std::string::npos) << early.err;
    EXPECT_TRUE(stagingIsEmpty());

    // On a terminal nothing is written; so too with a cue sheet to name OUT.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    const RunResult onTerminal = RunCli({"edit", kClean, "-o", "-"}, terminal);
    close(terminal);
    close(master);
    EXPECT_EQ(onTerminal.exitCode, 1);
    EXPECT_EQ(onTerminal.err,
              "mirelta-cli edit: -o -: standard output is a terminal; redirect it or give a file name\n");
    const RunResult cue = RunCli({"edit", kClean, "-o", "-", "--markers-to", dir.File("x.cue")});
    EXPECT_EQ(cue.exitCode, 2);
    EXPECT_TRUE(cue.out.empty());
    EXPECT_TRUE(stagingIsEmpty());

    if (oldTmp)
        setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

// `split` and `silences` as a script uses them: the tracks a RIFF file's
// markers give, listed by --dry-run and written; refusals and exit codes.
TEST(Cli, SplitWritesTheTracksItLists)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string riff = dir.File("marked.wav");
    ExpectSilentSuccess({"edit", kClean, "--marker", "10:cue-in:Intro", "--marker", "25:cue-out", "--marker",
                         "30:cue-in:Out/ro", "--riff"},
                        riff);
    const std::string out = dir.File("tracks");
    // Times count from frame 1, the first behind the Info frame: frame 10
    // starts after 9 frames of 26.12 ms.
    const std::string listing = "track\tfirst\tlast\tstart\tlength\tname\n"
                                "1\t10\t25\t0:00:00.235\t0:00:00.418\t" + out + "/marked 1 Intro.mp3\n"
                                "2\t30\t40\t0:00:00.757\t0:00:00.288\t" + out + "/marked 2 Out_ro.mp3\n";
    const RunResult dry = RunCli({"split", riff, "-d", out, "--name", "%f %n %t", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(dry.out, listing);
    EXPECT_FALSE(std::filesystem::exists(out));

    const RunResult split = RunCli({"split", riff, "-d", out, "--name", "%f %n %t"});
    EXPECT_EQ(split.exitCode, 0) << split.err;
    EXPECT_EQ(split.out, listing);
    // Each track: its tag, a new header frame (the source has one) and its
    // frames, all of them opened again, clean for mp3val.
    const std::pair<std::string, uint64_t> tracks[] = {{out + "/marked 1 Intro.mp3", 1 + 16},
                                                       {out + "/marked 2 Out_ro.mp3", 1 + 11}};
    for (const auto& [path, frames] : tracks) {
        const auto info = Info(path);
        EXPECT_EQ(InfoValue(info, "form"), "plain") << path;
        EXPECT_EQ(InfoValue(info, "frames"), std::to_string(frames)) << path;
        EXPECT_EQ(InfoValue(info, "title"), path.find("Intro") != std::string::npos ? "Intro" : "Out/ro") << path;
        if (HaveMp3val()) {
            const Mp3valReport check = RunMp3val(path, false);
            EXPECT_EQ(check.unexpected, std::vector<std::string>{}) << path;
            EXPECT_EQ(check.frames, frames) << path;
        }
    }

    // Existing tracks stop a second split, all of them named; --force replaces.
    const RunResult again = RunCli({"split", riff, "-d", out, "--name", "%f %n %t"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("marked 1 Intro.mp3 already exists"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("marked 2 Out_ro.mp3 already exists"), std::string::npos) << again.err;
    EXPECT_EQ(RunCli({"split", riff, "-d", out, "--name", "%f %n %t", "--force"}).exitCode, 0);

    // Fixed lengths: every 0.4 s of the 41 frames (1.07 s) is three tracks,
    // every 0.5 s two (the 0.07 s left joins the second); and three parts.
    const RunResult every = RunCli({"split", kClean, "--every", "0.4s", "-d", out, "--dry-run"});
    EXPECT_EQ(every.exitCode, 0) << every.err;
    EXPECT_EQ(SplitLines(every.out).size(), 4u) << every.out;
    EXPECT_EQ(SplitLines(RunCli({"split", kClean, "--every", "0.5s", "--dry-run"}).out).size(), 3u);
    const RunResult parts = RunCli({"split", kClean, "--parts", "3", "--dry-run"});
    EXPECT_EQ(parts.exitCode, 0) << parts.err;
    EXPECT_NE(parts.out.find("\n3\t27\t40\t"), std::string::npos) << parts.out;

    // A tone has no silence: `silences` says so and names the quietest
    // stretch; `split --at silence` writes nothing and fails.
    const RunResult none = RunCli({"silences", kClean});
    EXPECT_EQ(none.exitCode, 0) << none.err;
    EXPECT_TRUE(none.out.starts_with("no silence below -50.0 dBFS lasting 0:00:01.500 was found; the quietest "
                                     "stretch found is ")) << none.out;
    const RunResult atSilence = RunCli({"split", kClean, "--at", "silence", "-d", dir.File("none")});
    EXPECT_EQ(atSilence.exitCode, 1);
    EXPECT_NE(atSilence.err.find("nothing was written"), std::string::npos) << atSilence.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("none")));

    struct Refusal {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Refusal refusals[] = {
        {{"split", kClean, "--at", "nowhere"}, 2, "--at nowhere: expected markers or silence"},
        {{"split", kClean, "--every", "5s", "--parts", "2"}, 2, "give one of --at, --every and --parts"},
        {{"split", kClean, "--threshold", "5"}, 2, "--threshold 5: expected a level in dBFS"},
        {{"split", kClean, "--max-length", "0"}, 2, "--max-length 0: expected a duration"},
        {{"split", kClean, "--parts", "2", "--name", "%f"}, 2, "put %n in the name template"},
        {{"silences", kClean, "--every", "5s"}, 2, "unknown option '--every'"},
        {{"split", dir.File("missing.mp3")}, 1, "missing.mp3: No such file or directory"},
    };
    for (const Refusal& r : refusals) {
        const RunResult result = RunCli(r.args);
        EXPECT_EQ(result.exitCode, r.exitCode) << r.message;
        EXPECT_NE(result.err.find(r.message), std::string::npos) << result.err;
    }
}

// One time base: the Info frame plays no time, so a marker's time as
// `markers` lists it (frame n starts after n - 1 frames of 1152 samples at
// 44.1 kHz) is where `split` starts the track at that marker, to the
// millisecond the frame table keeps; the track's length is its frames'
// samples.
TEST(Cli, SplitTracksStartAtTheTimesMarkersList)
{
    TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string riff = dir.File("marked.wav");
    ExpectSilentSuccess({"edit", kClean, "--marker", "1", "--marker", "20", "--marker", "39", "--riff"}, riff);
    const RunResult markers = RunCli({"markers", riff});
    ASSERT_EQ(markers.exitCode, 0) << markers.err;
    const RunResult plan = RunCli({"split", riff, "-d", dir.File("tracks"), "--dry-run"});
    ASSERT_EQ(plan.exitCode, 0) << plan.err;
    const auto fields = [](const std::string& line) {
        std::vector<std::string> out;
        for (size_t at = 0, tab; at <= line.size(); at = tab + 1) {
            tab = std::min(line.find('\t', at), line.size());
            out.push_back(line.substr(at, tab - at));
        }
        return out;
    };
    // "H:MM:SS.mmm" in milliseconds.
    const auto ms = [](const std::string& text) {
        unsigned h = 0, m = 0, sec = 0, milli = 0;
        EXPECT_EQ(std::sscanf(text.c_str(), "%u:%u:%u.%u", &h, &m, &sec, &milli), 4) << text;
        return ((h * 60.0 + m) * 60 + sec) * 1000 + milli;
    };
    const std::vector<std::string> listed = SplitLines(markers.out);
    ASSERT_EQ(listed.size(), 3u) << markers.out;
    const std::vector<std::string> tracks = SplitLines(plan.out);
    ASSERT_EQ(tracks.size(), 4u) << plan.out;
    for (size_t k = 0; k < listed.size(); ++k) {
        SCOPED_TRACE(listed[k]);
        const std::vector<std::string> m = fields(listed[k]);
        ASSERT_EQ(m.size(), 6u);
        const uint32_t frame = std::stoul(m[3]);
        const double exact = (frame - 1) * 1152.0 / 44100;
        EXPECT_NEAR(std::stod(m[4]), exact, 1e-6);
        const std::vector<std::string> t = fields(tracks[k + 1]);
        ASSERT_EQ(t.size(), 6u);
        EXPECT_EQ(t[1], m[3]) << "the track starts at the marker's frame";
        EXPECT_NEAR(ms(t[3]), exact * 1000, 1.0) << "and at its time";
        const uint32_t last = std::stoul(t[2]);
        EXPECT_NEAR(ms(t[4]), (last + 1 - frame) * 1152000.0 / 44100, 1.0);
    }
}

// The command-line tool must run where no window system is installed.
TEST(Cli, LinksNoQt)
{
    const RunResult r = RunProgram("ldd", {kCli});
    if (!r.started)
        GTEST_SKIP() << "ldd is not available";
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libQt"), std::string::npos) << r.out;
}

} // namespace
