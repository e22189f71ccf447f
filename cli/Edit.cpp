#include "Edit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Clipboard.h"
#include "ConsoleServices.h"
#include "LoadDocument.h"
#include "MarkerFiles.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "MpegStream.h"
#include "Positions.h"
#include "TemporaryFiles.h"

namespace {

// The editor's settings the operations read, with the editor's defaults.
// The CLI's profile starts from these, never from the editor's settings, so
// a script does the same wherever it runs.
const char* const kSettings = "Settings";
const char* const kFadeDepth = "Fade depth";
const char* const kLeadIn = "Lead in";
const char* const kLeadOut = "Lead out";
constexpr int kDefaultFadeDepth = 2;
constexpr int kDefaultLead = 20;

enum class OpKind {
    Erase,
    Keep,
    Paste,
    FadeIn,
    FadeOut,
    AutoFade,
    ClearFade,
    LevelDown,
    LevelUp,
    Curve,
    Depth,
    LeadIn,
    LeadOut,
    Marker,
    MarkersFrom,
    AnyFile,
    Undo,
};

// The operations first, in the order of kOperationKinds, then the options
// about the output, which `join` shares.
constexpr CliOption kEditOptions[] = {
    {"--erase", "A-B"},
    {"--keep", "A-B"},
    {"--paste", "FILE2[:A-B]@P"},
    {"--fade-in", "A-B"},
    {"--fade-out", "A-B"},
    {"--auto-fade", "A-B"},
    {"--clear-fade", "A-B"},
    {"--level-down", "A-B"},
    {"--level-up", "A-B"},
    {"--curve", "K"},
    {"--depth", "PERCENT"},
    {"--lead-in", "N"},
    {"--lead-out", "N"},
    {"--marker", "P[:TYPE][:NAME]"},
    {"--markers-from", "FILE"},
    {"--any-file", nullptr},
    {"--undo", nullptr},
    {"-o", "OUT"},
    {"--riff", nullptr},
    {"--force", nullptr},
    {"-v", nullptr},
    {"--chapters", nullptr},
    {"--markers-to", "FILE"},
};
constexpr OpKind kOperationKinds[] = {
    OpKind::Erase,    OpKind::Keep,      OpKind::Paste,     OpKind::FadeIn, OpKind::FadeOut,
    OpKind::AutoFade, OpKind::ClearFade, OpKind::LevelDown, OpKind::LevelUp, OpKind::Curve,
    OpKind::Depth,    OpKind::LeadIn,    OpKind::LeadOut,   OpKind::Marker, OpKind::MarkersFrom,
    OpKind::AnyFile,  OpKind::Undo,
};
constexpr size_t kOperationCount = std::size(kOperationKinds);
static_assert(std::size(kEditOptions) == kOperationCount + 6);

struct Operation {
    OpKind kind;
    std::string text;              // as given, e.g. "--erase 5-9", for messages
    PositionRange range;           // what a range operation works on; --paste: the part of FILE2
    bool wholeSource = true;       // --paste without ":A-B"
    Position at;                   // --paste, --marker
    std::string file;              // --paste, --markers-from
    int number = 0;                // --curve, --depth, --lead-in, --lead-out
    int16_t markerType = MARKER_PLAIN;
    std::optional<std::string> name;   // --marker
};

struct OutputOptions {
    std::string path;        // "-": standard output
    bool riff = false;
    bool force = false;
    bool verbose = false;
    bool chapters = false;
    std::string markersTo;   // empty: none
};

// Everything one run works with. The clipboard is declared last, so it
// lets go of its frames first.
struct Session {
    CConsoleServices services;
    CMemoryProfile profile;
    CMireltaDoc doc{services, profile};
    CInProcessClipboard clipboard;
    bool anyFile = false;   // --any-file: cue sheets are read whatever file they name

