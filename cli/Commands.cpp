/*
 * Holds the command table of the command line tool, finds a command by name, parses its arguments
 * and runs its handler, and implements the handlers that summarise a file and list its frames.
 * RunCommand sorts argv into options and operands, checks the operand count against the table
 * entry and only then calls the handler. Both handlers here load the document first and leave
 * through ReportLoadFailure when that fails. Otherwise they print and end in FinishOutput, which
 * turns a failed write into the failure exit code, so buffered text has to reach stdout before
 * that call. The help texts come from the same table.
 */
#include "Commands.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "ConsoleServices.h"
#include "Edit.h"
#include "FrameHeader.h"
#include "Json.h"
#include "LoadDocument.h"
#include "LoudnessCommand.h"
#include "MarkersCommand.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "MpegStream.h"
#include "PlayCommand.h"
#include "Split.h"

namespace {

// Output is collected here and written in large pieces: a listing of a long
// file has hundreds of thousands of lines, and per-field stream output would
// dominate the run time.
class COutput {
public:
    // 65,536 bytes. The size is tested only when a line ends, so the buffer can pass this by up to
    // one line.
    static constexpr size_t kFlushBytes = 1 << 16;

    // The extra 256 bytes let the line that crosses the threshold fit without a reallocation; a
    // longer line just makes the string grow.
    COutput() { m_buffer.reserve(kFlushBytes + 256); }
    // A last resort for early returns. A handler's return expression, FinishOutput included, runs
    // before this destructor, so text left until here is written after the error check. That is
    // why the handlers call Flush themselves first.
    ~COutput() { Flush(); }
    // A copy would hold the same pending text, and both destructors would write it.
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
    // The one overload for numbers. Narrower integers must be converted to uint64_t by the caller,
    // since a plain uint32_t would be ambiguous between this and the char overload. Twenty digits
    // hold the largest value, 18446744073709551615, so to_chars has room for any input.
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
        // The result is not looked at here: a failed write leaves the error flag of stdout set,
        // and FinishOutput reads it.
        if (!m_buffer.empty())
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout);
        m_buffer.clear();
    }

private:
    std::string m_buffer;
};

// Plain and any value outside the enumeration both end at the final return.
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

// Version and layer codes as the header gives them (version code: ID, plus
// 2 for MPEG-2.5; layer code: 4 minus the layer).
constexpr const char* kVersionTexts[] = {"2", "1", "2.5"};
// Indexed by 4 minus the layer, so code 1 gives "3" and code 3 gives "1". Code 0 stands for no
// layer and gives "?".
constexpr const char* kLayerTexts[] = {"?", "3", "2", "1"};

// Codes past the end of the table, 3 and up, give "?" and are never used as an index.
const char* VersionText(uint16_t code)
{
    return code < std::size(kVersionTexts) ? kVersionTexts[code] : "?";
}

const char* LayerText(uint16_t code)
{
    return code < std::size(kLayerTexts) ? kLayerTexts[code] : "?";
}

// There is no empty state: both fields must start from a real value. Starting from {0, 0} would
// pin the minimum at 0, so RunInfo seeds its ranges with frame 0.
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

// Prints one number when both ends agree, otherwise both: {128, 128} gives "128" and {128, 320}
// gives "128-320".
template <typename T>
void PutRange(COutput& out, const Range<T>& range)
{
    out << static_cast<uint64_t>(range.min);
    if (range.max != range.min)
        out << '-' << static_cast<uint64_t>(range.max);
}

// The tags present, in the order they are named; nothing when there are none.
void PutTags(COutput& out, const TagSet& tags)
{
    const std::pair<bool, const char*> kinds[] = {
        {!tags.id3v2.empty(), "id3v2"}, {!tags.id3v1.empty(), "id3v1"}, {!tags.ape.empty(), "ape"}};
    // Has to come before the key is written, or a file without tags would get a bare "tags:" line.
    if (tags.Empty())
        return;
    out << "tags:";
    for (const auto& [present, name] : kinds)
        if (present)
            out << ' ' << name;
    out.EndLine();
}

