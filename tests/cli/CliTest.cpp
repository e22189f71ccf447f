// mirelta-cli run as a separate process on the fixtures: what `info` and
// `frames` print, checked against the frame headers decoded here from the
// file bytes, against ffprobe, and against files built here with known
// contents; then the exit codes and messages, and the binary's libraries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestUtil.h"

extern char** environ;

namespace {

const std::string kCli = MIRELTA_CLI;
const std::string kFramesHeader = "index\tposition\tlevel\tsample_rate\tmode\tbitrate\tduration_ms\ttime_ms";

struct RunResult {
    bool started = false;   // false when the program could not be run at all
    int exitCode = -1;      // 128 + signal number after a signal
    std::string out;
    std::string err;
};

// Runs `program` (searched in PATH unless it has a slash) with stdout and
// stderr captured through pipes; neither is a terminal.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args)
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
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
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

RunResult RunCli(const std::vector<std::string>& args)
{
    return RunProgram(kCli, args);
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

// Files whose first frame starts at byte 0 report every frame mp3val counts.
// A first frame behind something else (an ID3v2 tag, garbage) neither starts
// the file nor follows a frame, so it is not reported: one frame fewer. The
// truncated file's last frame is cut short and cannot be reported either.
const FixtureCase kFixtures[] = {
    {"mpeg1-l3-44100-joint-128k.mp3", 41, "1", "joint stereo", 44100, "128", 0},
    {"mpeg1-l3-48000-stereo-192k-notag.mp3", 31, "1", "stereo", 48000, "192", 0},
    {"mpeg1-l3-32000-mono-64k.mp3", 36, "1", "mono", 32000, "64", 0},
    {"mpeg1-l3-44100-joint-128k-crc.mp3", 41, "1", "joint stereo", 44100, "128", 0},
    {"mpeg1-l3-44100-joint-vbr.mp3", 33, "1", "joint stereo", 44100, "32-320", 0},
    {"mpeg1-l3-44100-joint-vbr-id3v2.mp3", 32, "1", "joint stereo", 44100, "32-320", 0},
    {"mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3", 40, "1", "joint stereo", 44100, "128", 0},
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
        EXPECT_EQ(printed, keys);
        EXPECT_EQ(InfoValue(info, "form"), "plain");
        EXPECT_EQ(InfoValue(info, "frames"), std::to_string(c.frames));
        EXPECT_EQ(InfoValue(info, "duration_ms"),
                  std::to_string(TruncatedMs(c.frames, SamplesPerFrame(c), c.sampleRate)));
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
// and the running time against an exact sum.
TEST(Cli, FramesListingMatchesTheFrameHeaders)
{
    for (const FixtureCase& c : kFixtures) {
        SCOPED_TRACE(c.file);
        const std::vector<uint8_t> bytes = ReadBytes(FixturePath(c.file));
        const std::vector<Line> lines = ListFrames(FixturePath(c.file));
        ASSERT_EQ(lines.size(), c.frames);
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
            EXPECT_EQ(l.durationMs, TruncatedMs(1, h->samples, h->sampleRate));
            EXPECT_EQ(l.timeMs, TruncatedMs(i + 1, h->samples, h->sampleRate));
            EXPECT_LE(l.position / 8 + h->bytes, bytes.size());
            if (i + 1 < lines.size()) {
                ASSERT_GE(lines[i + 1].position, l.position + h->bytes * 8);
                gaps += lines[i + 1].position != l.position + h->bytes * 8;
            }
        }
        EXPECT_EQ(gaps, c.gaps);
        const RunResult info = RunCli({"info", FixturePath(c.file)});
        EXPECT_EQ(InfoValue(ParseInfo(info.out), "duration_ms"), std::to_string(lines.back().timeMs));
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

std::vector<uint8_t> MarkRecords(size_t n)
{
    std::vector<uint8_t> out(n * 108);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<uint8_t>('A' + i % 26);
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

    // RIFF "MPEG": the stream is read from byte 0 through the RIFF headers,
    // so its first frame follows no frame, like one behind an ID3v2 tag.
    const std::string riffMpeg = dir.File("riff-mpeg.rmp");
    const auto marks = Chunk("mark", MarkRecords(2));
    WriteFile(riffMpeg, Riff("MPEG", {marks, Chunk("data", bytes128)}));
    const uint64_t riffMpegShift = 12 + marks.size() + 8;

    // Copies of a file one after the other: every frame follows another,
    // and the listing spans many chunks of the frame table.
    const std::string copies = dir.File("copies.mp3");
    // Kept well under ten minutes of audio: the exact running time below
    // is what the engine's sum gives only up to about 22,000 frames.
    constexpr uint32_t kCopies = 100;
    std::vector<uint8_t> repeated;
    for (uint32_t i = 0; i < kCopies; ++i)
        repeated.insert(repeated.end(), bytes128.begin(), bytes128.end());
    WriteFile(copies, repeated);

    const std::vector<ShiftCase> cases = {
        {"ID3v2 tag", FixturePath("mpeg1-l3-44100-joint-128k-id3v2-id3v1.mp3"), clean128, 1, 41, {{0, 179}},
         std::nullopt},
        {"ID3v2 tag, VBR", FixturePath("mpeg1-l3-44100-joint-vbr-id3v2.mp3"),
         FixturePath("mpeg1-l3-44100-joint-vbr.mp3"), 1, 33, {{0, 177}}, std::nullopt},
        // Garbage at the start and at three frame boundaries (see the
        // fixtures' README for the layout); the planted header at 7461 is
        // listed in place of real frame 17, which lies inside its length.
        {"garbage", FixturePath("mpeg1-l3-44100-joint-128k-garbage.mp3"), clean128, 1, 41,
         {{0, 300}, {8, 357}, {17, 401}, {28, 449}}, std::pair<uint32_t, uint64_t>{17, 7461}},
        {"truncated", FixturePath("mpeg1-l3-44100-joint-128k-truncated.mp3"), clean128, 0, 40, {{0, 0}},
         std::nullopt},
        {"RIFF MPEG", riffMpeg, clean128, 1, 41, {{0, riffMpegShift}}, std::nullopt},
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
        ASSERT_EQ(lines[i].timeMs, TruncatedMs(i + 1, 1152, 44100)) << i;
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
    for (const WaveCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<uint8_t>> chunks = {Chunk("fmt ", MpegWaveFormat(80, 4, c.flags)),
                                                    Chunk("syn1", Syn1Records(records))};
        if (c.marks)
            chunks.push_back(Chunk("mark", MarkRecords(c.marks)));
        chunks.push_back(Chunk("data", audio));
        const std::string path = dir.File("wave.wav");
        WriteFile(path, Riff("WAVE", chunks));

        const RunResult r = RunCli({"info", path});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto info = ParseInfo(r.out);
        EXPECT_EQ(InfoValue(info, "form"), "riff-wave");
        EXPECT_EQ(InfoValue(info, "frames"), "41");
        EXPECT_EQ(InfoValue(info, "duration_ms"), std::to_string(records.back().timeMs));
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
        {"info --help", {"info", "--help"}, 0, "Usage: mirelta-cli info FILE", "", true},
        {"frames -h", {"frames", "-h"}, 0, "Usage: mirelta-cli frames FILE", "", true},
        {"help after the file", {"info", good, "--help"}, 0, "Usage: mirelta-cli info", "", true},
        {"unknown command", {"split", good}, 2, "", "unknown command 'split'", false},
        {"unknown tool option", {"--verbose"}, 2, "", "unknown option '--verbose'", false},
        {"info without a file", {"info"}, 2, "", "missing FILE", false},
        {"frames without a file", {"frames"}, 2, "", "missing FILE", false},
        {"two files", {"info", good, good}, 2, "", "unexpected argument", false},
        {"unknown command option", {"info", "--fast", good}, 2, "", "unknown option '--fast'", false},
        {"-- ends the options", {"info", "--", good}, 0, "frames: 41", "", true},
        {"missing file", {"info", missing}, 1, "", "mirelta-cli: " + missing + ": No such file or directory\n", true},
        {"a directory", {"frames", MIRELTA_FIXTURE_DIR}, 1, "", "Is a directory", false},
        {"Layer II", {"info", layer2}, 1, "", layer2 + " has a bad format.\n", true},
        {"MPEG-2 Layer II", {"frames", layer2Mpeg2}, 1, "", layer2Mpeg2 + " has a bad format.\n", true},
        {"WAVE with tag 85", {"info", tag85}, 1, "", tag85 + " has a bad format.\n", true},
        {"WAVE naming Layer II", {"info", waveLayer2}, 1, "", waveLayer2 + " has a bad format.\n", true},
        {"empty file", {"frames", empty}, 1, "", empty + " has a bad format.\n", true},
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
