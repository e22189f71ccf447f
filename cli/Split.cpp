/*
 * Implements the `split` and `silences` commands, which share an option parser, document loading
 * and the silence search. A split runs in stages: options, load, regions of frames, a plan with a
 * number and path for each region, checks, and then writing. Regions and silences are inclusive
 * frame ranges, so a length runs from the start of `first` to the start of `last` + 1. The stages
 * print their own messages on failure, and the commands only pass an exit code on. The checks come
 * before the folder is made, so a refused split leaves the disk as it was.
 */
#include "Split.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ConsoleServices.h"
#include "Json.h"
#include "LoadDocument.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "Positions.h"
#include "Progress.h"
#include "Regions.h"
#include "SilenceFinder.h"
#include "TrackWriter.h"

namespace {

// A null second field marks an option without a value. ParseOptions matches these names as text
// and passes over a name it has no branch for, so a new option needs an entry here and a branch
// there.
constexpr CliOption kSplitOptions[] = {
    {"--threshold", "DB"},
    {"--min-silence", "DURATION"},
    {"--at", "markers|silence"},
    {"--every", "DURATION"},
    {"--parts", "N"},
    {"--trim-silence", nullptr},
    {"--max-length", "DURATION"},
    {"-d", "DIR"},
    {"--name", "TEMPLATE"},
    {"--dry-run", nullptr},
    {"--force", nullptr},
};
// `silences` takes the first two, and machine output.
constexpr CliOption kSilencesOptions[] = {
    {"--threshold", "DB"},
    {"--min-silence", "DURATION"},
    {"--json", nullptr},
};
// More tracks than this need --force.
constexpr size_t kMaxTracksUnforced = 10000;

// What decides the cuts. Every and Parts also need their number, everyMs or parts, which
// ParseOptions sets together with the mode.
enum class SplitAt { Markers, Silence, Every, Parts };

// The initialisers are the defaults for options that were not given. Both commands fill this
// struct, each using only its own part.
struct SplitOptions {
    SplitAt at = SplitAt::Markers;
    bool haveAt = false;
    uint64_t everyMs = 0;
    uint32_t parts = 0;
    SilenceSettings silence;
    bool trim = false;
    // Zero means no limit. ParseDuration refuses zero, so the user cannot ask for it by accident.
    uint64_t maxMs = 0;
    std::string folder = ".";
    std::string nameTemplate = kDefaultTrackTemplate;
    bool dryRun = false;
    bool force = false;
    bool json = false;
};

// "90" and "90s" seconds, "1.5s", "10m" minutes, "1:30" (m:ss),
// "1:02:03.5" (h:mm:ss); more than zero.
std::optional<uint64_t> ParseDuration(std::string_view text)
{
    // The part before the "m" must be plain digits: "10m" gives 600000 ms, while "1.5m" and
    // "1:30m" are refused.
    if (!text.empty() && text.back() == 'm') {
        Position minutes;
        if (ParsePosition(text.substr(0, text.size() - 1), minutes) && minutes.kind == Position::Kind::Frame &&
            minutes.value > 0)
            return minutes.value * 60000;
        return std::nullopt;
    }
    Position p;
    if (!ParsePosition(text, p))
        return std::nullopt;
    // ParsePosition calls bare digits a frame index; here they are seconds, so "90" becomes 90000
    // ms. Text with a unit or colons is in milliseconds already: "1:30" is 90000 as well.
    const uint64_t ms = p.kind == Position::Kind::Frame ? p.value * 1000 : p.value;
    return ms > 0 ? std::optional<uint64_t>(ms) : std::nullopt;
}

// A level in dBFS: a number from -120 to 0, e.g. "-50" or "-42.5".
std::optional<float> ParseDb(const std::string& text)
{
    if (text.empty())
        return std::nullopt;
    size_t used = 0;
    float value = 0;
    try {
        // stof throws when there is no number or it does not fit a float; the catch turns both
        // into a refusal.
        value = std::stof(text, &used);
    } catch (...) {
        return std::nullopt;
    }
    // stof stops at the first character it cannot use, so "-50dB" would pass as -50 without the
    // length check. NaN fails neither comparison, hence isfinite.
    if (used != text.size() || !std::isfinite(value) || value > 0 || value < -120)
        return std::nullopt;
    return value;
}

// Reads the options of both commands into `o`. Stops at the first bad value with a usage error;
// `o` is then only partly filled and must not be used. Callers test the result as a condition,
// which relies on kExitOk being zero.
int ParseOptions(const char* command, const CliArguments& arguments, SplitOptions& o)
{
    // Counts the options that choose a way to cut. None leaves the default, the markers; a second
    // one is refused after the loop, even if it repeats the first.
    int ways = 0;
    for (const CliArguments::Option& a : arguments.options) {
        const std::string_view name = a.option->name;
        const std::string what = std::string(name) + " " + a.value;
        if (name == "--threshold") {
            const auto db = ParseDb(a.value);
            if (!db)
                return UsageError(command, what + ": expected a level in dBFS from -120 to 0");
            o.silence.thresholdDb = *db;
        } else if (name == "--min-silence" || name == "--every" || name == "--max-length") {
            const auto ms = ParseDuration(a.value);
            if (!ms)
                return UsageError(command, what + ": expected a duration: 90, 90s, 1.5s, 10m, 1:30 or 1:02:03");
            (name == "--min-silence" ? o.silence.minMs : name == "--every" ? o.everyMs : o.maxMs) = *ms;
            if (name == "--every") {
                o.at = SplitAt::Every;
                ++ways;
            }
        } else if (name == "--at") {
            if (a.value != "markers" && a.value != "silence")
                return UsageError(command, what + ": expected markers or silence");
            o.at = a.value == "markers" ? SplitAt::Markers : SplitAt::Silence;
            ++ways;
        } else if (name == "--parts") {
            Position n;
            // ParsePosition also accepts times, so the kind is checked: "5" is a number of tracks,
            // "5s" is not. The upper bound also keeps the cast to 32 bits exact.
            if (!ParsePosition(a.value, n) || n.kind != Position::Kind::Frame || n.value < 1 || n.value > 9999)
                return UsageError(command, what + ": expected a number of tracks from 1 to 9999");
            o.at = SplitAt::Parts;
            o.parts = static_cast<uint32_t>(n.value);
            ++ways;
        } else if (name == "--trim-silence") {
            o.trim = true;
        } else if (name == "--json") {
            o.json = true;
        } else if (name == "-d") {
            if (a.value.empty())
                return UsageError(command, "-d needs a folder");
            o.folder = a.value;
        } else if (name == "--name") {
            if (a.value.empty())
                return UsageError(command, "--name needs a template");
            o.nameTemplate = a.value;
        } else if (name == "--dry-run") {
            o.dryRun = true;
        } else if (name == "--force") {
            o.force = true;
        }
    }
    if (ways > 1)
        return UsageError(command, "give one of --at, --every and --parts");
    return kExitOk;
}

// Prints the message and returns the failure code, so a caller can do both in one return
// statement. Functions that return bool ignore the code.
int Fail(const char* command, const std::string& message)
{
    std::fprintf(stderr, "%s %s: %s\n", kProgramName, command, message.c_str());
    return kExitFailure;
}

std::string DbText(float db)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(db));
    return text;
}