    Session()
    {
        profile.WriteInt(kSettings, kFadeDepth, kDefaultFadeDepth);
        profile.WriteInt(kSettings, kLeadIn, kDefaultLead);
        profile.WriteInt(kSettings, kLeadOut, kDefaultLead);
    }
};

// ---- parsing ------------------------------------------------------------------

std::optional<int> Integer(std::string_view text, int min, int max)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<int16_t> MarkerType(std::string_view word)
{
    if (word == "cue-in")
        return static_cast<int16_t>(MARKER_CUE_IN);
    if (word == "cue-out")
        return static_cast<int16_t>(MARKER_CUE_OUT);
    if (word == "marker")
        return static_cast<int16_t>(MARKER_PLAIN);
    return std::nullopt;
}

// "FILE2[:A-B]@P". P follows the last '@'; the range, when there is one,
// follows the first ':' behind which a whole range stands, so a file name
// may hold both characters, and a range may be given in times.
bool ParsePaste(const std::string& value, Operation& op, std::string& error)
{
    const size_t at = value.rfind('@');
    if (at == std::string::npos || !ParsePosition(std::string_view(value).substr(at + 1), op.at)) {
        error = "expected FILE2[:A-B]@P, where P is a frame or a time";
        return false;
    }
    const std::string_view source = std::string_view(value).substr(0, at);
    op.file = source;
    for (size_t colon = source.find(':'); colon != std::string_view::npos; colon = source.find(':', colon + 1)) {
        if (colon > 0 && ParseRange(source.substr(colon + 1), op.range)) {
            op.file = source.substr(0, colon);
            op.wholeSource = false;
            break;
        }
    }
    if (op.file.empty()) {
        error = "no file to paste from";
        return false;
    }
    return true;
}

// "P[:TYPE][:NAME]". P may itself hold colons ("1:23.456"): a TYPE word
// ends it; without one, P is the longest leading part that is a position
// and the rest is the name.
bool ParseMarker(const std::string& value, Operation& op, std::string& error)
{
    std::vector<std::string_view> parts;
    const std::string_view text = value;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string_view::npos ? colon : colon - start));
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    // Where a part begins in `text`, and where the text of parts [0, k) ends.
    auto begin = [&](size_t k) { return static_cast<size_t>(parts[k].data() - text.data()); };
    auto prefix = [&](size_t k) { return text.substr(0, begin(k - 1) + parts[k - 1].size()); };
    auto rest = [&](size_t k) { return text.substr(begin(k)); };

    size_t positionParts = 0;
    for (size_t k = 1; k < parts.size(); ++k) {
        if (const auto type = MarkerType(parts[k])) {
            op.markerType = *type;
            positionParts = k;
            if (k + 1 < parts.size())
                op.name = std::string(rest(k + 1));
            break;
        }
    }
    if (positionParts == 0) {
        for (size_t k = parts.size(); k > 0 && positionParts == 0; --k)
            if (ParsePosition(prefix(k), op.at))
                positionParts = k;
        if (positionParts == 0) {
            error = "expected P[:cue-in|cue-out|marker][:NAME], where P is a frame or a time";
            return false;
        }
        if (positionParts < parts.size())
            op.name = std::string(rest(positionParts));
    } else if (!ParsePosition(prefix(positionParts), op.at)) {
        error = std::string(prefix(positionParts));
        error = "'" + error + "' is neither a frame nor a time";
        return false;
    }
    if (op.name && op.name->empty()) {
        error = "the marker name is empty";
        return false;
    }
    if (op.name && op.name->size() >= kMarkerNameBytes) {
        error = "the marker name is longer than " + std::to_string(kMarkerNameBytes - 1) + " bytes";
        return false;
    }
    return true;
}

// Settings that take a whole number, with their ranges.
struct NumberSetting {
    OpKind kind;
    int min;
    int max;
    const char* expected;
};
constexpr NumberSetting kNumberSettings[] = {
    {OpKind::Curve, 1, 4, "expected a curve number from 1 to 4"},
    {OpKind::Depth, 0, 100, "expected a whole percentage from 0 to 100"},
    {OpKind::LeadIn, 0, 999999999, "expected a number of frames"},
    {OpKind::LeadOut, 0, 999999999, "expected a number of frames"},
};

bool ParseNumber(std::string_view value, Operation& op, std::string& error)
{
    for (const NumberSetting& n : kNumberSettings) {
        if (n.kind != op.kind)
            continue;
        if (const auto number = Integer(value, n.min, n.max)) {
            op.number = *number;
            return true;
        }
        error = n.expected;
        return false;
    }
    return false;
}