// A tag's text on one line: a line break or other control character in it
// would end the line or start a new key.
void PutTagText(COutput& out, std::string_view key, const std::string& text)
{
    if (text.empty())
        return;
    std::string line(text);
    // The cast matters where char is signed: the bytes of a UTF-8 sequence, 0x80 and up, would be
    // negative there, compare below 0x20 and be blanked. Each control character becomes one space,
    // so the length stays the same.
    std::replace_if(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    out << key << ": " << line;
    out.EndLine();
}

// Unlike PutRange this always gives both ends, even when they are equal, so a JSON reader meets
// the same shape for every file.
template <typename T>
std::string RangeJson(const Range<T>& range)
{
    return "{\"min\": " + std::to_string(range.min) + ", \"max\": " + std::to_string(range.max) + "}";
}

// The lines of `info` as one JSON object, with the same keys.
void PrintInfoJson(const CMireltaDoc& doc, const std::vector<uint16_t>& modes, const Range<uint32_t>& sampleRate,
                   const Range<uint16_t>& bitrate)
{
    // Entry 0 is read without a look at the frame count, so the document must hold at least one
    // frame by now.
    const FrameEntry& first = doc.GetEntry(0);
    const TagSet& tags = doc.GetTags();
    std::string modeList;
    // A mode for which ModeText gives an empty string goes into the list as a bare number, not as
    // a JSON string; the text output does the same.
    for (uint16_t m : modes)
        modeList += (modeList.empty() ? "" : ", ") + (*ModeText(m) ? JsonString(ModeText(m)) : std::to_string(m));
    std::string tagList;
    for (const auto& [present, name] : {std::pair{!tags.id3v2.empty(), "id3v2"}, std::pair{!tags.id3v1.empty(), "id3v1"},
                                        std::pair{!tags.ape.empty(), "ape"}})
        if (present)
            tagList += (tagList.empty() ? "" : ", ") + JsonString(name);
    std::string text = "{\"form\": " + JsonString(FormText(doc.GetForm())) +
                       ", \"frames\": " + std::to_string(doc.GetFrameCount()) +
                       ", \"duration_ms\": " + std::to_string(doc.GetTimeAt(doc.GetFrameCount())) +
                       ", \"version\": " + JsonString(VersionText(first.Table()->GetVersionCode())) +
                       ", \"layer\": " + JsonString(LayerText(static_cast<uint16_t>(doc.GetLayer()))) +
                       ", \"mode\": [" + modeList + "], \"sample_rate\": " + RangeJson(sampleRate) +
                       ", \"bitrate\": " + RangeJson(bitrate) +
                       ", \"markers\": " + std::to_string(doc.GetMarkerCount()) + ", \"tags\": [" + tagList + "]";
    // An empty title or artist leaves its key out altogether, while "tags" above is written even
    // as an empty list.
    if (!tags.title.empty())
        text += ", \"title\": " + JsonString(tags.title);
    if (!tags.artist.empty())
        text += ", \"artist\": " + JsonString(tags.artist);
    std::fputs((text + "}\n").c_str(), stdout);
}

// Operand 0 can be read unchecked because the table asks for exactly one operand and RunCommand
// enforces that before calling.
int RunInfo(const CliArguments& arguments)
{
    const std::string& path = arguments.operands[0];
    CConsoleServices services;
    CMemoryProfile profile;
    CMireltaDoc doc(services, profile);
    std::string error;
    const LoadResult result = LoadDocument(doc, services, path, error);
    if (result != LoadResult::Ok)
        return ReportLoadFailure(result, path, error);

    const uint32_t count = doc.GetFrameCount();
    const FrameEntry& first = doc.GetEntry(0);
    Range<uint32_t> sampleRate{doc.GetFrameSampleRate(0), doc.GetFrameSampleRate(0)};
    Range<uint16_t> bitrate{doc.GetFrameBitrate(0), doc.GetFrameBitrate(0)};
    std::vector<uint16_t> modes;   // in order of first appearance
    // Run by run, in document order: the records of a run lie one after the
    // other in its table, with no look-up per frame.
    uint16_t lastMode = doc.GetFrameMode(0);
    modes.push_back(lastMode);
    for (const FrameRun& run : doc.GetRuns()) {
        // The callback gets a pointer to n consecutive records, and may be called several times
        // for one run. The ranges, the mode list and lastMode are captured by reference, so they
        // carry on across spans and runs.
        run.table->ForEachRecordSpan(run.firstSource, run.lastSource, [&](const FrameInfo* records, uint32_t n) {
            for (const FrameInfo* f = records; f != records + n; ++f) {
                sampleRate.Add(f->sampleRate);
                bitrate.Add(f->bitrate);
                // The list is searched only where the mode changes, which keeps the usual frame
                // down to one comparison. For modes 1, 1, 0, 1 the list becomes 1, 0: the 0 is new
                // and added, and the last 1 is searched for and found.
                if (f->mode != lastMode && std::find(modes.begin(), modes.end(), f->mode) == modes.end())
                    modes.push_back(f->mode);
                lastMode = f->mode;
            }
        });
    }

    // "--json" is the only option this command accepts, so any option at all means JSON. A second
    // entry in kInfoOptions would need a look at which option was given.
    if (!arguments.options.empty()) {
        PrintInfoJson(doc, modes, sampleRate, bitrate);
        return FinishOutput(kExitOk);
    }
    COutput out;
    out << "form: " << FormText(doc.GetForm());
    out.EndLine();
    out << "frames: " << uint64_t{count};
    out.EndLine();
    // Counted from the first frame of sound, as every time is.
    out << "duration_ms: " << uint64_t{doc.GetTimeAt(count)};
    out.EndLine();
    out << "version: " << VersionText(first.Table()->GetVersionCode());
    out.EndLine();
    out << "layer: " << LayerText(static_cast<uint16_t>(doc.GetLayer()));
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
    out << "markers: " << static_cast<uint64_t>(doc.GetMarkerCount());
    out.EndLine();
    PutTags(out, doc.GetTags());
    PutTagText(out, "title", doc.GetTags().title);
    PutTagText(out, "artist", doc.GetTags().artist);
    out.Flush();
    return FinishOutput(kExitOk);
}

// The playing time of frames added one by one, exact until it is cut to
// whole milliseconds: samples counted in units of 1/kUnitsPerSecond s, a
// multiple of every MPEG sample rate, so that no rounding adds up.
class CPlayingTime {
public:
    void Add(uint32_t sampleRate)
    {
        // A rate of 0 adds no time and would otherwise divide by zero. At 44,100 Hz one sample is
        // 14112000 / 44100 = 320 units, so a frame of 1,152 samples adds 368,640 units, or 26.122
        // ms. After 38 frames the total reads 992 ms, where adding up truncated durations of 26
        // would give 988.
        if (sampleRate > 0)
            m_units += uint64_t{CMireltaDoc::SamplesPerFrame(sampleRate)} * (kUnitsPerSecond / sampleRate);
    }
    uint64_t Milliseconds() const
    {
        // Multiplying first and dividing last keeps the full precision, and the 128-bit product
        // cannot wrap for any total m_units can hold. The quotient is smaller than m_units, so it
        // fits 64 bits again.
        return static_cast<uint64_t>(static_cast<unsigned __int128>(m_units) * 1000 / kUnitsPerSecond);
    }

private:
    // The least common multiple of 8, 11.025, 12, 16, 22.05, 24, 32, 44.1 and 48 kHz.
    static constexpr uint64_t kUnitsPerSecond = 14112000;
    uint64_t m_units = 0;
};

// The listing goes by document index, and each entry leads to its record through its own table and
// source frame number.
int RunFrames(const CliArguments& arguments)
{
    const std::string& path = arguments.operands[0];
    CConsoleServices services;
    CMemoryProfile profile;
    CMireltaDoc doc(services, profile);
    std::string error;
    const LoadResult result = LoadDocument(doc, services, path, error);
    if (result != LoadResult::Ok)
        return ReportLoadFailure(result, path, error);

    COutput out;
    out << "index\tposition\tlevel\tsample_rate\tmode\tbitrate\tduration_ms\ttime_ms";
    out.EndLine();
    const uint32_t count = doc.GetFrameCount();
    CPlayingTime played;
    for (uint32_t i = 0; i < count; ++i) {
        const FrameEntry& e = doc.GetEntry(i);
        const FrameInfo& f = e.Table()->Record(e.sourceFrame);
        // A header frame that begins the stream is not played.
        const bool header = i == 0 && doc.StartsWithHeaderFrame();
        // Added before the line is written, because time_ms is the time at the end of the frame.
        // With a header frame in front at 44.1 kHz, frame 0 shows 0 and 0, frame 1 shows 26 and
        // 26, and frame 2 shows 26 and 52.
        if (!header)
            played.Add(f.sampleRate);
        // Going through uint16_t first bounds the level to 0..65535; a negative value cast
        // straight to 64 bits would print as a twenty-digit number.
        out << uint64_t{i} << '\t' << f.position << '\t' << static_cast<uint64_t>(static_cast<uint16_t>(e.Level()))
            << '\t' << uint64_t{f.sampleRate} << '\t' << uint64_t{f.mode} << '\t' << uint64_t{f.bitrate} << '\t'
            << uint64_t{header ? 0u : f.durationMs} << '\t' << played.Milliseconds();
        out.EndLine();
    }
    out.Flush();
    return FinishOutput(kExitOk);
}

// PrintCommandHelp puts this into the help of each command, not only of those defined here.
constexpr const char* kFrameNote =
    "A frame begins the stream only when it starts the file or directly follows\n"
    "another frame, so the first frame behind a tag or other leading data is not\n"
    "counted.\n";

// A null value name marks a plain switch: RunCommand then refuses "--json=VALUE" and does not take
// the next argument as a value.
constexpr CliOption kInfoOptions[] = {{"--json", nullptr}};

// The order here is the order in the usage text. Names must be unique, since FindCommand stops at
// the first match. Summaries carry no final period because PrintCommandHelp adds it, while the
// details and the option help end with their own line breaks.
const std::array kCommands = {
    CliCommand{
        "info",
        "Print a summary of the Layer III frames in FILE",
        "FILE [--json]",
        "FILE",
        1,
        1,
        kInfoOptions,
        "Loads FILE as the editor does and prints one \"key: value\" line each, in\n"
        "this order:\n"
        "  form         plain, riff-wave or riff-mpeg\n"
        "  frames       number of Layer III frames\n"
        "  duration_ms  running time at the end of the last frame\n"
        "  version      MPEG version: 1, 2 or 2.5\n"
        "  layer        3\n"
        "  mode         channel mode; when it varies, every mode in order of first use\n"
        "  sample_rate  Hz; MIN-MAX when it varies\n"
        "  bitrate      kbit/s; MIN-MAX when it varies\n"
        "  markers      number of markers: a RIFF file's \"mark\" chunk, or else the\n"
        "               chapters of the ID3v2 tag\n"
        "then, only when FILE has them:\n"
        "  tags         the tags present, of id3v2, id3v1 and ape, in this order\n"
        "  title        the title the tags give, in UTF-8 (ID3v2 before APEv2\n"
        "               before ID3v1)\n"
        "  artist       the artist, likewise\n"
        "With --json, one JSON object with the same keys (sample_rate and bitrate\n"
        "as {\"min\", \"max\"}, mode and tags as lists, tags always present).\n",
        "  --json      print the summary as JSON\n",
        RunInfo,
    },
    CliCommand{
        "frames",
        "List every Layer III frame of FILE, one tab-separated line each",
        "FILE",
        "FILE",
        1,
        1,
        {},
        "Loads FILE as the editor does and prints a header line, then one line per\n"
        "frame:\n"
        "  index        0 for the first frame\n"
        "  position     bit offset of the frame's header in FILE\n"
        "  level        the frame's level: its largest global_gain, 0..255\n"
        "  sample_rate  Hz\n"
        "  mode         0 stereo, 1 joint stereo, 2 dual channel, 3 mono\n"
        "  bitrate      kbit/s\n"
        "  duration_ms  the frame's duration, truncated to whole milliseconds\n"
        "  time_ms      playing time at the end of the frame, truncated\n"
        "A header frame (Xing or Info) that begins the stream is not played: its\n"
        "duration_ms and time_ms are 0, and the time counts from the frame behind it.\n",
        "",
        RunFrames,
    },
    EditCommand(),
    JoinCommand(),
    PlayCommand(),
    SplitCommand(),
    SilencesCommand(),
    MarkersCommand(),
    LoudnessCommand(),
    GainCommand(),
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

// Matches the whole name exactly, with no abbreviations, and gives null for an unknown one. The
// pointer leads into the static table, so it is not the caller's to free.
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
                 "Reads and edits MPEG audio files (MPEG-1, MPEG-2 and MPEG-2.5 Layer III)\n"
                 "frame by frame, without decoding or re-encoding them.\n"
                 "\n"
                 "Commands:\n",
                 kProgramName, kProgramName);
    // The longest name sets the column, so the summaries line up whatever commands the table
    // holds. The "*" in the format below takes an int, hence the cast.
    size_t width = 0;
    for (const CliCommand& command : kCommands)
        width = std::max(width, std::strlen(command.name));
    for (const CliCommand& command : kCommands)
        std::fprintf(out, "  %-*s  %s\n", static_cast<int>(width), command.name, command.summary);
    std::fprintf(out,
                 "\n"
                 "Options:\n"
                 "  -h, --help  show this help, or a command's help after its name\n"
                 "  --version   print the version and exit\n"
                 "\n"
                 "Only regular files are read, and only regular files are replaced: a\n"
                 "device, FIFO or socket is refused before anything is read or written.\n"
                 "Warnings about a file that could still be read (a damaged frame index,\n"
                 "more markers than %u, markers beyond the last frame) start with\n"
                 "\"%s: warning:\" on stderr.\n"
                 "\n"
                 "Exit status: 0 on success; 1 when a file cannot be read or written, has a\n"
                 "bad format, changed while it was read, would be replaced or lose its\n"
                 "markers without --force, or memory ran out; 2 when the command line is\n"
                 "wrong; 3 when a file was saved but frames whose data the source lacks\n"
                 "were written silent; 130, 143 or 129 when interrupted by SIGINT, SIGTERM\n"
                 "or SIGHUP (a file being saved is then removed).\n",
                 kMaxMarkers, kProgramName);
}

