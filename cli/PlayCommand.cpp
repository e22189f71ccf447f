/*
 * Plays a file, or a range of it, and blocks until the play ends or a signal stops it. The
 * document reports its progress to a CConsoleView, and the command's own thread polls that view
 * for the end and the play head; the two sides meet through atomics and a condition variable.
 * Messages raised meanwhile are held, printed after ShutdownPlayer and turned into a failing exit
 * status. The view and the signal handlers must be in place before the play starts.
 */
#include "PlayCommand.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>

#include "ConsoleServices.h"
#include "DocView.h"
#include "LoadDocument.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "Positions.h"
#include "SdlWaveOut.h"

namespace {

constexpr CliOption kPlayOptions[] = {
    {"--range", "A-B"},
    {"--around", "A-B"},
    {"--loop", "N"},
    {"--device", "INDEX"},
};

// The editor's pre-roll and post-roll around a selection.
constexpr uint32_t kRollFrames = 200;

// This type is what a signal handler may portably write; the wait loop in RunPlay reads it.
volatile std::sig_atomic_t g_interrupted = 0;

extern "C" void OnInterrupt(int)
{
    // Only the flag is set, because taking a lock or stopping the player is not allowed inside a
    // signal handler.
    g_interrupted = 1;
}

// What the document tells its first view while it plays, kept for the
// command's own thread: the play head, the end, and loop mode.
class CConsoleView final : public CDocView {
public:
    // Counts restarts, not passes: 1 pass gives 0, 3 give 2, and 0 gives -1, which GetLoopMode
    // takes as endless.
    explicit CConsoleView(long passes) : m_restarts(passes - 1) {}