bool ParseOperation(OpKind kind, const std::string& value, Operation& op, std::string& error)
{
    op.kind = kind;
    switch (kind) {
    case OpKind::Erase:
    case OpKind::Keep:
    case OpKind::FadeIn:
    case OpKind::FadeOut:
    case OpKind::AutoFade:
    case OpKind::ClearFade:
    case OpKind::LevelDown:
    case OpKind::LevelUp:
        if (!ParseRange(value, op.range)) {
            error = "expected a range A-B of frames or times";
            return false;
        }
        if (op.range.first.kind == op.range.last.kind && op.range.first.value > op.range.last.value) {
            error = "the range ends before it starts";
            return false;
        }
        return true;
    case OpKind::Paste:
        return ParsePaste(value, op, error);
    case OpKind::Marker:
        return ParseMarker(value, op, error);
    case OpKind::MarkersFrom:
        op.file = value;
        if (op.file.empty()) {
            error = "needs a file name";
            return false;
        }
        return true;
    case OpKind::Curve:
    case OpKind::Depth:
    case OpKind::LeadIn:
    case OpKind::LeadOut:
        return ParseNumber(value, op, error);
    case OpKind::AnyFile:
    case OpKind::Undo:
        return true;
    }
    return false;
}

// Splits the options into operations, in order, and the output options.
// Returns kExitOk, or the exit code after a message.
int ParseOptions(const char* command, const CliArguments& arguments, std::vector<Operation>& operations,
                 OutputOptions& output)
{
    bool haveOutput = false;
    for (const CliArguments::Option& o : arguments.options) {
        const auto index = static_cast<size_t>(o.option - kEditOptions);
        const std::string_view name = o.option->name;
        if (index < kOperationCount) {
            Operation op;
            op.text = o.option->valueName ? std::string(name) + " " + o.value : std::string(name);
            std::string error;
            if (!ParseOperation(kOperationKinds[index], o.value, op, error))
                return UsageError(command, op.text + ": " + error);
            operations.push_back(std::move(op));
        } else if (name == "-o") {
            if (haveOutput)
                return UsageError(command, "-o is given more than once");
            if (o.value.empty())
                return UsageError(command, "-o needs a file name");
            output.path = o.value;
            haveOutput = true;
        } else if (name == "--riff") {
            output.riff = true;
        } else if (name == "--force") {
            output.force = true;
        } else if (name == "-v") {
            output.verbose = true;
        } else if (name == "--chapters") {
            output.chapters = true;
        } else if (name == "--markers-to") {
            if (o.value.empty())
                return UsageError(command, "--markers-to needs a file name");
            output.markersTo = o.value;
        }
    }
    if (!haveOutput)
        return UsageError(command, "missing -o OUT");
    return kExitOk;
}

// ---- running ------------------------------------------------------------------

// An operation that does not fit the document as it is by then: the command
// line asked for something impossible.
int OperationError(const char* command, const Operation& op, const std::string& error)
{
    std::fprintf(stderr, "%s %s: %s: %s\n", kProgramName, command, op.text.c_str(), error.c_str());
    return kExitUsage;
}

int Fail(const char* command, const std::string& message)
{
    std::fprintf(stderr, "%s %s: %s\n", kProgramName, command, message.c_str());
    return kExitFailure;
}

// Pastes frames first..last of `source` at `at` through the clipboard, as
// the editor's copy and paste between two windows does.
int PasteThroughClipboard(const char* command, Session& session, CMireltaDoc& source, uint32_t first,
                          uint32_t last, uint32_t at)
{
    CopyToClipboard(source, session.clipboard, first, last);
    // A block the document refuses (another layer) is explained by the
    // document's own message.
    const uint32_t pasted = PasteFromClipboard(session.doc, session.clipboard, at);
    session.clipboard.Clear();
    if (pasted == 0)
        return Fail(command, "nothing was pasted from " + source.GetPathName());
    return kExitOk;
}

int RunPaste(const char* command, Session& session, const Operation& op)
{
    CMireltaDoc source(session.services, session.profile);
    std::string error;
    const LoadResult loaded = LoadDocument(source, session.services, op.file, error);
    if (loaded != LoadResult::Ok)
        return ReportLoadFailure(loaded, op.file, error);
    uint32_t first = 0, last = source.GetFrameCount() - 1, at = 0;
    if (!op.wholeSource && !ResolveRange(source, op.range, first, last, error))
        return OperationError(command, op, "in " + op.file + ": " + error);
    if (!ResolveInsertionPoint(session.doc, op.at, at, error))
        return OperationError(command, op, error);
    return PasteThroughClipboard(command, session, source, first, last, at);
}