// Finds the silences with a progress bar; false after a message.
bool FindSilences(const char* command, CSilenceFinder& finder, const SilenceSettings& settings, SilenceResult& result)
{
    CProgress bar("Finding silences");
    result = finder.Find(settings, false, [&](uint64_t done, uint64_t total) {
        bar.Update(done, total);
        return true;
    });
    // The bar is erased before a message can be printed, or the message would land on the same
    // line.
    bar.Finish();
    if (!result.ok) {
        Fail(command, "cannot decode the frames: " + result.error);
        return false;
    }
    return true;
}

// The text has no full stop or newline, because callers go on from it: `silences` adds a newline,
// `split` adds that nothing was written.
std::string NothingFound(const CMireltaDoc& doc, const SilenceSettings& settings, const SilenceResult& result)
{
    std::string text = "no silence below " + DbText(settings.thresholdDb) + " dBFS lasting " +
                       TimeText(settings.minMs) + " was found";
    // The quietest stretch may be missing, and its frames and level are read only when it is
    // there.
    if (result.haveQuietest) {
        const SilenceRun& q = result.quietest;
        text += "; the quietest stretch found is " + DbText(q.loudestDb) + " dBFS at its loudest, " +
                TimeText(doc.GetTimeAt(q.last + 1) - doc.GetTimeAt(q.first)) + " long, at " +
                TimeText(doc.GetTimeAt(q.first)) + " (frames " + std::to_string(q.first) + "-" +
                std::to_string(q.last) + ")";
    }
    return text;
}