    double GetPixelsPerFrame() const override { return 1.0; }
    void SetPlayHead(uint32_t frame) override { m_head = frame; }
    void EnsurePlayHeadVisible() override {}
    void AdvancePlayHead(uint32_t frames) override { m_head += frames; }
    void PlaybackFinished() override
    {
        {
            // The flag changes under the mutex, so WaitFinished cannot find it false and then miss
            // the notification.
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
    }
    // Asked each time the range is used up: on for the passes still to come
    // (for ever when the count was 0).
    bool GetLoopMode() const override
    {
        // Asking uses up a restart, so a caller must not ask twice for one pass. The exchange
        // succeeds only if the count is still the one just read; a failure reloads left and tries
        // again, so the count cannot slip from 0 to -1 and become endless.
        long left = m_restarts.load();
        while (left != 0) {
            if (left < 0)
                return true;
            if (m_restarts.compare_exchange_weak(left, left - 1))
                return true;
        }
        return false;
    }
    void OnUpdate() override {}

    // Waits up to `timeout` for the end; true once it has come.
    bool WaitFinished(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        // The predicate covers spurious wake-ups and an end that came before the wait began.
        return m_changed.wait_for(lock, timeout, [this] { return m_finished; });
    }
    uint32_t Head() const { return m_head; }

private:
    std::atomic<uint32_t> m_head{0};
    // mutable because GetLoopMode is const and still counts it down.
    mutable std::atomic<long> m_restarts;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
};

std::string TimeText(uint32_t ms)
{
    char text[32];
    // Minutes are not split into hours: 83456 gives 1:23.456 and 3600000 gives 60:00.000.
    std::snprintf(text, sizeof text, "%u:%02u.%03u", ms / 60000, ms / 1000 % 60, ms % 1000);
    return text;
}

bool ParseCount(const std::string& text, long& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    // The whole text must be a number and not negative, which keeps -1 free to mean an unset
    // device or an endless loop.
    return error == std::errc() && at == end && value >= 0;
}

int RunPlay(const CliArguments& arguments)
{
    const std::string& path = arguments.operands[0];
    // Points at parsed once a range option has been read; until then null means the whole file and
    // that no such option has been seen.
    const PositionRange* range = nullptr;
    bool around = false;
    PositionRange parsed;
    long passes = 1;
    long device = -1;
    for (const CliArguments::Option& o : arguments.options) {
        const std::string name = o.option->name;
        if (name == "--range" || name == "--around") {
            if (range)
                return UsageError("play", "give only one of --range and --around");
            if (!ParseRange(o.value, parsed))
                return UsageError("play", "bad range '" + o.value + "'");
            range = &parsed;
            around = name == "--around";
        } else if (name == "--loop") {
            if (!ParseCount(o.value, passes))
                return UsageError("play", "bad loop count '" + o.value + "'");
        } else if (!ParseCount(o.value, device)) {
            return UsageError("play", "bad device index '" + o.value + "'");
        }
    }

    CConsoleServices services;
    CMemoryProfile profile;
    if (device >= 0)
        profile.WriteInt("Settings", "audio device", static_cast<int>(device));
    // Declared before doc, as services and profile are, so that it is destroyed after the document
    // that uses it.
    CSdlWaveOut output;
    CMireltaDoc doc(services, profile, output);
    std::string error;
    const LoadResult loaded = LoadDocument(doc, services, path, error);
    if (loaded != LoadResult::Ok)
        return ReportLoadFailure(loaded, path, error);

    uint32_t first = 0, last = doc.GetFrameCount() - 1;
    if (range && !ResolveRange(doc, *range, first, last, error))
        return UsageError("play", (around ? "--around: " : "--range: ") + error);

    CConsoleView view(passes);
    doc.AddView(&view);
    // The player's messages (no device, a file gone) end the play; they are
    // printed once it has ended and make the exit status 1.
    services.HoldMessages(true);
    // The handlers are installed after loading, so up to here Ctrl-C ends the process in the
    // default way.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    // The subtraction is unsigned: first = 500 gives 300, but first = 50 would wrap around without
    // the test and gives 0 instead.
    const uint32_t preRoll = first > kRollFrames ? first - kRollFrames : 0;
    const uint32_t postRoll = std::min(last + kRollFrames, doc.GetFrameCount() - 1);
    // Set before the play starts, so that it cannot overwrite a position reported by the play.
    view.SetPlayHead(around ? preRoll : first);
    const bool started = around ? doc.PlayAround(preRoll, first, last, postRoll) : doc.PlayRange(first, last);
    const bool terminal = started && isatty(STDERR_FILENO);
    // The time at the frame count is the end of the last frame. The total is the whole file's even
    // when only a range is played.
    const std::string total = TimeText(doc.GetTimeAt(doc.GetFrameCount()));
    bool interrupted = false;
    // Returns at once when the end comes, otherwise every 100 ms to look at the signal flag and
    // redraw the time. A play that did not start skips the loop.
    while (started && !view.WaitFinished(std::chrono::milliseconds(100))) {
        if (g_interrupted) {
            doc.StopPlay();
            interrupted = true;
            break;
        }
        if (terminal)
            std::fprintf(stderr, "\r%s / %s ", TimeText(doc.GetTimeAt(view.Head())).c_str(), total.c_str());
    }
    if (terminal)
        std::fprintf(stderr, "\r\033[K");
    // view is destroyed before doc, so the player is shut down while the view still exists, and
    // before the held messages are collected.
    doc.ShutdownPlayer();
    services.HoldMessages(false);
    const std::vector<std::string> messages = services.TakeHeldMessages();
    for (const std::string& m : messages)
        std::fprintf(stderr, "%s\n", m.c_str());
    // An interrupted play gives this status for SIGINT and SIGTERM alike, even if messages were
    // printed.
    if (interrupted)
        return 130;
    return started && messages.empty() ? kExitOk : kExitFailure;
}

constexpr const char* kPlayDetails =
    "Loads FILE as the editor does and plays it through the desktop's sound\n"
    "output, the way the editor's play commands do: whole frames are read,\n"
    "re-packed at every cut as saving writes them, and decoded. On a terminal\n"
    "the play-head time is shown on stderr. The command ends when the play\n"
    "has ended; Ctrl-C stops it.\n"
    "\n"
    "Positions: a frame index (0 is the first frame) or a time: 83.5s, 1:23.456\n"
    "(m:ss) or 1:02:03.004 (h:mm:ss). A range A-B includes both ends.\n"
    "\n"
    "With SDL_AUDIODRIVER=disk the PCM goes at playing speed to the file named\n"
    "by SDL_DISKAUDIOFILE instead. Without any output device the command says\n"
    "\"No valid audio devices!\" and exits with status 1.\n";

// The 200 frames named here are kRollFrames and must follow it.
constexpr const char* kPlayOptionHelp =
    "  --range A-B    play frames A to B (default: the whole file)\n"
    "  --around A-B   play up to 200 frames before A up to A, then B up to 200\n"
    "                 frames after B, skipping what lies between\n"
    "  --loop N       play it N times over; 0 repeats until interrupted\n"
    "  --device INDEX the output device to try first, counting from 0; the last\n"
    "                 index is the system's default output, which is also\n"
    "                 where playing starts without this option\n";

} // namespace

// Exactly one FILE is required, which is why RunPlay can read operands[0] without a test.
CliCommand PlayCommand()
{
    return CliCommand{
        "play",
        "Play FILE, or part of it, on the sound output",
        "FILE [--range A-B | --around A-B] [--loop N] [--device INDEX]",
        "FILE",
        1,
        1,
        kPlayOptions,
        kPlayDetails,
        kPlayOptionHelp,
        RunPlay,
    };
}