// Entries of the file that do not fit the document are named on stderr;
// the rest are added. Markers past the limit are counted in one line.
int RunMarkersFrom(const char* command, Session& session, const Operation& op)
{
    const MarkerImport result = ImportMarkers(session.doc, op.file, session.anyFile);
    if (!result.ok)
        return Fail(command, op.text + ": " + result.error);
    for (const std::string& dropped : result.dropped)
        std::fprintf(stderr, "%s %s: %s: left out %s\n", kProgramName, command, op.text.c_str(), dropped.c_str());
    if (result.otherFile > 0)
        std::fprintf(stderr, "%s %s: %s: --any-file in front of it imports the tracks of another FILE\n",
                     kProgramName, command, op.text.c_str());
    if (result.overLimit > 0)
        std::fprintf(stderr, "%s %s: %s: left out %u %s: a file holds at most %u markers\n", kProgramName, command,
                     op.text.c_str(), result.overLimit, result.overLimit == 1 ? "marker" : "markers", kMaxMarkers);
    return kExitOk;
}

int RunOperation(const char* command, Session& session, const Operation& op)
{
    CMireltaDoc& doc = session.doc;
    std::string error;
    uint32_t first = 0, last = 0;
    switch (op.kind) {
    case OpKind::Paste:
        return RunPaste(command, session, op);
    case OpKind::MarkersFrom:
        return RunMarkersFrom(command, session, op);
    case OpKind::AnyFile:
        session.anyFile = true;
        return kExitOk;
    case OpKind::Curve:
        doc.SetFadeCurve(op.number - 1);
        return kExitOk;
    case OpKind::Depth:
        session.profile.WriteInt(kSettings, kFadeDepth, op.number);
        return kExitOk;
    case OpKind::LeadIn:
        session.profile.WriteInt(kSettings, kLeadIn, op.number);
        return kExitOk;
    case OpKind::LeadOut:
        session.profile.WriteInt(kSettings, kLeadOut, op.number);
        return kExitOk;
    case OpKind::Undo:
        if (doc.GetUndoCount() == 0)
            return OperationError(command, op, "there is nothing to undo");
        doc.Undo();
        return kExitOk;
    case OpKind::Marker: {
        if (!ResolveFrame(doc, op.at, first, error))
            return OperationError(command, op, error);
        CHeldMessages held(session.services);
        // A named marker is one step for a later undo.
        doc.BeginMarkerStep();
        const bool added = doc.AddMarker(first, op.markerType);
        if (added && op.name)
            doc.RenameMarker(doc.GetMarkerCount() - 1, *op.name);
        doc.EndMarkerStep();
        if (!added)
            return OperationError(command, op,
                                  "a file holds at most " + std::to_string(kMaxMarkers) + " markers");
        return kExitOk;
    }
    default:
        break;
    }

    if (!ResolveRange(doc, op.range, first, last, error))
        return OperationError(command, op, error);
    switch (op.kind) {
    case OpKind::Erase: doc.EraseRange(first, last); break;
    case OpKind::Keep: doc.EraseOutside(first, last); break;
    case OpKind::FadeIn: doc.FadeIn(first, last); break;
    case OpKind::FadeOut: doc.FadeOut(first, last); break;
    case OpKind::AutoFade: doc.AutoFade(first, last); break;
    case OpKind::ClearFade: doc.ClearFade(first, last); break;
    case OpKind::LevelDown: doc.FadeLevelDown(first, last); break;
    case OpKind::LevelUp: doc.FadeLevelUp(first, last); break;
    default: break;
    }
    return kExitOk;
}

// Any directory entry counts, a dangling symbolic link too: the save
// would replace it.
bool Exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool ToStandardOutput(const OutputOptions& output)
{
    return output.path == "-";
}

std::string AlreadyExists(const std::string& path)
{
    return path + " already exists; --force replaces it";
}

// Refuses a replacement the options do not allow before any work is done.
// A device, FIFO or socket is never replaced, --force or not. (The save
// itself checks both again when it is done.)
int CheckOutput(const char* command, const OutputOptions& output)
{
    if (ToStandardOutput(output)) {
        if (::isatty(STDOUT_FILENO))
            return Fail(command, "-o -: standard output is a terminal; redirect it or give a file name");
        // A cue sheet names the audio file it belongs to.
        if (!output.markersTo.empty())
            return UsageError(command, "--markers-to needs the output in a named file, not -o -");
        return kExitOk;
    }
    struct stat info {};
    if (::lstat(output.path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode))
        return Fail(command, output.path + " is not a regular file; only regular files are replaced");
    if (!output.force && Exists(output.path))
        return Fail(command, AlreadyExists(output.path));
    return kExitOk;
}