// One silence as a JSON object. Its "quietest" is a frame number, whereas the "quietest" that
// SilencesJson adds at the top level is a whole object like this one. A level at or below
// kSilentDb is handed on as minus infinity, for the null that the help text promises.
std::string RunJson(const CMireltaDoc& doc, const SilenceRun& r)
{
    return "{\"first\": " + std::to_string(r.first) + ", \"last\": " + std::to_string(r.last) +
           ", \"start_ms\": " + std::to_string(doc.GetTimeAt(r.first)) + ", \"length_ms\": " +
           std::to_string(doc.GetTimeAt(r.last + 1) - doc.GetTimeAt(r.first)) + ", \"loudest_dbfs\": " +
           JsonNumber(r.loudestDb <= kSilentDb ? -HUGE_VAL : r.loudestDb, 1) + ", \"quietest\": " +
           std::to_string(r.quietest) + "}";
}

// The silences as JSON; when there are none, the quietest stretch found.
std::string SilencesJson(const CMireltaDoc& doc, const SilenceResult& result)
{
    std::string text = "{\"silences\": [";
    // The separator goes in front of each entry but the first, so no comma trails. With no entries
    // the list closes on the same line as "[]".
    for (size_t k = 0; k < result.silences.size(); ++k)
        text += std::string(k ? ",\n  " : "\n  ") + RunJson(doc, result.silences[k]);
    text += result.silences.empty() ? "]" : "\n]";
    if (result.silences.empty() && result.haveQuietest)
        text += ",\n\"quietest\": " + RunJson(doc, result.quietest);
    return text + "}\n";
}

// Loads the document and turns the outcome into an exit code: kExitOk, or the one
// ReportLoadFailure chooses.
int LoadFile(CMireltaDoc& doc, CConsoleServices& services, const std::string& path)
{
    std::string error;
    const LoadResult loaded = LoadDocument(doc, services, path, error);
    return loaded == LoadResult::Ok ? kExitOk : ReportLoadFailure(loaded, path, error);
}

// Finding no silence is a normal result here and exits with kExitOk, while `split --at silence`
// fails on it. Reads operands[0], so one operand must have been given.
int RunSilences(const CliArguments& arguments)
{
    const char* command = "silences";
    SplitOptions o;
    if (const int code = ParseOptions(command, arguments, o))
        return code;
    // Declared before the document, which is built from both, so they are destroyed after it.
    CConsoleServices services;
    CMemoryProfile profile;
    CMireltaDoc doc(services, profile);
    if (const int code = LoadFile(doc, services, arguments.operands[0]))
        return code;
    CSilenceFinder finder(doc);
    SilenceResult result;
    if (!FindSilences(command, finder, o.silence, result))
        return kExitFailure;
    // Comes before the empty case below, as the JSON form covers an empty list itself.
    if (o.json) {
        std::fputs(SilencesJson(doc, result).c_str(), stdout);
        return FinishOutput(kExitOk);
    }
    if (result.silences.empty()) {
        std::printf("%s\n", NothingFound(doc, o.silence, result).c_str());
        return FinishOutput(kExitOk);
    }
    // Scripts may depend on the column order; the values below must follow it. Silences are
    // numbered from 1.
    std::printf("silence\tfirst\tlast\tstart\tlength\tloudest_db\tquietest\n");
    for (size_t k = 0; k < result.silences.size(); ++k) {
        const SilenceRun& s = result.silences[k];
        std::printf("%zu\t%u\t%u\t%s\t%s\t%s\t%u\n", k + 1, s.first, s.last, TimeText(doc.GetTimeAt(s.first)).c_str(),
                    TimeText(doc.GetTimeAt(s.last + 1) - doc.GetTimeAt(s.first)).c_str(), DbText(s.loudestDb).c_str(),
                    s.quietest);
    }
    return FinishOutput(kExitOk);
}

