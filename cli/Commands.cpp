#include "Commands.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "FrameHeader.h"
#include "ScanFile.h"

namespace {

// Output is collected here and written in large pieces: a listing of a long
// file has hundreds of thousands of lines, and per-field stream output would
// dominate the run time.
class COutput {
public:
    static constexpr size_t kFlushBytes = 1 << 16;

    COutput() { m_buffer.reserve(kFlushBytes + 256); }
    ~COutput() { Flush(); }
    COutput(const COutput&) = delete;
    COutput& operator=(const COutput&) = delete;

    COutput& operator<<(std::string_view text)
    {
        m_buffer.append(text);
        return *this;
    }
    COutput& operator<<(char c)
    {
        m_buffer.push_back(c);
        return *this;
    }
    COutput& operator<<(uint64_t value)
    {
        char digits[20];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_buffer.append(digits, end);
        return *this;
    }
    // Ends a line, writing the buffer out once it is large enough.
    void EndLine()
    {
        m_buffer.push_back('\n');
        if (m_buffer.size() >= kFlushBytes)
            Flush();
    }
    void Flush()
    {
        if (!m_buffer.empty())
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        m_buffer.clear();
    }

private:
    std::string m_buffer;
};

// Prints why a file could not be used; returns the exit code for it.
int ReportScanFailure(ScanResult result, const std::string& path, const std::string& error)
{
    if (result == ScanResult::BadFormat)
        std::fprintf(stderr, "%s has a bad format.\n", path.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", kProgramName, error.c_str());
    return kExitFailure;
}

const char* FormText(StreamForm form)
{
    switch (form) {
    case StreamForm::RiffWave:
        return "riff-wave";
    case StreamForm::RiffMpeg:
        return "riff-mpeg";
    case StreamForm::Plain:
        break;
    }
    return "plain";
}

const char* VersionText(uint16_t code)
{
    switch (code) {
    case VERSION_MPEG1:
        return "1";
    case VERSION_MPEG2:
        return "2";
    case VERSION_MPEG25:
        return "2.5";
    }
    return "?";
}

const char* LayerText(uint16_t code)
{
    switch (code) {
    case LAYER_I:
        return "1";
    case LAYER_II:
        return "2";
    case LAYER_III:
        return "3";
    }
    return "?";
}

template <typename T>
struct Range {
    T min;
    T max;
    void Add(T v)
    {
        min = std::min(min, v);
        max = std::max(max, v);
    }
};

template <typename T>
void PutRange(COutput& out, const Range<T>& range)
{
    out << static_cast<uint64_t>(range.min);
    if (range.max != range.min)
        out << '-' << static_cast<uint64_t>(range.max);
}

int RunInfo(const std::vector<std::string>& operands)
{
    const std::string& path = operands[0];
    ScannedFile file;
    std::string error;
    const ScanResult result = ScanFile(path, file, error);
    if (result != ScanResult::Ok)
        return ReportScanFailure(result, path, error);

    const CFrameTable& table = *file.table;
    const uint32_t count = table.Count();
    const FrameInfo& first = table.Record(0);
    Range<uint32_t> sampleRate{first.sampleRate, first.sampleRate};
    Range<uint16_t> bitrate{first.bitrate, first.bitrate};
    std::vector<uint16_t> modes;   // in order of first appearance
    for (uint32_t i = 0; i < count; ++i) {
        const FrameInfo& frame = table.Record(i);
        sampleRate.Add(frame.sampleRate);
        bitrate.Add(frame.bitrate);
        if (std::find(modes.begin(), modes.end(), frame.mode) == modes.end())
            modes.push_back(frame.mode);
    }

    COutput out;
    out << "form: " << FormText(file.form);
    out.EndLine();
    out << "frames: " << uint64_t{count};
    out.EndLine();
    out << "duration_ms: " << uint64_t{table.Record(count - 1).timeMs};
    out.EndLine();
    out << "version: " << VersionText(table.GetVersionCode());
    out.EndLine();
    out << "layer: " << LayerText(table.GetLayerCode());
    out.EndLine();
    out << "mode: ";
    for (size_t i = 0; i < modes.size(); ++i) {
        if (i > 0)
            out << ", ";
        const char* text = ModeText(modes[i]);
        if (*text)
            out << text;
        else
            out << uint64_t{modes[i]};
    }
    out.EndLine();
    out << "sample_rate: ";
    PutRange(out, sampleRate);
    out.EndLine();
    out << "bitrate: ";
    PutRange(out, bitrate);
    out.EndLine();
    out << "markers: " << uint64_t{file.markLength / kMarkRecordBytes};
    out.EndLine();
    out.Flush();
    return FinishOutput(kExitOk);
}

int RunFrames(const std::vector<std::string>& operands)
{
    const std::string& path = operands[0];
    ScannedFile file;
    std::string error;
    const ScanResult result = ScanFile(path, file, error);
    if (result != ScanResult::Ok)
        return ReportScanFailure(result, path, error);

    const CFrameTable& table = *file.table;
    COutput out;
    out << "index\tposition\tlevel\tsample_rate\tmode\tbitrate\tduration_ms\ttime_ms";
    out.EndLine();
    const uint32_t count = table.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const FrameInfo& f = table.Record(i);
        out << uint64_t{i} << '\t' << f.position << '\t' << uint64_t{f.level} << '\t' << uint64_t{f.sampleRate}
            << '\t' << uint64_t{f.mode} << '\t' << uint64_t{f.bitrate} << '\t' << uint64_t{f.durationMs} << '\t'
            << uint64_t{f.timeMs};
        out.EndLine();
    }
    out.Flush();
    return FinishOutput(kExitOk);
}

constexpr const char* kFrameNote =
    "A frame begins the stream only when it starts the file or directly follows\n"
    "another frame, so the first frame behind a tag or other leading data is not\n"
    "counted.\n";

const std::array kCommands = {
    CliCommand{
        "info",
        "Print a summary of the Layer III frames in FILE",
        "FILE",
        1,
        "Scans FILE and prints one \"key: value\" line each, in this order:\n"
        "  form         plain, riff-wave or riff-mpeg\n"
        "  frames       number of Layer III frames\n"
        "  duration_ms  running time at the end of the last frame\n"
        "  version      MPEG version: 1, 2 or 2.5\n"
        "  layer        3\n"
        "  mode         channel mode; when it varies, every mode in order of first use\n"
        "  sample_rate  Hz; MIN-MAX when it varies\n"
        "  bitrate      kbit/s; MIN-MAX when it varies\n"
        "  markers      number of markers in a RIFF file's \"mark\" chunk\n",
        RunInfo,
    },
    CliCommand{
        "frames",
        "List every Layer III frame of FILE, one tab-separated line each",
        "FILE",
        1,
        "Scans FILE and prints a header line, then one line per frame:\n"
        "  index        0 for the first frame\n"
        "  position     bit offset of the frame's header in FILE\n"
        "  level        largest global_gain in the frame, 0..255\n"
        "  sample_rate  Hz\n"
        "  mode         0 stereo, 1 joint stereo, 2 dual channel, 3 mono\n"
        "  bitrate      kbit/s\n"
        "  duration_ms  the frame's duration, truncated to whole milliseconds\n"
        "  time_ms      running time at the end of the frame, truncated\n",
        RunFrames,
    },
};

bool IsHelpOption(std::string_view arg)
{
    return arg == "-h" || arg == "--help";
}

} // namespace