// The folder a new file at `path` would be made in.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// --markers-to follows -o's rules, checked before anything is saved: never
// a file read here nor the output, no replacing without --force, only a
// regular file replaced, in a folder that is there.
int CheckMarkersTarget(const char* command, const OutputOptions& output, const std::vector<std::string>& inputs)
{
    const std::string& path = output.markersTo;
    if (path.empty())
        return kExitOk;
    const std::string what = "--markers-to " + path;
    for (const std::string& input : inputs)
        if (NamesSameFile(path, input))
            return Fail(command, what + ": that is " + input + ", a file read here; give another name");
    if (NamesSameFile(path, output.path))
        return Fail(command, what + ": that is the output file; give another name");
    if (const std::string why = CTemporaryFiles::UnreplaceableTarget(path); !why.empty())
        return Fail(command, what + ": " + why);
    if (!output.force && Exists(path))
        return Fail(command, AlreadyExists(path));
    struct stat info {};
    const std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return Fail(command, what + ": " + folder + ": " + std::strerror(errno ? errno : ENOTDIR));
    return kExitOk;
}

// The files an edit reads: FILE, and those of --paste and --markers-from.
std::vector<std::string> InputFiles(const std::string& source, const std::vector<Operation>& operations)
{
    std::vector<std::string> inputs{source};
    for (const Operation& op : operations)
        if (op.kind == OpKind::Paste || op.kind == OpKind::MarkersFrom)
            inputs.push_back(op.file);
    return inputs;
}

// Removes a staging file and its registration.
void DropStagingFile(const std::string& path)
{
    ::unlink(path.c_str());
    CTemporaryFiles::Remove(path);
}

// Writes the file at `path` to standard output, then removes it.
int SendToStandardOutput(const char* command, const std::string& path)
{
    // A reader that stops early ends the write with an error rather than
    // the process, so that the file is still removed.
    std::signal(SIGPIPE, SIG_IGN);
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0;
    std::string error = ok ? std::string() : std::strerror(errno);
    std::vector<char> buffer(1u << 20);
    while (ok) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            error = ok ? std::string() : std::strerror(errno);
            break;
        }
        for (ssize_t sent = 0; ok && sent < got;) {
            const ssize_t n = ::write(STDOUT_FILENO, buffer.data() + sent, static_cast<size_t>(got - sent));
            if (n < 0 && errno == EINTR)
                continue;
            ok = n > 0;
            if (!ok)
                error = std::strerror(errno);
            else
                sent += n;
        }
    }
    if (in >= 0)
        ::close(in);
    DropStagingFile(path);
    return ok ? kExitOk : Fail(command, "cannot write to standard output: " + error);
}

// The folder for the file an output to standard output is saved in first.
std::string StagingFolder()
{
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? dir : "/tmp";
}

// A new empty file there, registered for removal if the process is ended;
// empty on failure, with the reason in errno.
std::string MakeStagingFile()
{
    int error = 0;
    std::string path = CTemporaryFiles::Make(StagingFolder() + "/mirelta-cli-XXXXXX", error);
    errno = error;
    return path;
}