// The option help may be an empty string, as it is for "frames"; the help option's own line is
// part of the format and still appears.
void PrintCommandHelp(const CliCommand& command, std::FILE* out)
{
    std::fprintf(out, "Usage: %s %s %s\n\n%s.\n\n%s\n%s\nOptions:\n%s  -h, --help  show this help\n", kProgramName,
                 command.name, command.synopsis, command.summary, command.details, kFrameNote, command.optionHelp);
}

// Returns the usage exit code, so that a caller can report and leave in a single return statement.
int UsageError(const char* command, const std::string& message)
{
    std::fprintf(stderr, "%s %s: %s\nTry '%s %s --help'.\n", kProgramName, command, message.c_str(), kProgramName,
                 command);
    return kExitUsage;
}

// argv starts at the first argument behind the command name, so index 0 is already an argument.
// Arguments are taken left to right and the first error ends the parse; operands are only counted
// once all have been read.
int RunCommand(const CliCommand& command, int argc, char** argv)
{
    CliArguments arguments;
    bool optionsEnded = false;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Answered on the spot, so "info --help" works without a FILE. An error further left is
        // reported first, and a "--help" standing where an option's value is due is taken as that
        // value and never gets here.
        if (!optionsEnded && IsHelpOption(arg)) {
            PrintCommandHelp(command, stdout);
            return FinishOutput(kExitOk);
        }
        // "-" alone is an ordinary name; anything else with a dash is an
        // option. A long option takes its value from "--name=VALUE" or from
        // the next argument, whatever that looks like.
        if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            // Only long options are split at "=". For "--json=1" the position is 6 and the name
            // "--json". Without an "=", or with a single dash, npos makes substr take the whole
            // argument as the name.
            const size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
            const std::string_view name = arg.substr(0, equals);
            const CliOption* option = nullptr;
            for (const CliOption& o : command.options)
                if (name == o.name)
                    option = &o;
            if (!option)
                return UsageError(command.name, "unknown option '" + std::string(name) + "'");
            std::string value;
            if (equals != std::string_view::npos) {
                if (!option->valueName)
                    return UsageError(command.name, "option '" + std::string(name) + "' takes no value");
                // "--name=" gives an empty value, which counts as given; whether it makes sense is
                // left to the handler.
                value = arg.substr(equals + 1);
            } else if (option->valueName) {
                if (i + 1 >= argc)
                    return UsageError(command.name,
                                      "option '" + std::string(name) + "' needs a value: " + option->valueName);
                // Stepping i here uses up the value, so the loop does not read it again as an
                // operand or option, even if it is "--".
                value = argv[++i];
            }
            // Repeated options are all kept, in the order given. The stored pointer refers to the
            // command's own option list, which must outlive the arguments.
            arguments.options.push_back({option, std::move(value)});
            continue;
        }
        arguments.operands.emplace_back(arg);
    }
    if (arguments.operands.size() < command.minOperands)
        return UsageError(command.name, std::string("missing ") + command.operandName);
    // The maximum doubles as the index of the first surplus operand: with a maximum of 1 and
    // operands a, b and c, the message names b.
    if (arguments.operands.size() > command.maxOperands)
        return UsageError(command.name,
                          "unexpected argument '" + arguments.operands[command.maxOperands] + "'");
    return command.handler(arguments);
}

// The flush brings out errors that stdio's buffer was still hiding, and ferror catches a write
// that failed earlier even if this flush succeeds. The given code is passed on only when both are
// clear; otherwise the failure code replaces it, so a full disk behind a redirection does not end
// as success.
int FinishOutput(int code)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", kProgramName, std::strerror(errno));
        return kExitFailure;
    }
    return code;
}

// Only a count of exactly 1 is singular: "0 frames", "1 frame", "2 frames". The noun must form its
// plural with a plain "s".
std::string Counted(uint64_t count, const char* noun)
{
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// The verb follows the silenced count and the noun the total, so 1 and 40 give "1 of 40 frames was
// written silent".
std::string SilencedText(uint64_t silenced, uint64_t frames)
{
    return std::to_string(silenced) + " of " + Counted(frames, "frame") + (silenced == 1 ? " was" : " were") +
           " written silent: their data was not in the source";
}