// The tracks the options ask for; false after a message.
bool MakeRegions(const char* command, const CMireltaDoc& doc, const SplitOptions& o, std::vector<TrackRegion>& regions)
{
    const uint32_t n = doc.GetFrameCount();
    const TimeAtFrame timeAt = [&](uint32_t f) { return uint64_t{doc.GetTimeAt(f)}; };
    CSilenceFinder finder(doc);
    SilenceResult silences;
    // Trimming needs the silences whichever way the file is cut. Otherwise the search, which
    // decodes frames, is skipped.
    const bool needSilences = o.at == SplitAt::Silence || o.trim;
    if (needSilences && !FindSilences(command, finder, o.silence, silences))
        return false;
    // Only a cut at silences fails without any. When they were wanted just for trimming, the split
    // goes on with an empty list.
    if (o.at == SplitAt::Silence && silences.silences.empty()) {
        Fail(command, NothingFound(doc, o.silence, silences) + "; nothing was written");
        return false;
    }
    switch (o.at) {
    case SplitAt::Markers: regions = MarkerRegions(doc); break;
    case SplitAt::Silence: regions = RegionsAtFrames(SplitFramesAtSilences(silences.silences, n), n); break;
    case SplitAt::Every: regions = RegionsEvery(n, timeAt, o.everyMs); break;
    case SplitAt::Parts: regions = RegionsParts(n, timeAt, o.parts); break;
    }
    // Trimming comes before the length limit, so a 12 minute track that loses 3 minutes of silence
    // is measured as 9 minutes.
    if (o.trim)
        regions = TrimSilences(regions, silences.silences);
    if (o.maxMs > 0) {
        // Decoded levels where the finder has them, global_gain levels
        // (1.5 dB a step) elsewhere.
        const std::vector<float>& levels = finder.Levels();
        // The level decides where a long track is cut. A frame beyond the finder's list, or with
        // NaN in it, falls back to its gain level: 20 steps count as 30 dB.
        regions = LimitLength(regions, timeAt, o.maxMs, [&](uint32_t f) {
            return f < levels.size() && !std::isnan(levels[f]) ? levels[f]
                                                               : static_cast<float>(doc.GetEntry(f).Level()) * 1.5f;
        });
    }
    // A region of the header frame alone (a marker at 0:00) holds no audio.
    if (doc.StartsWithHeaderFrame())
        std::erase_if(regions, [](const TrackRegion& r) { return r.last == 0; });
    // Trimming or dropping the header frame can leave nothing, so this test has to come after
    // both.
    if (regions.empty()) {
        Fail(command, "no track is left: the recording is all silence");
        return false;
    }
    return true;
}

// Splits no person asks for on purpose: more parts than audio frames, or
// tens of thousands of tracks from a length given in the wrong unit.
bool CheckTrackCount(const char* command, const CMireltaDoc& doc, const SplitOptions& o, size_t tracks)
{
    // --force lifts both limits below.
    if (o.force)
        return true;
    // The header frame holds no audio and does not count: of 100 frames with a header, 99 are
    // audio, so --parts 100 is refused.
    const uint32_t audioFrames = doc.GetFrameCount() - (doc.StartsWithHeaderFrame() ? 1 : 0);
    // Compares the number asked for, not the regions that came out of it.
    if (o.at == SplitAt::Parts && o.parts > audioFrames) {
        Fail(command, "--parts " + std::to_string(o.parts) + ": " + doc.GetPathName() + " has only " +
                          Counted(audioFrames, "audio frame") + "; --force makes one track of each");
        return false;
    }
    // Exactly 10000 tracks still pass; 10001 need --force.
    if (tracks > kMaxTracksUnforced) {
        Fail(command, "this would make " + std::to_string(tracks) + " tracks, more than " +
                          std::to_string(kMaxTracksUnforced) + "; --force writes them");
        return false;
    }
    return true;
}

// Names and places planning can see would fail, every one of them.
bool CheckPlan(const char* command, const std::vector<TrackPlan>& plans)
{
    // Prints every problem before the summary, so the user can mend them all in one go.
    const std::vector<std::string> problems = UnwritableTracks(plans);
    for (const std::string& problem : problems)
        std::fprintf(stderr, "%s %s: %s\n", kProgramName, command, problem.c_str());
    if (!problems.empty())
        Fail(command, "nothing was written: " + Counted(problems.size(), "track") + " cannot be written there");
    return problems.empty();
}

// Frames whose data the source lacks were written silent: said, and exit
// status 3, as for an edit.
int ReportSilenced(const char* command, const SplitReport& report)
{
    // Adds up over all tracks: 2 silenced of 500 frames and 0 of 300 are reported as 2 of 800, in
    // 1 track.
    uint64_t silenced = 0, frames = 0;
    uint32_t tracks = 0;
    for (const WriteReport& t : report.tracks) {
        silenced += t.silenced;
        frames += t.frames;
        tracks += t.silenced > 0 ? 1 : 0;
    }
    if (silenced == 0)
        return kExitOk;
    std::fprintf(stderr, "%s %s: warning: %s (in %s)\n", kProgramName, command, SilencedText(silenced, frames).c_str(),
                 Counted(tracks, "track").c_str());
    return kExitSilent;
}