// The questions the editor would ask are decided here, before the document
// is asked to save; it is then told not to ask (askOverwrite false), and
// the marker question it still asks is answered Ok by the services.
int Save(const char* command, Session& session, const OutputOptions& output)
{
    CMireltaDoc& doc = session.doc;
    if (!doc.HasFrames())
        return Fail(command, "no frames are left; nothing was saved");
    if (output.chapters)
        doc.SetWriteChapters(true);
    if (!output.riff && doc.MarkersLostInPlainStream() && !output.force)
        return Fail(command, "not saved: the document has " + Counted(doc.GetMarkerCount(), "marker") +
                                 ", which a plain stream cannot hold; --riff or --chapters keeps them, "
                                 "--force drops them");
    // The marker file is made before the audio is saved, so that one that
    // cannot be made stops the run before anything is written.
    std::string markerText, error;
    const size_t slash = output.path.find_last_of('/');
    if (!output.markersTo.empty() &&
        !MarkerFileText(doc, output.markersTo, output.path.substr(slash == std::string::npos ? 0 : slash + 1),
                        markerText, error))
        return Fail(command, "--markers-to " + output.markersTo + ": " + error + "; nothing was saved");
    // Standard output gets the file once it is complete, so that what a
    // reader sees is what a named file would hold.
    const bool piped = ToStandardOutput(output);
    const std::string target = piped ? MakeStagingFile() : output.path;
    const std::string shown = piped ? std::string("standard output") : output.path;
    if (target.empty())
        return Fail(command, "cannot make a file in " + StagingFolder() + " to save to before standard output: " +
                                 std::strerror(errno));
    bool saved = false;
    {
        // A failure is reported below, once, in the CLI's words.
        CHeldMessages held(session.services);
        saved = doc.SaveDocument(target, output.riff ? OutputKind::RiffBitstream : OutputKind::RawBitstream, false,
                                 output.force || piped);
    }
    const WriteReport& report = doc.GetLastWriteReport();
    if (!saved || !report.ok) {
        if (piped)
            DropStagingFile(target);
        if (report.targetExists)
            return Fail(command, AlreadyExists(output.path));
        // A full or unwritable staging folder is named: it is not where the
        // user asked the file to go.
        return Fail(command, "cannot save " + shown + ": " +
                                 (report.error.empty() ? std::string("nothing was written") : report.error) +
                                 (piped ? " (while writing it first to " + target + "; TMPDIR names another folder)"
                                        : std::string()));
    }
    if (piped) {
        if (const int code = SendToStandardOutput(command, target))
            return code;
    }
    if (output.verbose)
        std::fprintf(piped ? stderr : stdout, "%s: %u frames written, %u stepped up, %u silenced, %u block-copied\n",
                     shown.c_str(), report.frames, report.stepped, report.silenced, report.copied);
    if (!output.markersTo.empty() && !CTemporaryFiles::WriteWhole(output.markersTo, markerText, output.force, error))
        return Fail(command, "--markers-to " + output.markersTo + ": " +
                                 (error == "already exists" ? AlreadyExists(output.markersTo) : error) + " (" +
                                 shown + " was saved)");
    if (report.silenced > 0) {
        std::fprintf(stderr, "%s %s: warning: %s: %s\n", kProgramName, command, shown.c_str(),
                     SilencedText(report.silenced, report.frames).c_str());
        return FinishOutput(kExitSilent);
    }
    return FinishOutput(kExitOk);
}

// A lone --keep needs the frames up to its range's end, no more: the load
// stops a little behind both ends (two frames, a second), so that each end
// resolves to the frame a full load gives. The tags behind the frames are
// read from the file's end as always.
void ReadUpToRangeEnd(CMireltaDoc& doc, const PositionRange& range)
{
    constexpr uint64_t kFramesBehind = 2;
    constexpr uint64_t kMsBehind = 1000;
    uint64_t frames = 0, ms = 0;
    for (const Position& end : {range.first, range.last}) {
        if (end.kind == Position::Kind::Frame)
            frames = std::max(frames, end.value + kFramesBehind);
        else
            ms = std::max(ms, end.value + kMsBehind);
    }
    doc.SetScanEnd(static_cast<uint32_t>(std::min<uint64_t>(frames, UINT32_MAX)), ms);
}

// The options, and the output they name, checked before any work is done.
int ParseAndCheck(const char* command, const CliArguments& arguments, std::vector<Operation>& operations,
                  OutputOptions& output)
{
    if (const int code = ParseOptions(command, arguments, operations, output))
        return code;
    if (const int code = CheckOutput(command, output))
        return code;
    std::vector<std::string> inputs = InputFiles(arguments.operands[0], operations);
    inputs.insert(inputs.end(), arguments.operands.begin() + 1, arguments.operands.end());
    return CheckMarkersTarget(command, output, inputs);
}

int RunEdit(const CliArguments& arguments)
{
    const char* command = "edit";
    std::vector<Operation> operations;
    OutputOptions output;
    if (const int code = ParseAndCheck(command, arguments, operations, output))
        return code;

    Session session;
    const std::string& path = arguments.operands[0];
    std::string error;
    if (operations.size() == 1 && operations[0].kind == OpKind::Keep)
        ReadUpToRangeEnd(session.doc, operations[0].range);
    const LoadResult loaded = LoadDocument(session.doc, session.services, path, error);
    if (loaded != LoadResult::Ok)
        return ReportLoadFailure(loaded, path, error);
    for (const Operation& op : operations)
        if (const int code = RunOperation(command, session, op))
            return code;
    return Save(command, session, output);
}