std::span<const CliCommand> Commands()
{
    return kCommands;
}

const CliCommand* FindCommand(std::string_view name)
{
    for (const CliCommand& command : kCommands)
        if (name == command.name)
            return &command;
    return nullptr;
}

void PrintUsage(std::FILE* out)
{
    std::fprintf(out,
                 "Usage: %s COMMAND [ARGUMENT...]\n"
                 "       %s COMMAND --help\n"
                 "\n"
                 "Reads MPEG audio files (MPEG-1, MPEG-2 and MPEG-2.5 Layer III) frame by frame.\n"
                 "\n"
                 "Commands:\n",
                 kProgramName, kProgramName);
    size_t width = 0;
    for (const CliCommand& command : kCommands)
        width = std::max(width, std::strlen(command.name));
    for (const CliCommand& command : kCommands)
        std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), command.name, command.summary);
    std::fprintf(out,
                 "\n"
                 "Options:\n"
                 "  -h, --help  show this help, or a command's help after its name\n"
                 "\n"
                 "Exit status: 0 on success, 1 when a file cannot be read or has a bad\n"
                 "format, 2 when the command line is wrong.\n");
}

void PrintCommandHelp(const CliCommand& command, std::FILE* out)
{
    std::fprintf(out, "Usage: %s %s %s\n\n%s.\n\n%s\n%s\nOptions:\n  -h, --help  show this help\n", kProgramName,
                 command.name, command.operands, command.summary, command.details, kFrameNote);
}

int RunCommand(const CliCommand& command, int argc, char** argv)
{
    std::vector<std::string> operands;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && IsHelpOption(arg)) {
            PrintCommandHelp(command, stdout);
            return FinishOutput(kExitOk);
        }
        // "-" alone is an ordinary name; anything else with a dash is an
        // option, and no command has options of its own yet.
        if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            std::fprintf(stderr, "%s %s: unknown option '%s'\nTry '%s %s --help'.\n", kProgramName, command.name,
                         argv[i], kProgramName, command.name);
            return kExitUsage;
        }
        operands.emplace_back(arg);
    }
    if (operands.size() < command.operandCount) {
        std::fprintf(stderr, "%s %s: missing %s\nTry '%s %s --help'.\n", kProgramName, command.name,
                     command.operands, kProgramName, command.name);
        return kExitUsage;
    }
    if (operands.size() > command.operandCount) {
        std::fprintf(stderr, "%s %s: unexpected argument '%s'\nTry '%s %s --help'.\n", kProgramName, command.name,
                     operands[command.operandCount].c_str(), kProgramName, command.name);
        return kExitUsage;
    }
    return command.handler(operands);
}

int FinishOutput(int code)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", kProgramName, std::strerror(errno));
        return kExitFailure;
    }
    return code;
}