// Prints the same table for a dry run and for a finished split, so the two can be compared line by
// line. The start is the time in the source file, not in the track.
void PrintPlan(const CMireltaDoc& doc, const std::vector<TrackPlan>& plans)
{
    std::printf("track\tfirst\tlast\tstart\tlength\tname\n");
    for (const TrackPlan& p : plans) {
        const TrackRegion& r = p.region;
        std::printf("%u\t%u\t%u\t%s\t%s\t%s\n", p.number, r.first, r.last, TimeText(doc.GetTimeAt(r.first)).c_str(),
                    TimeText(doc.GetTimeAt(r.last + 1) - doc.GetTimeAt(r.first)).c_str(), p.path.c_str());
    }
}

// Each step returns its own exit code on failure. The order matters: nothing touches the disk
// before the options, the track count, the names and the existing files have passed.
int RunSplit(const CliArguments& arguments)
{
    const char* command = "split";
    SplitOptions o;
    if (const int code = ParseOptions(command, arguments, o))
        return code;
    CConsoleServices services;
    CMemoryProfile profile;
    CMireltaDoc doc(services, profile);
    if (const int code = LoadFile(doc, services, arguments.operands[0]))
        return code;
    std::vector<TrackRegion> regions;
    if (!MakeRegions(command, doc, o, regions))
        return kExitFailure;
    std::vector<TrackPlan> plans;
    std::string error;
    // Checked before planning, so that no names are made for a huge number of tracks nobody
    // wanted.
    if (!CheckTrackCount(command, doc, o, regions.size()))
        return kExitFailure;
    // A failure here counts as a usage error, unlike the checks around it.
    if (!PlanTracks(doc, regions, o.folder, o.nameTemplate, plans, error))
        return UsageError(command, error);
    if (!CheckPlan(command, plans))
        return kExitFailure;
    // A dry run has passed the count and name checks by now, but returns before the search for
    // existing tracks and before the folder is made.
    if (o.dryRun) {
        PrintPlan(doc, plans);
        return FinishOutput(kExitOk);
    }
    // Lists every existing track, then refuses the whole split, rather than leaving a mix of old
    // and new files.
    if (!o.force) {
        const std::vector<std::string> existing = ExistingTracks(plans);
        for (const std::string& path : existing)
            std::fprintf(stderr, "%s %s: %s already exists\n", kProgramName, command, path.c_str());
        if (!existing.empty())
            return Fail(command, "nothing was written; --force replaces existing files");
    }
    // The search above can be out of date by the time a track is written, so the writer is told
    // too whether it may replace a file.
    for (TrackPlan& p : plans)
        p.replace = o.force;
    std::error_code ec;
    // A folder that exists already is no error. Missing parent folders are made as well.
    std::filesystem::create_directories(o.folder, ec);
    if (ec)
        return Fail(command, "cannot make the folder " + o.folder + ": " + ec.message());
    CProgress bar("Writing tracks");
    const SplitReport report = WriteTracks(doc, plans, [&](uint64_t done, uint64_t total) {
        bar.Update(done, total);
        return true;
    });
    bar.Finish();
    // Tracks are written in plan order, so the count of written tracks is also the index of the
    // one that failed: after 3 written tracks it is plans[3]. The last report tells whether a file
    // had appeared at its path. Tracks written before the failure are counted in the message, not
    // removed.
    if (!report.ok)
        return Fail(command, "cannot write " +
                                 (!report.tracks.empty() && report.tracks.back().targetExists
                                      ? plans[report.written].path + ": it was made while the split ran; --force "
                                                                     "replaces it"
                                      : report.error) +
                                 " (" + Counted(report.written, "track") + " written before it)");
    PrintPlan(doc, plans);
    // Failed output outranks the warning about silent frames: its code is returned first.
    // ReportSilenced comes last, so status 3 can only take the place of success.
    if (const int code = FinishOutput(kExitOk))
        return code;
    return ReportSilenced(command, report);
}

// The threshold and duration texts appear again in kSplitHelp; both commands read the same
// SilenceSettings, so change them together.
constexpr const char* kSilencesHelp =
    "  --threshold DB        a frame is quiet when its level (RMS of both\n"
    "                        channels) is below DB dBFS; default -50\n"
    "  --min-silence DURATION\n"
    "                        the shortest silence; default 1.5s\n"
    "  --json                print the silences (or the quietest stretch) as\n"
    "                        JSON: first, last, start_ms, length_ms,\n"
    "                        loudest_dbfs (null for digital silence), quietest\n";