// "44100 Hz MPEG-1": the format of a document's first frame.
std::string StreamFormat(const CMireltaDoc& doc)
{
    constexpr const char* kVersionNames[] = {"MPEG-2", "MPEG-1", "MPEG-2.5"};
    const uint16_t version = doc.GetEntry(0).Table()->GetVersionCode();
    return std::to_string(doc.GetFrameSampleRate(0)) + " Hz " +
           (version < std::size(kVersionNames) ? kVersionNames[version] : "MPEG");
}

// A stream whose sample rate changes midway plays at the wrong speed or
// not at all in many players, and checkers flag it: join refuses unless
// told to go on.
int CheckJoinable(const char* command, const CMireltaDoc& first, const CMireltaDoc& next, bool force)
{
    const std::string a = StreamFormat(first), b = StreamFormat(next);
    if (a == b || force)
        return kExitOk;
    return Fail(command, next.GetPathName() + " is " + b + " and " + first.GetPathName() + " is " + a +
                             ": a stream that changes its sample rate midway plays wrongly in most players; "
                             "nothing was saved; --force joins them anyway");
}

int RunJoin(const CliArguments& arguments)
{
    const char* command = "join";
    std::vector<Operation> operations;   // stays empty: join has no operations
    OutputOptions output;
    if (const int code = ParseAndCheck(command, arguments, operations, output))
        return code;

    Session session;
    std::string error;
    const std::string& path = arguments.operands[0];
    const LoadResult loaded = LoadDocument(session.doc, session.services, path, error);
    if (loaded != LoadResult::Ok)
        return ReportLoadFailure(loaded, path, error);
    for (size_t i = 1; i < arguments.operands.size(); ++i) {
        const std::string& next = arguments.operands[i];
        CMireltaDoc source(session.services, session.profile);
        const LoadResult result = LoadDocument(source, session.services, next, error);
        if (result != LoadResult::Ok)
            return ReportLoadFailure(result, next, error);
        if (const int code = CheckJoinable(command, session.doc, source, output.force))
            return code;
        if (const int code = PasteThroughClipboard(command, session, source, 0, source.GetFrameCount() - 1,
                                                   session.doc.GetFrameCount()))
            return code;
    }
    return Save(command, session, output);
}

constexpr const char* kOutputHelp =
    "  -o OUT      the file to write; it is written under a temporary name and\n"
    "              renamed, so OUT may also be one of the files read. OUT must\n"
    "              not exist when the file is complete unless --force is given,\n"
    "              and only a regular file is ever replaced. -o - writes the\n"
    "              file to standard output once it is complete\n"
    "  --riff      write a RIFF WAVE file with a frame index and the markers;\n"
    "              without it, a plain MPEG audio stream\n"
    "  --force     replace an existing OUT (and the --markers-to FILE), save a\n"
    "              document with markers as a plain stream, dropping them,\n"
    "              and join files of different sample rates\n"
    "  -v          after saving, print the frames written, those stepped up to\n"
    "              a higher bit rate to fit their data (or, behind a cut, to\n"
    "              meet the source's layout again), those silenced\n"
    "              because their data was not in the source, and those\n"
    "              copied as they stand in the source, in blocks\n"
    "  --chapters  write the markers as ID3v2 chapters (CHAP frames and a table of\n"
    "              contents): one per track the markers make, as split makes\n"
    "              them. Done anyway when FILE had chapters; the tag's other\n"
    "              frames are kept as they were, a file without one gets an\n"
    "              ID3v2.3 tag\n"
    "  --markers-to FILE\n"
    "              after saving, write the markers to FILE: a cue sheet for\n"
    "              OUT when FILE ends in .cue (one track per track the markers\n"
    "              make, as split makes them; audio in front of a track is its\n"
    "              INDEX 00 pregap), otherwise a label file (start, end and\n"
    "              name in seconds).\n"
    "              FILE is written as OUT is, and checked before anything is\n"
    "              saved: never a file read or OUT itself, replaced only with\n"
    "              --force and only when it is a regular file\n"
    "\n"
    "Frames whose data the source lacks (a damaged frame index, damaged bytes)\n"
    "are written silent; the save then ends with a warning and exit status 3.\n";

