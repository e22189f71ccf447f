/*
 * Runs two commands over one per-file pipeline: load a document, measure it, and for gain also
 * shift its level, update its ReplayGain tags and save it. ForEachFile hands out indices to worker
 * threads, and a worker touches only the FileWork of its own index, so the entries need no lock.
 * Errors and warnings go to stderr at once under a shared mutex, while results wait in the
 * FileWork entries and are printed in operand order after the workers have been joined. With
 * --album, gain makes two passes, since no file's steps are known until the measuring is over.
 */
#include "LoudnessCommand.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "ConsoleServices.h"
#include "Gain.h"
#include "Json.h"
#include "LoadDocument.h"
#include "Loudness.h"
#include "LoudnessTags.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "Progress.h"

namespace {

// Upper bound for -j. The error messages are built from this constant, but the option help spells
// out 1..64, so a change here must be made there too.
constexpr unsigned kMaxJobs = 64;

// The loudness range is printed by `loudness` and on gain's album line; a
// single file's gain needs only the integrated loudness and the true peak.
// Nothing prints the curve.
constexpr LoudnessParts kPrintedParts{true, false};
constexpr LoudnessParts kGainParts{false, false};

// One file's document and measurement, from loading to saving.
struct FileWork {
    std::string path;
    // services and profile must stay declared above doc: members are built in this order and
    // destroyed in reverse, and doc is constructed from both.
    CConsoleServices services;
    CMemoryProfile profile;
    CMireltaDoc doc{services, profile};
    CLoudnessMeter meter;
    bool loaded = false;
    // Set once the meter holds figures. It stays false for gain with --steps or --db, where
    // nothing is measured, without that being a failure.
    bool measured = false;
    // Decides the exit status and the failed count; the reason has already gone to stderr when
    // this is set.
    bool failed = false;
    // Lets an in-place gain of 0 steps still save the file when only its tags differ.
    bool tagsChanged = false;
    std::string message;  // what is printed for the file at the end
};

using FileList = std::vector<std::unique_ptr<FileWork>>;

// All entries exist before the workers start, so the vector does not change while they index it.
// The entries sit behind pointers, which keeps their addresses fixed for the meter pointers taken
// later.
FileList MakeFiles(const std::vector<std::string>& paths)
{
    FileList files;
    for (const std::string& path : paths) {
        files.push_back(std::make_unique<FileWork>());
        files.back()->path = path;
    }
    return files;
}

// Runs work(k) for k in 0..count-1 on `jobs` threads, drawing the progress
// of whole files on the calling thread.
template <typename Work>
void ForEachFile(size_t count, unsigned jobs, const char* label, Work work)
{
    // next gives out indices, done counts finished files. With 3 files and 2 workers, next can be
    // 3 while done is still 1, so the progress and the wait below go by done.
    std::atomic<size_t> next{0}, done{0};
    CProgress progress(label);
    std::vector<std::thread> workers;
    // No more threads than files are started; with count 0 there are none, and the wait loop ends
    // at once.
    for (unsigned t = 0; t < std::min<size_t>(jobs, count); ++t)
        workers.emplace_back([&] {
            // The atomic increment gives an index to one worker only, and the first index past the
            // end stops that worker. done rises after work returns. An exception leaving work
            // would end the program, as nothing in the thread catches it.
            for (size_t k; (k = next++) < count; ++done)
                work(k);
        });
    while (done.load() < count) {
        progress.Update(done.load(), count);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // done can reach count before the threads have returned. They use locals of this function by
    // reference, and destroying a joinable std::thread terminates the program, so they are joined
    // here.
    for (std::thread& w : workers)
        w.join();
    progress.Finish();
}

// Keeps messages from parallel workers from mixing on stderr. It is not recursive: code that holds
// it must not call PrintError or Warn, which take it themselves.
std::mutex g_errorMutex;

void PrintError(const char* command, const std::string& message)
{
    std::lock_guard lock(g_errorMutex);
    std::fprintf(stderr, "%s %s: %s\n", kProgramName, command, message.c_str());
}

// Only prints: the file still counts as done and the exit status is not affected.
void Warn(const char* command, const std::string& message)
{
    PrintError(command, "warning: " + message);
}

// The format must suit one double. A value that is not finite comes out as -inf whatever the
// format, which is how the loudness of silence is shown; snprintf cuts anything longer than 31
// characters.
std::string Figure(const char* format, double value)
{
    if (!std::isfinite(value))
        return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Loads and measures a file; false, with the reason printed, when either
// fails.
bool LoadAndMeasure(const char* command, FileWork& f, bool measure, unsigned threads, LoudnessParts parts)
{
    std::string error;
    const LoadResult loaded = LoadDocument(f.doc, f.services, f.path, error);
    if (loaded != LoadResult::Ok) {
        // ReportLoadFailure does its own printing, so the mutex is taken here instead of through
        // PrintError.
        std::lock_guard lock(g_errorMutex);
        ReportLoadFailure(loaded, f.path, error);
        f.failed = true;
        return false;
    }
    f.loaded = true;
    // A gain given in steps or dB needs no figures, so the decoding is skipped.
    if (!measure)
        return true;
    f.meter.SetParts(parts);
    // The frame range is inclusive. Subtracting 1 relies on a loaded document having at least one
    // frame; a count of 0 would wrap around.
    if (!f.meter.Measure(f.doc, 0, f.doc.GetFrameCount() - 1, threads)) {
        PrintError(command, f.path + ": cannot measure: " + f.meter.Error());
        f.failed = true;
        return false;
    }
    // Left-out frames do not fail the file. Their length is turned from milliseconds to seconds:
    // 1530 is shown as 1.53 s.
    if (f.meter.LeftOutFrames() > 0)
        Warn(command, f.path + ": " + std::to_string(f.meter.LeftOutFrames()) + " frames (" +
                          Figure("%.2f", f.meter.LeftOutMs() / 1000.0) +
                          " s) gave no sound and were left out of the measurement");
    f.measured = true;
    return true;
}

// Threads for each file's measurement when `jobs` files are measured at
// once.
unsigned ThreadsPerFile(unsigned jobs, size_t files)
{
    // hardware_concurrency may return 0 when the number is unknown; that counts as one core.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // No more files run at once than there are. With 8 cores, -j 4 and 2 files, busy is 2 and a
    // file gets 4 threads; with -j 16 and 20 files the division gives 0, which is raised to 1.
    const auto busy = static_cast<unsigned>(std::min<size_t>(jobs, files));
    return std::max(1u, cores / std::max(1u, busy));
}

// The whole text must be a number: in 3dB the parse stops short of end and the text is refused.
// from_chars accepts inf and nan, so the finite test turns those away.
std::optional<double> Number(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// from_chars takes a minus sign but not a plus, so a leading plus is stepped over: +3 gives 3. A
// number too big for int comes back as an error, and one outside min..max is refused, not clamped.
std::optional<int> WholeNumber(const std::string& text, int min, int max)
{
    int value = 0;
    const char* begin = text.data() + (text.starts_with('+') ? 1 : 0);
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || p != end || value < min || value > max)
        return std::nullopt;
    return value;
}

// The lower bound of 1 keeps the cast to unsigned lossless and gives ForEachFile at least one
// worker when there is a file.
std::optional<unsigned> Jobs(const std::string& text)
{
    const std::optional<int> jobs = WholeNumber(text, 1, kMaxJobs);
    return jobs ? std::optional<unsigned>(static_cast<unsigned>(*jobs)) : std::nullopt;
}

// ---- loudness ----

constexpr CliOption kLoudnessOptions[] = {
    {"--album", nullptr},
    {"--json", nullptr},
    {"-j", "N"},
};

// Shared by the per-file lines of loudness and the album lines of both commands, so a change of
// wording shows in all of them.
std::string FiguresLine(const LoudnessFigures& f)
{
    return Figure("%.2f", f.integratedLufs) + " LUFS, LRA " + Figure("%.2f", f.rangeLu) + " LU, peak " +
           Figure("%.2f", f.SamplePeakDb()) + " dBFS, true peak " + Figure("%.2f", f.TruePeakDb()) + " dBTP";
}

// Returns members without the enclosing braces, so the caller can put its own beside them. For
// silence JsonNumber is handed minus infinity in place of the stored loudness; the option help
// promises null where there is no figure.
std::string FiguresJson(const LoudnessFigures& f)
{
    return "\"integrated_lufs\": " + JsonNumber(f.silent ? -HUGE_VAL : f.integratedLufs) +
           ", \"loudness_range_lu\": " + JsonNumber(f.rangeLu) + ", \"sample_peak_dbfs\": " +
           JsonNumber(f.SamplePeakDb()) + ", \"true_peak_dbtp\": " + JsonNumber(f.TruePeakDb());
}

// Collects the output in one string and writes it at the end. Files that were not measured are
// skipped, so the JSON array can be shorter than the operand list, and the album figures cover
// only what was measured.
void PrintLoudness(const FileList& files, bool album, bool json)
{
    std::vector<const CLoudnessMeter*> measured;
    std::string text = json ? "{\"files\": [" : "";
    bool firstJson = true;
    for (const auto& f : files) {
        if (!f->measured)
            continue;
        measured.push_back(&f->meter);
        const LoudnessFigures figures = f->meter.Figures();
        if (json) {
            // The separator goes before an entry, not after it, so no trailing comma is left
            // whichever files were skipped.
            text += std::string(firstJson ? "\n" : ",\n") + "  {\"file\": " + JsonString(f->path) + ", " +
                    FiguresJson(figures) + ", \"left_out_frames\": " + std::to_string(f->meter.LeftOutFrames()) +
                    "}";
            firstJson = false;
        } else {
            text += f->path + ": " + FiguresLine(figures) + (figures.silent ? " (digital silence)" : "") + "\n";
        }
    }
    if (json) {
        text += "\n]";
        // With nothing measured there is nothing to join, so the album member is left out
        // altogether.
        if (album && !measured.empty())
            text += ",\n\"album\": {" + FiguresJson(CLoudnessMeter::Joint(measured)) + "}";
        text += "}\n";
    } else if (album && !measured.empty()) {
        text += "album: " + FiguresLine(CLoudnessMeter::Joint(measured)) + "\n";
    }
    std::fputs(text.c_str(), stdout);
}

int RunLoudness(const CliArguments& arguments)
{
    const char* command = "loudness";
    bool album = false, json = false;
    unsigned jobs = 1;
    for (const auto& o : arguments.options) {
        // -j has no test of its own: whatever is not --album or --json is read as a worker count,
        // so a new option in the table needs its branch before that one.
        const std::string_view name = o.option->name;
        if (name == "--album")
            album = true;
        else if (name == "--json")
            json = true;
        else if (const auto j = Jobs(o.value))
            jobs = *j;
        else
            return UsageError(command, "-j takes a number of workers from 1 to " + std::to_string(kMaxJobs));
    }
    FileList files = MakeFiles(arguments.operands);
    const unsigned threads = ThreadsPerFile(jobs, files.size());
    // The return value is not needed here: measured and failed in the FileWork carry the outcome
    // to the printing below.
    ForEachFile(files.size(), jobs, command,
                [&](size_t k) { LoadAndMeasure(command, *files[k], true, threads, kPrintedParts); });
    PrintLoudness(files, album, json);
    const bool failed = std::any_of(files.begin(), files.end(), [](const auto& f) { return f->failed; });
    return FinishOutput(failed ? kExitFailure : kExitOk);
}

// ---- gain ----

constexpr CliOption kGainOptions[] = {
    {"--steps", "N"},    {"--db", "D"},      {"--target", "LUFS"}, {"--album", nullptr},
    {"--ceiling", "DBTP"}, {"--tags-only", nullptr}, {"-o", "OUT"},  {"--in-place", nullptr},
    {"-j", "N"},         {"--force", nullptr},
};

// Once ParseGain has succeeded, exactly one of steps and target is set, and exactly one of out and
// inPlace. DecideGain relies on this when it reads steps without a test.
struct GainOptions {
    std::optional<int> steps;      // --steps, or --db rounded
    std::optional<double> target;  // --target
    double ceiling = kDefaultCeilingDbtp;
    // ceiling has a default, so its value cannot tell whether the option was given; this flag can.
    bool haveCeiling = false;
    bool album = false;
    bool tagsOnly = false;
    bool inPlace = false;
    bool force = false;
    std::string out;
    unsigned jobs = 1;
};

// Stores one option in g and returns kExitOk or the usage error's code. amounts counts repeats
// too, so --steps 2 --steps 3 is refused by ParseGain just as --steps with --db is.
int ParseGainOption(const char* command, const CliArguments::Option& o, GainOptions& g, int& amounts)
{
    // The last branch below sets a flag by name and takes any name it does not know for --force,
    // so a new flag must be added to that chain.
    const std::string_view name = o.option->name;
    if (name == "--steps" || name == "--db" || name == "--target") {
        ++amounts;
        if (name == "--steps") {
            g.steps = WholeNumber(o.value, -255, 255);
            if (!g.steps)
                return UsageError(command, "--steps takes a whole number of steps from -255 to 255");
        } else if (const std::optional<double> v = Number(o.value); !v) {
            return UsageError(command, std::string(name) + " takes a number");
        } else if (name == "--db") {
            // The clamp bounds D before it is turned into a whole number of steps.
            g.steps = StepsForDb(std::clamp(*v, -400.0, 400.0));
        } else {
            // v was declared in an earlier condition of this chain and is known to hold a value
            // here.
            g.target = *v;
        }
    } else if (name == "--ceiling") {
        const std::optional<double> v = Number(o.value);
        if (!v)
            return UsageError(command, "--ceiling takes a number of dBTP");
        g.ceiling = *v;
        g.haveCeiling = true;
    } else if (name == "-j") {
        const std::optional<unsigned> j = Jobs(o.value);
        if (!j)
            return UsageError(command, "-j takes a number of workers from 1 to " + std::to_string(kMaxJobs));
        g.jobs = *j;
    } else if (name == "-o") {
        g.out = o.value;
    } else {
        (name == "--album" ? g.album : name == "--tags-only" ? g.tagsOnly : name == "--in-place" ? g.inPlace
                                                                                                  : g.force) = true;
    }
    return kExitOk;
}

// Reads the options first, then checks how they combine, before any file is opened. Testing code
// as a condition relies on kExitOk being zero.
int ParseGain(const char* command, const CliArguments& arguments, GainOptions& g)
{
    int amounts = 0;
    for (const auto& o : arguments.options)
        if (const int code = ParseGainOption(command, o, g, amounts))
            return code;
    if (amounts != 1)
        return UsageError(command, "give one of --steps, --db and --target");
    if (!g.target && (g.album || g.tagsOnly || g.haveCeiling))
        return UsageError(command, "--album, --ceiling and --tags-only need --target");
    // The two sides are equal when both outputs are given and when neither is, so one comparison
    // covers both mistakes.
    if (g.inPlace == !g.out.empty())
        return UsageError(command, "give either -o OUT or --in-place");
    if (!g.out.empty() && arguments.operands.size() != 1)
        return UsageError(command, "-o names the output of one FILE; use --in-place for several");
    if (g.out == "-")
        return UsageError(command, "the output must be a named file");
    struct stat info {};
    // lstat looks at a link itself, so a symbolic link counts as existing even when its target is
    // gone. Checking here spares the work of a gain that could not be saved; OUT can still appear
    // later, which SaveFile reports.
    if (!g.out.empty() && !g.force && ::lstat(g.out.c_str(), &info) == 0) {
        PrintError(command, g.out + " already exists; --force replaces it");
        return kExitFailure;
    }
    return kExitOk;
}

// to_string brings its own minus sign, so only the plus is added: 2 gives +2 steps (+3.01 dB), a
// step being 1.50515 dB.
std::string StepsText(int steps)
{
    return (steps >= 0 ? "+" : "") + std::to_string(steps) + " steps (" + Figure("%+.2f", DbForSteps(steps)) +
           " dB)";
}

// The ReplayGain values of a file gained by `steps`, as residuals to the
// target.
ReplayGainValues ResidualValues(const LoudnessFigures& track, const LoudnessFigures* album, int steps,
                                double target)
{
    ReplayGainValues v;
    const double applied = DbForSteps(steps);
    const double factor = FactorForSteps(steps);
    v.referenceLufs = target;
    // For a target of -18 and a track at -20.30 LUFS, 2 steps add 3.01 dB and reach -17.29, so the
    // tag says -0.71 dB.
    v.trackGainDb = target - (track.integratedLufs + applied);
    // The peak is a linear amplitude, so it is multiplied: 2 steps are a factor of 2^(2/4), about
    // 1.41, and a peak of 0.50 becomes about 0.71.
    v.trackPeak = track.truePeak * factor;
    if (album && !album->silent) {
        v.album = true;
        v.albumGainDb = target - (album->integratedLufs + applied);
        v.albumPeak = album->truePeak * factor;
    }
    return v;
}

// The steps for one file and the tags that go with them; false when the
// file is to be left as it is (the message says why).
bool DecideGain(const GainOptions& g, FileWork& f, const LoudnessFigures* album, int& steps)
{
    if (!g.target) {
        steps = *g.steps;
        std::vector<uint8_t> shifted;
        // Without a measurement, values already in the tag can only be moved, not computed anew.
        // The shifted tag is used only when the call returns true; otherwise the tags stay as
        // loaded.
        if (steps != 0 && ShiftReplayGainTags(f.doc.GetTags().id3v2, steps, shifted)) {
            // The set is copied and handed back whole, so that replacing id3v2 leaves its other
            // parts as they were.
            TagSet tags = f.doc.GetTags();
            tags.id3v2 = std::move(shifted);
            f.doc.SetTags(tags);
            f.tagsChanged = true;
        }
        return true;
    }
    const LoudnessFigures track = f.meter.Figures();
    // With an album the steps come from the joint figures, so its files move by the same amount
    // and keep their differences in level.
    const LoudnessFigures& basis = album ? *album : track;
    // A silent track is left alone even when the album around it is audible.
    if (track.silent || basis.silent) {
        f.message = f.path + ": digital silence, no loudness (-inf LUFS); left unchanged";
        return false;
    }
    const NormalisePlan plan = PlanNormalise(basis, *g.target, g.ceiling);
    // With --tags-only the residuals are the full distance to the target: a track at -20.30 LUFS
    // and a target of -18 give +2.30 dB.
    steps = g.tagsOnly ? 0 : plan.steps;
    std::vector<uint8_t> tag;
    // On false nothing is set, and an in-place file that also gets 0 steps is then not rewritten.
    if (WriteReplayGainTags(f.doc.GetTags().id3v2, ResidualValues(track, album, steps, *g.target), tag)) {
        TagSet tags = f.doc.GetTags();
        tags.id3v2 = std::move(tag);
        f.doc.SetTags(tags);
        f.tagsChanged = true;
    }
    if (plan.peakLimited && !g.tagsOnly)
        f.message = f.path + ": held to " + std::to_string(plan.steps) + " steps by the true-peak ceiling of " +
                    Figure("%.1f", g.ceiling) + " dBTP";
    return true;
}

bool SaveFile(const char* command, const GainOptions& g, FileWork& f)
{
    const std::string target = g.inPlace ? f.path : g.out;
    bool saved = false;
    {
        // The document's messages are held for this block only; a failure is printed once, below,
        // from the write report.
        CHeldMessages held(f.services);
        // The kind follows what was loaded: a plain stream is written as one, anything else as
        // RIFF. The last argument allows replacing the target, which --in-place needs as much as
        // --force.
        saved = f.doc.SaveDocument(target, f.doc.LoadedPlainStream() ? OutputKind::RawBitstream
                                                                     : OutputKind::RiffBitstream,
                                   false, g.inPlace || g.force);
    }
    const WriteReport& report = f.doc.GetLastWriteReport();
    if (saved && report.ok)
        return true;
    PrintError(command, "cannot save " + target + ": " +
                            (report.targetExists ? target + " appeared meanwhile; --force replaces it"
                             : report.error.empty() ? std::string("nothing was written")
                                                    : report.error));
    return false;
}

void GainFile(const char* command, const GainOptions& g, FileWork& f, const LoudnessFigures* album)
{
    int steps = 0;
    if (!DecideGain(g, f, album, steps)) {
        // With -o a silent file is still saved, unchanged, so that OUT exists; with --in-place
        // there is nothing to write.
        if (!g.out.empty())
            f.failed = !SaveFile(command, g, f);
        return;
    }
    const uint32_t last = f.doc.GetFrameCount() - 1;
    if (steps != 0) {
        // The preview is asked before ChangeGain, so a refusal comes before any level is altered.
        const GainChange preview = f.doc.PreviewGain(0, last, steps);
        if (preview.ClampsAll() && !g.force) {
            PrintError(command, f.path + ": " + StepsText(steps) +
                                    " would clamp the level of every frame; --force applies it anyway");
            f.failed = true;
            return;
        }
        const GainChange change = f.doc.ChangeGain(0, last, steps);
        if (change.clamped > 0)
            Warn(command, f.path + ": " + std::to_string(change.clamped) + " of " + std::to_string(change.audible) +
                              " frames reached the end of the gain scale and were clamped");
    }
    // In place, 0 steps and unchanged tags mean there is nothing to save. With -o the output is
    // written in any case.
    if (!g.inPlace || steps != 0 || f.tagsChanged) {
        if (!SaveFile(command, g, f)) {
            f.failed = true;
            return;
        }
    }
    std::string line = f.path + ": " + StepsText(steps);
    if (f.measured) {
        const LoudnessFigures t = f.meter.Figures();
        // These are the measured figures plus the nominal shift; nothing is decoded again. A track
        // at -20.30 LUFS with +2 steps prints -17.29.
        line += ", " + Figure("%.2f", t.integratedLufs + DbForSteps(steps)) + " LUFS, true peak " +
                Figure("%.2f", t.TruePeakDb() + DbForSteps(steps)) + " dBTP";
    }
    // The line with the steps comes first; a note about the ceiling left by DecideGain follows it.
    f.message = f.message.empty() ? line : line + "\n" + f.message;
}

int RunGain(const CliArguments& arguments)
{
    const char* command = "gain";
    GainOptions g;
    if (const int code = ParseGain(command, arguments, g))
        return code;
    FileList files = MakeFiles(arguments.operands);
    const unsigned threads = ThreadsPerFile(g.jobs, files.size());
    const bool measure = g.target.has_value();
    std::optional<LoudnessFigures> album;
    if (g.album) {
        // The album's gain comes from all its files: measure them all first.
        ForEachFile(files.size(), g.jobs, command,
                    [&](size_t k) { LoadAndMeasure(command, *files[k], true, threads, kPrintedParts); });
        std::vector<const CLoudnessMeter*> meters;
        for (const auto& f : files)
            if (f->measured)
                meters.push_back(&f->meter);
        album = CLoudnessMeter::Joint(meters);
        // album no longer changes, so the workers share it without a lock. Files that failed in
        // the first pass are passed over, and the others still get their gain.
        ForEachFile(files.size(), g.jobs, command, [&](size_t k) {
            if (files[k]->measured)
                GainFile(command, g, *files[k], &*album);
        });
    } else {
        // Without an album no file depends on another, so one worker loads, measures, gains and
        // saves a file in one go.
        ForEachFile(files.size(), g.jobs, command, [&](size_t k) {
            if (LoadAndMeasure(command, *files[k], measure, threads, kGainParts))
                GainFile(command, g, *files[k], nullptr);
        });
    }
    size_t failed = 0;
    std::string text;
    for (const auto& f : files) {
        failed += f->failed ? 1 : 0;
        if (!f->message.empty())
            text += f->message + "\n";
    }
    // The joint figures are those measured before the gain, whereas the per-file lines have the
    // steps added.
    if (album)
        text += "album: " + FiguresLine(*album) + "\n";
    if (files.size() > 1)
        text += std::to_string(files.size()) + " files: " + std::to_string(files.size() - failed) + " done, " +
                std::to_string(failed) + " failed\n";
    std::fputs(text.c_str(), stdout);
    return FinishOutput(failed > 0 ? kExitFailure : kExitOk);
}

constexpr const char* kLoudnessDetails =
    "Decodes every FILE and prints one line per file with its loudness after\n"
    "EBU R 128 (ITU-R BS.1770): integrated loudness in LUFS, loudness range in\n"
    "LU, sample peak in dBFS and true peak in dBTP. A file of digital silence\n"
    "has no loudness: -inf. Frames that do not decode are left out, with a\n"
    "warning that says how much. Measuring a file again gives the same figures.\n";

constexpr const char* kLoudnessOptionHelp =
    "  --album     also print the figures of all files taken together\n"
    "  --json      print the figures as JSON (null where there is no figure)\n"
    "  -j N        measure N files at once (1..64, default 1)\n";

// The 1.50515 dB in the text is 20 * log10(2^(1/4)).
constexpr const char* kGainDetails =
    "Changes the loudness of every FILE without re-encoding it: the global_gain\n"
    "of every frame is raised or lowered by whole steps of 2^(1/4) (1.50515 dB).\n"
    "Gaining a file by -N after +N gives back the same bytes, as long as no\n"
    "frame was clamped at the end of the gain scale (clamped frames are counted\n"
    "in a warning; a gain that would clamp every frame is refused).\n"
    "\n"
    "  --steps N      N steps (-255..255)\n"
    "  --db D         the steps nearest D dB\n"
    "  --target LUFS  the steps that bring the integrated loudness nearest LUFS\n"
    "                 (-18 is the ReplayGain 2.0 reference; -16 and -23 are common),\n"
    "                 fewer if the true peak would exceed the ceiling; the file\n"
    "                 gets ReplayGain 2.0 tags (ID3v2 TXXX REPLAYGAIN_TRACK_GAIN,\n"
    "                 _TRACK_PEAK, _ALBUM_GAIN, _ALBUM_PEAK, _REFERENCE_LOUDNESS)\n"
    "                 holding what is left to the target after the steps\n"
    "\n"
    "With --steps or --db, ReplayGain values a file has already are moved by the\n"
    "steps applied. Every other tag frame is kept byte for byte. A file of\n"
    "digital silence is left unchanged. The output is written under a temporary\n"
    "name, synced and renamed over the target, so a file is never half written.\n"
    "Exit status 1 when any file failed; the others are still done.\n";

// The default of -1 and the range 1..64 are written out here and must follow kDefaultCeilingDbtp
// and kMaxJobs.
constexpr const char* kGainOptionHelp =
    "  --album        with --target: one gain for all files, from their joint\n"
    "                 measurement; each file also keeps its track values\n"
    "  --ceiling DBTP with --target: the highest true peak allowed (default -1)\n"
    "  --tags-only    with --target: write the tags, leave the audio\n"
    "  -o OUT         save the result of the one FILE as OUT\n"
    "  --in-place     replace every FILE by its result\n"
    "  -j N           work on N files at once (1..64, default 1)\n"
    "  --force        replace an existing OUT; apply a gain that clamps every frame\n";

} // namespace

// Takes one FILE or more. The option table and the texts have static storage, so they outlive the
// returned object.
CliCommand LoudnessCommand()
{
    return CliCommand{
        "loudness", "Measure the loudness of files (EBU R 128)", "FILE... [--album] [--json] [-j N]",
        "FILE", 1, SIZE_MAX, kLoudnessOptions, kLoudnessDetails, kLoudnessOptionHelp, RunLoudness,
    };
}

// The fields are given by position, so their order must match that of CliCommand.
CliCommand GainCommand()
{
    return CliCommand{
        "gain",
        "Change the loudness of files in gain steps, without re-encoding",
        "FILE... (--steps N | --db D | --target LUFS) [--album] [--ceiling DBTP] [--tags-only] "
        "(-o OUT | --in-place) [-j N] [--force]",
        "FILE",
        1,
        SIZE_MAX,
        kGainOptions,
        kGainDetails,
        kGainOptionHelp,
        RunGain,
    };
}