// The defaults are typed in by hand: 10000 repeats kMaxTracksUnforced and the template repeats
// kDefaultTrackTemplate. The text does not follow when those change.
constexpr const char* kSplitHelp =
    "  --at markers          cut at the markers (the default); see above\n"
    "  --at silence          cut in the quietest frame of every silence\n"
    "  --every DURATION      tracks DURATION long; the last one is the rest\n"
    "                        (a rest under a second joins it)\n"
    "  --parts N             N tracks of equal length\n"
    "  --threshold DB        a frame is quiet when its level (RMS of both\n"
    "                        channels) is below DB dBFS; default -50\n"
    "  --min-silence DURATION\n"
    "                        the shortest silence; default 1.5s\n"
    "  --trim-silence        cut the silences off the ends of every track\n"
    "  --max-length DURATION cut a longer track at its quietest frame in the\n"
    "                        later half of DURATION, as often as needed\n"
    "  -d DIR                the folder for the tracks (made if missing);\n"
    "                        default the current folder\n"
    "  --name TEMPLATE       the tracks' file names, \".mp3\" added: %n the\n"
    "                        track number with leading zeros, %t the title,\n"
    "                        %a the artist and %b the album of FILE's tags,\n"
    "                        %f FILE's name without extension, %% a percent\n"
    "                        sign; default \"%n %t\"\n"
    "  --dry-run             print the tracks and write nothing\n"
    "  --force               replace tracks that exist already, and write\n"
    "                        more than 10000 tracks or more --parts than FILE\n"
    "                        has audio frames\n";

constexpr const char* kSplitDetails =
    "Loads FILE as the editor does and writes its tracks as plain MPEG audio\n"
    "files, each saved like an edited document: the bit reservoir repaired at\n"
    "its cuts, a header frame with its own length, and FILE's tags with the\n"
    "title and the track number (n/total) set; every other tag frame is kept\n"
    "byte for byte. A track's title is its marker's name, else \"Track n\".\n"
    "\n"
    "Markers: a cue-in starts a track that ends before the next cue-in or at\n"
    "the next cue-out; plain markers cut the file into consecutive tracks (with\n"
    "cue-ins, only inside their tracks). Without markers FILE is one track.\n"
    "\n"
    "A stretch without an audio frame (a marker at 0:00 in front of the first\n"
    "audio frame) is not a track.\n"
    "\n"
    "Before writing, and with --dry-run too, every track's name and place are\n"
    "checked (a name over 255 bytes, a folder at a track's path stop the split\n"
    "before anything is written), and existing tracks are looked for: any one\n"
    "of them stops the split unless --force is given; a track that appears\n"
    "while the split runs is not replaced either. The tracks are listed when\n"
    "written (with --dry-run instead of writing), one tab-separated line each:\n"
    "track number, first and last frame, start time, length, file. Frames whose\n"
    "data the source lacks are written silent, with a warning and exit status 3.\n";

constexpr const char* kSilencesDetails =
    "Loads FILE as the editor does, decodes the frames where a silence can be\n"
    "and lists the silences, one tab-separated line each after a header:\n"
    "number, first and last frame, start time, length, the level of the loudest\n"
    "frame in dBFS and the quietest frame (where --at silence cuts). When there\n"
    "are none, one line says so and names the quietest stretch found, so that\n"
    "a threshold can be chosen.\n";

} // namespace

CliCommand SplitCommand()
{
    // The fields are set by position. The details and the option help are both plain strings, so
    // swapping them would still compile.
    return CliCommand{
        "split",
        "Split FILE into tracks at markers, at silences or at fixed lengths",
        "FILE [--at markers|silence | --every DURATION | --parts N] [--threshold DB] [--min-silence DURATION] "
        "[--trim-silence] [--max-length DURATION] [-d DIR] [--name TEMPLATE] [--dry-run] [--force]",
        "FILE",
        1,
        1,
        kSplitOptions,
        kSplitDetails,
        kSplitHelp,
        RunSplit,
    };
}

CliCommand SilencesCommand()
{
    // Same field order as in SplitCommand, with the shorter option table, so --json is listed here
    // only.
    return CliCommand{
        "silences",
        "List the silences of FILE",
        "FILE [--threshold DB] [--min-silence DURATION] [--json]",
        "FILE",
        1,
        1,
        kSilencesOptions,
        kSilencesDetails,
        kSilencesHelp,
        RunSilences,
    };
}