constexpr const char* kEditDetails =
    "Loads FILE as the editor does, applies the operations in the order given,\n"
    "each to the document as the ones before it left it, and saves the result\n"
    "as OUT. Frames are copied, never decoded: edits cut between frames, and\n"
    "fades change the gain values a frame is written with.\n"
    "\n"
    "Positions: a frame index (0 is the first frame) or a time: 83.5s, 1:23.456\n"
    "(m:ss) or 1:02:03.004 (h:mm:ss), meaning the frame that plays at that time.\n"
    "A range A-B includes both ends. Every position must lie inside the document\n"
    "as the operations before left it.\n"
    "\n"
    "Operations:\n"
    "  --erase A-B           remove frames A to B\n"
    "  --keep A-B            remove every frame before A and after B\n"
    "  --paste FILE2[:A-B]@P insert frames A to B of FILE2 (all of it without\n"
    "                        :A-B) in front of frame P; P may also be the\n"
    "                        frame count, which appends\n"
    "  --fade-in A-B         fade in over frames A to B\n"
    "  --fade-out A-B        fade out over frames A to B\n"
    "  --auto-fade A-B       fade in over the lead-in frames from A and out\n"
    "                        over the lead-out frames up to B\n"
    "  --clear-fade A-B      give frames A to B their full level back\n"
    "  --level-down A-B      lower frames A to B by the fade depth\n"
    "  --level-up A-B        raise frames A to B by the fade depth, up to\n"
    "                        their full level\n"
    "  --curve K             the fades' curve from here on, over x from 0 to 1:\n"
    "                        1 x (the default), 2 1-(1-x)^5, 3 1-(1-x)^3, 4 x^5\n"
    "  --depth PERCENT       how far a fade lowers a frame's level, in percent\n"
    "                        of that level, from here on (default 2)\n"
    "  --lead-in N           frames --auto-fade fades in over (default 20)\n"
    "  --lead-out N          frames --auto-fade fades out over (default 20)\n"
    "  --marker P[:TYPE][:NAME]\n"
    "                        add a marker at P; TYPE is cue-in, cue-out or\n"
    "                        marker (the default); NAME replaces the numbered\n"
    "                        name. Give TYPE when NAME could be read as part\n"
    "                        of a time: 1:30:marker:45\n"
    "  --markers-from FILE   add markers from a cue sheet (.cue: a cue-in point\n"
    "                        per track, named with its TITLE) or a label file\n"
    "                        (start<TAB>end<TAB>name in seconds: a marker, or a\n"
    "                        cue-in/cue-out pair for a region); entries of\n"
    "                        another FILE or past the end are left out and named\n"
    "  --any-file            the cue sheets of --markers-from from here on give\n"
    "                        their times whatever file their FILE lines name\n"
    "  --undo                take back the last step of erasing or pasting,\n"
    "                        markers included: they return to what they were\n"
    "                        before it. A --keep that cuts at both ends is\n"
    "                        two steps\n"
    "\n"
    "Markers are kept by --riff output, and as chapters by --chapters; an erase\n"
    "drops the markers inside it, and every edit moves the ones behind it with\n"
    "their frames, so chapters written after edits start where their frames do.\n"
    "A file holds at most 1000 markers.\n";

constexpr const char* kJoinDetails =
    "Loads the first FILE as the editor does, pastes every other FILE at its\n"
    "end in the order given, and saves the result as OUT. Markers come from\n"
    "the first FILE only. A FILE of another sample rate (or MPEG version) than\n"
    "the first is refused unless --force is given: many players cannot play a\n"
    "stream whose rate changes.\n";

} // namespace

CliCommand EditCommand()
{
    return CliCommand{
        "edit",
        "Edit FILE frame by frame and save the result as OUT",
        "FILE [OPERATION...] -o OUT [--riff] [--force] [-v] [--chapters] [--markers-to FILE]",
        "FILE",
        1,
        1,
        kEditOptions,
        kEditDetails,
        kOutputHelp,
        RunEdit,
    };
}

CliCommand JoinCommand()
{
    return CliCommand{
        "join",
        "Join files one after another into OUT",
        "FILE FILE... -o OUT [--riff] [--force] [-v] [--chapters] [--markers-to FILE]",
        "FILE",
        2,
        SIZE_MAX,
        std::span<const CliOption>(kEditOptions).subspan(kOperationCount),
        kJoinDetails,
        kOutputHelp,
        RunJoin,
    };
}
