// mirelta-cli against hostile inputs and targets, each run as a separate
// process: files whose frame index points into zeros or claims millions of
// records, more markers than a file may hold, devices and FIFOs as input and
// as output, read-only targets and a restrictive umask under an ordinary
// user, names as long as a name may be, races for the same new name, and
// signals in the middle of a save. Every case has its exit code, a part of
// its message, and bounds on the child's CPU time and memory (from wait4's
// rusage) that only a runaway breaks.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "DecodeUtil.h"
#include "TempDir.h"
#include "TestUtil.h"

namespace {

namespace fs = std::filesystem;

// The path comes from the build as a macro and goes to execv as it stands, with no search along
// PATH, so it has to name the built tool itself.
const std::string kCli = MIRELTA_CLI;
// Cases read this shared fixture in place. A case in which a wrong tool could overwrite its input
// works on a copy instead (CopyOfClean, OpenToNobody), so that one failure can't spoil the cases
// after it.
const std::string kClean = FixturePath("mpeg1-l3-44100-joint-128k.mp3");
// The expectations below are derived from this count: 40000 records into zeros plus 41 real ones
// make the 40041 of the messages, and "--erase 40-40" names the last frame because frames count
// from 0. A fixture of another length changes all of these.
constexpr uint32_t kCleanFrames = 41;

#if defined(__SANITIZE_ADDRESS__)
// Compared with ru_maxrss, which Linux gives in units of 1024 bytes, so this is 1200 MiB.
constexpr long kMemoryBoundKb = 1200 * 1024;  // the sanitizer's shadow memory comes on top
constexpr double kCpuBoundSeconds = 90;
#else
// 300 MiB is far below what the sparse files claim, so a tool that reads or reserves a claimed 4
// GiB index in full goes over it, while a tool that checks first stays well under.
constexpr long kMemoryBoundKb = 300 * 1024;
// Measured as CPU time, not elapsed time, so a child that merely waits for its turn on a busy
// machine doesn't fail. A child that blocks forever isn't caught by this bound: RunCli would wait
// for it.
constexpr double kCpuBoundSeconds = 30;
#endif

// What one run of the tool left behind. The defaults are what a caller sees when fork fails, and
// the -1 then matches no expected exit code.
struct ChildRun {
    int exitCode = -1;     // 128 + signal number after a signal
    std::string out, err;
    double cpuSeconds = 0;
    long maxRssKb = 0;
};

// How the child is prepared between fork and exec, and what the parent does meanwhile. Cases fill
// it by position, {true} or {true, 0277}, so asNobody and umask have to stay the first two fields
// in this order.
struct ChildSetup {
    bool asNobody = false;          // setgid/setuid to 65534 before exec
    // Set for each child, so that the modes the cases check don't depend on the umask the tests
    // were started with.
    mode_t umask = 022;
    rlim_t fileSizeLimit = RLIM_INFINITY;   // RLIMIT_FSIZE: writes beyond fail with EFBIG
    std::string tmpdir = "";                // TMPDIR for the child, when not empty
    // The child is traced (PTRACE_TRACEME), stopped at its start: the
    // parent's whileRunning steps it and lets it go.
    bool traced = false;
    // Called in the parent while the child runs, with its pid; the child
    // is reaped afterwards.
    std::function<void(pid_t)> whileRunning = nullptr;
};

// Reads up to the end of the file. An error ends the loop just as the end does, so a descriptor of
// -1 from a failed open gives an empty string.
std::string Drain(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    return text;
}

// Runs the tool with stdout and stderr going to files (no pipe to drain
// while a signal is timed), and measures it with wait4.
ChildRun RunCli(const std::vector<std::string>& args, const std::string& scratch, const ChildSetup& setup = {})
{
    ChildRun run;
    const std::string outPath = scratch + ".out", errPath = scratch + ".err";
    const pid_t pid = fork();
    if (pid == 0) {
        // Opened before the umask, the size limit and the change of user take effect: the
        // unprivileged user needn't be able to create files at the scratch path, since it writes
        // through descriptors that are already open.
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        // From here on the tool's new files get the case's mask. With 0277 a file asked for as
        // 0666 ends up as 0666 & ~0277 = 0400, which is what the umask case expects.
        umask(setup.umask);
        if (setup.fileSizeLimit != RLIM_INFINITY) {
            // Going past RLIMIT_FSIZE raises SIGXFSZ, which kills a process by default. An ignored
            // signal stays ignored across exec, so the tool gets a failed write with EFBIG and can
            // report it.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{setup.fileSizeLimit, setup.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Changes only the child's environment, which execv hands on to the tool. The test process
        // keeps its own TMPDIR.
        if (!setup.tmpdir.empty())
            setenv("TMPDIR", setup.tmpdir.c_str(), 1);
        // The order matters: supplementary groups and the group can only be changed while still
        // root, so setuid comes last. The codes 125, 126 and 127 tell which step before the tool's
        // start failed, and no case expects any of them.
        if (setup.asNobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(125);
        // After this request the exec below stops the child with SIGTRAP before the tool's first
        // instruction. StepTracedUntil waits for that stop, so a traced setup needs a whileRunning
        // that lets the child go on.
        if (setup.traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(126);
        // execv wants pointers to non-const characters, though it doesn't change them. The
        // pointers refer to strings owned by kCli and args, which live until the child's image is
        // replaced.
        std::vector<char*> argv{const_cast<char*>(kCli.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(kCli.c_str(), argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which would otherwise run and be written a second time.
        _exit(127);
    }
    if (pid < 0)
        return run;
    // Runs before the child is reaped. Until then its pid can't be given to another process, so a
    // hook may send signals to it even if it has just ended. Hooks look for the end with WNOWAIT,
    // which leaves the exit status and the usage for wait4 below.
    if (setup.whileRunning)
        setup.whileRunning(pid);
    int status = 0;
    rusage usage{};
    // A signal that interrupts the wait is no result, so the wait is repeated. Any other error
    // ends the loop.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    // Follows the shell's convention: a child killed by SIGINT, signal 2, gives 130. A tool that
    // catches the signal and exits with 130 itself gives the same value, so the two can't be told
    // apart here.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // User and system time are added, and the microseconds are scaled to seconds: 1 s and 250000
    // µs make 1.25.
    run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    run.maxRssKb = usage.ru_maxrss;
    // Opened only after the child has ended, so both files are complete.
    const int out = open(outPath.c_str(), O_RDONLY), err = open(errPath.c_str(), O_RDONLY);
    run.out = Drain(out);
    run.err = Drain(err);
    close(out);
    close(err);
    // The table uses one scratch path for all its cases, so the files are removed here rather than
    // left beside the temporary folders.
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    return run;
}

// ---- files built here -----------------------------------------------------------

void PutLe(std::vector<uint8_t>& out, uint64_t value, unsigned bytes)
{
    // Lowest byte first: 44100 is 0xAC44 and becomes 44 AC 00 00 in four bytes. Bits beyond the
    // given width are dropped without a word, so the caller has to choose a width that holds the
    // value.
    for (unsigned i = 0; i < bytes; ++i, value >>= 8)
        out.push_back(static_cast<uint8_t>(value));
}

// Four characters and a 32-bit size. The id needs at least four characters, as four are copied
// whatever it holds. The size excludes these 8 bytes, and the pad byte after an odd body is left
// to the caller.
void PutChunkHeader(std::vector<uint8_t>& out, const char* id, uint64_t size)
{
    out.insert(out.end(), id, id + 4);
    PutLe(out, size, 4);
}

// The fields add up to exactly 40 bytes. Callers write this 40 into the "fmt " header by hand, and
// RiffWithRecordsIntoZeros counts on it for its offsets, so a field added here has to be added
// there too.
std::vector<uint8_t> MpegFormat()
{
    std::vector<uint8_t> f;
    PutLe(f, 80, 2);       // format tag: MPEG
    PutLe(f, 2, 2);        // channels
    PutLe(f, 44100, 4);
    // Bytes per second: 128000 bits / 8.
    PutLe(f, 16000, 4);
    PutLe(f, 1, 2);
    PutLe(f, 0, 2);
    // The number of bytes after this field. 18 bytes are written up to and including it, and 18 +
    // 22 = 40.
    PutLe(f, 22, 2);
    PutLe(f, 4, 2);        // Layer III
    PutLe(f, 128000, 4);
    PutLe(f, 2, 2);
    PutLe(f, 0, 2);
    PutLe(f, 1, 2);
    PutLe(f, 0x10, 2);     // MPEG-1
    PutLe(f, 0, 8);
    return f;
}

// A "syn1" record of a 128 kbit/s joint-stereo 44.1 kHz frame at `byte`.
void PutRecord(std::vector<uint8_t>& out, uint64_t byte, uint32_t index)
{
    // Positions in the index are in bits, hence the factor 8. The fields come to 8 + 2 + 4 + 2 + 2
    // + 2 + 4 = 24 bytes, the record size that the offset arithmetic and the claimed chunk sizes
    // below rely on.
    PutLe(out, byte * 8, 8);
    PutLe(out, 100, 2);            // level
    PutLe(out, 44100, 4);
    PutLe(out, 1, 2);              // joint stereo
    PutLe(out, 128, 2);
    PutLe(out, 26, 2);
    // A running total that includes this record, in steps of the field before it: record 0 holds
    // 26, record 40 holds 41 * 26 = 1066.
    PutLe(out, (index + 1) * 26, 4);
}

// The clean fixture's frames in a RIFF WAVE file, indexed, followed in the
// "data" chunk by `zeros` zero bytes into which `zeroRecords` more records
// point, 24 bytes apart: an index whose frames were overwritten.
std::vector<uint8_t> RiffWithRecordsIntoZeros(uint64_t zeros, uint32_t zeroRecords)
{
    const std::vector<uint8_t> audio = ReadBytes(kClean);
    // Walk gives the frame positions in bits too, which is why they are divided by 8 before they
    // go to PutRecord.
    const std::vector<WalkedFrame> frames = Walk(audio);
    const uint64_t records = frames.size() + zeroRecords;
    // The records hold positions counted from the start of the file, so the place of the first
    // audio byte has to be known before any record is written: 12 for the RIFF head, 8 + 40 for
    // "fmt ", 8 for the "syn1" header, the records, 8 for the "data" header. With the 41 real
    // records alone that is 76 + 984 = 1060.
    const uint64_t dataBody = 12 + 8 + 40 + 8 + records * 24 + 8;
    std::vector<uint8_t> syn1;
    for (size_t i = 0; i < frames.size(); ++i)
        PutRecord(syn1, dataBody + frames[i].position / 8, static_cast<uint32_t>(i));
    // Positions wrap at the end of the zeros, so every record points into the file. With 40000
    // records and 1 MiB the last one is at 39999 * 24 = 959976 and nothing wraps. Zero records go
    // with zeros == 0, and then the remainder isn't evaluated.
    for (uint32_t i = 0; i < zeroRecords; ++i)
        PutRecord(syn1, dataBody + audio.size() + 24ull * i % zeros, static_cast<uint32_t>(frames.size() + i));
    std::vector<uint8_t> file;
    const uint64_t dataSize = audio.size() + zeros;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes of the file but counts the "WAVE" form, hence the
    // leading 4.
    PutLe(file, 4 + 8 + 40 + 8 + syn1.size() + 8 + dataSize, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    PutChunkHeader(file, "fmt ", 40);
    const auto format = MpegFormat();
    file.insert(file.end(), format.begin(), format.end());
    PutChunkHeader(file, "syn1", syn1.size());
    file.insert(file.end(), syn1.begin(), syn1.end());
    PutChunkHeader(file, "data", dataSize);
    // Ties the offset worked out above to the bytes really written. If a chunk changes its length
    // in one place only, this fails here instead of letting each record point beside its frame.
    EXPECT_EQ(file.size(), dataBody);
    file.insert(file.end(), audio.begin(), audio.end());
    file.resize(file.size() + zeros, 0);
    return file;
}

// A few real bytes: the headers of a "syn1" chunk that claims `claimed`
// bytes of records; the file is then made `fileSize` long with a hole, so
// that the records read as zeros.
std::vector<uint8_t> SparseIndexHead(uint64_t claimed)
{
    // 68 bytes in all: 12 for the RIFF head, 48 for the "fmt " chunk with its header and 8 for the
    // "syn1" header. The case with 10 million records adds these 68 to the claimed size to get the
    // length of its file.
    std::vector<uint8_t> file;
    file.insert(file.end(), {'R', 'I', 'F', 'F'});
    // The largest size the field can hold, so the RIFF size itself doesn't put a limit on the
    // chunk that follows.
    PutLe(file, 0xFFFFFFFF, 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    PutChunkHeader(file, "fmt ", 40);
    const auto format = MpegFormat();
    file.insert(file.end(), format.begin(), format.end());
    PutChunkHeader(file, "syn1", claimed);
    return file;
}

// The clean fixture as RIFF with `markers` marker records at frames
// 0, 1, ... (wrapping at the frame count, plus `beyond` more past the end).
std::vector<uint8_t> RiffWithMarkers(uint32_t markers, uint32_t beyond)
{
    // Without extra records this is an ordinary indexed file, so what the tool says about it comes
    // from the markers alone.
    std::vector<uint8_t> file = RiffWithRecordsIntoZeros(0, 0);
    // Append a "mark" chunk behind "data" and fix the RIFF size.
    std::vector<uint8_t> mark;
    for (uint32_t i = 0; i < markers + beyond; ++i) {
        // Markers within the file go round the 41 frames: number 41 is at frame 0 again. Those
        // beyond start at 41 + 5 + markers, which for 3 markers gives frames 49, 50 and so on, all
        // past the last frame, 40.
        PutLe(mark, i < markers ? i % kCleanFrames : kCleanFrames + 5 + i, 4);
        PutLe(mark, 2, 2);  // plain marker
        PutLe(mark, i, 2);
        // Names have a fixed width of 100 bytes filled up with zeros, which makes a record 4 + 2 +
        // 2 + 100 = 108 bytes.
        std::string name = "m" + std::to_string(i);
        name.resize(100, '\0');
        mark.insert(mark.end(), name.begin(), name.end());
    }
    // RIFF chunks begin at even offsets. The pad byte after an odd "data" body belongs to the
    // file's size but not to the chunk's.
    if (file.size() & 1)
        file.push_back(0);
    PutChunkHeader(file, "mark", mark.size());
    file.insert(file.end(), mark.begin(), mark.end());
    // The size written earlier covers the file without the "mark" chunk, so bytes 4 to 7 are
    // overwritten, low byte first, with the new length less the 8 bytes in front of the form.
    const uint64_t riffSize = file.size() - 8;
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    return file;
}

// A sparseSize of 0 leaves the length as written. A larger one extends the file with a hole that
// reads as zeros. The function returns nothing because ASSERT leaves it with a bare return, so a
// failure here doesn't stop the caller.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, uint64_t sparseSize = 0)
{
    {
        // The inner block closes the stream, and so writes out its buffer, before truncate sets
        // the final length by path.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
    }
    if (sparseSize) {
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(sparseSize)), 0) << path;
    }
}

// Tells whether the file really takes little room: st_blocks counts units of 512 bytes, and less
// than a sixteenth of the length has to be allocated. For 240,000,068 bytes that is under about 15
// MB. Elsewhere the case is skipped, as its file would fill the disk for real.
bool FileSystemMakesHoles(const std::string& path, uint64_t size)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && static_cast<uint64_t>(st.st_blocks) * 512 < size / 16;
}

// ---- the table ------------------------------------------------------------------

struct HostileCase {
    // Shown with each failure through SCOPED_TRACE and printed when the case is skipped.
    const char* what;
    // Builds what the case needs in `dir` and returns the arguments; ""
    // when it cannot be built here (with the reason in `skip`).
    std::function<std::vector<std::string>(const CTempDir& dir, std::string& skip)> prepare;
    // Also chooses the signal: the test arranges for SIGINT, SIGTERM or SIGHUP to be sent when
    // this is 128 plus that signal's number.
    int exitCode;
    // Empty means that stderr must be empty, but only with an exit code below 128. After a signal
    // an empty text is found in any output, so stderr is then left open.
    std::string errHas;             // a part of stderr ("" for an empty stderr)
    std::string errLacks = "";      // text stderr must not hold
    ChildSetup setup = {};
    // Further checks on what the run left in the folder.
    std::function<void(const CTempDir& dir, const ChildRun& run)> check = nullptr;
    // Settings of the child's run that depend on the folder.
    std::function<void(const CTempDir& dir, ChildSetup& setup)> arrange = nullptr;
};

// Recognises a temporary file by its shape, a leading dot and another dot before the last six
// characters: in ".out.mp3.a1B2c3", 15 characters long, index 15 - 7 = 8 is that dot. The same
// check tells the signal and overwrite cases that a save has begun, so a tool that names its
// temporary files otherwise would break those cases as well.
bool NoTemporaryLeft(const CTempDir& dir)
{
    for (const std::string& name : dir.List())
        if (name.size() > 7 && name[0] == '.' && name[name.size() - 7] == '.')
            return false;
    return true;
}

// Steps a traced child (ChildSetup::traced) from system call to system
// call until `until` holds, then lets it go on untraced after `meanwhile`
// has run. A child that ends first is left to be reaped.
void StepTracedUntil(pid_t pid, const std::function<bool()>& until, const std::function<void()>& meanwhile)
{
    // Consumes the stop caused by exec, from which the stepping starts. ptrace requests have to
    // come from the thread that is the tracer, here the one that forked in RunCli and now runs
    // this hook.
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status))
        return;   // the stop at exec
    // TRACESYSGOOD sets bit 0x80 in the signal number of system call stops, which tells them from
    // a genuine SIGTRAP. EXITKILL kills the child if the test process dies, so that no stopped
    // tool is left over.
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int pass = 0;   // a signal for the child, passed on
    // The condition is looked at only while the child is stopped, so nothing the child does can
    // change the answer before `meanwhile` runs.
    while (!until()) {
        // Lets the child run to the next entry into or return from a system call, so one call
        // usually gives two stops.
        ptrace(PTRACE_SYSCALL, pid, nullptr, pass);
        siginfo_t info{};
        // Only looks at the child's state. If it has ended, the function returns without reaping
        // it, and wait4 in RunCli still finds the exit status and the usage.
        if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WSTOPPED | WNOWAIT) != 0 ||
            info.si_code == CLD_EXITED || info.si_code == CLD_KILLED || info.si_code == CLD_DUMPED)
            return;
        // The child has stopped rather than ended, so this takes the stop that waitid left in
        // place.
        waitpid(pid, &status, 0);
        // A system call stop shows as SIGTRAP | 0x80 = 133 and gives 0, nothing to deliver. Any
        // other stop is a signal meant for the child, which gets it with the next request;
        // dropping it would change how the tool behaves.
        pass = WIFSTOPPED(status) && WSTOPSIG(status) != (SIGTRAP | 0x80) ? WSTOPSIG(status) : 0;
    }
    meanwhile();
    // Detaching sets the child going again at full speed and hands over a signal that is still
    // due. RunCli can then wait for it like any other child.
    ptrace(PTRACE_DETACH, pid, nullptr, pass);
}

std::string Info(const std::string& path, const std::string& key)
{
    // A folder of its own for the run's output files, so that asking about a file adds nothing to
    // the folder under test.
    CTempDir scratch;
    const ChildRun r = RunCli({"info", path}, scratch / "info");
    const size_t at = r.out.find(key + ": ");
    if (at == std::string::npos)
        return "<none>";
    const size_t end = r.out.find('\n', at);
    // For "markers: 150" at position 0 the line ends at 12, the value starts at 7 + 2 = 9 and is
    // 12 - 0 - 7 - 2 = 3 characters long. If the last line has no line end, the count is huge and
    // substr stops at the end of the text.
    return r.out.substr(at + key.size() + 2, end - at - key.size() - 2);
}

// The folder can be entered and written by the unprivileged user, and the
// clean fixture is copied there so that it can read it.
std::string OpenToNobody(const CTempDir& dir)
{
    // The user of the child owns nothing here, so the folder is opened to everyone. Creating a
    // file and renaming it over another need write permission on the folder, not on the file
    // replaced.
    fs::permissions(dir.Path(), fs::perms::all);
    const std::string source = dir / "source.mp3";
    fs::copy_file(kClean, source, fs::copy_options::overwrite_existing);
    fs::permissions(source, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return source;
}

// Waits until a temporary file appears in the folder (the save has begun),
// then sends `signal`.
std::function<void(pid_t)> SignalWhenSaving(const CTempDir& dir, int signal)
{
    // The folder is captured by reference, so it has to outlive the run. In the test both belong
    // to the same pass of the loop.
    return [&dir, signal](pid_t pid) {
        // A limit for a tool that hangs before it saves. After it no signal is sent, the child
        // runs on, and the exit code then shows the failure.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            if (!NoTemporaryLeft(dir)) {
                kill(pid, signal);
                return;
            }
            siginfo_t info{};
            // The child may end without a temporary file ever being seen. WNOHANG keeps this from
            // blocking, si_pid stays 0 while the child runs, and WNOWAIT leaves an ended child for
            // RunCli to reap.
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
                return;
            // Short against a save of the long source, so the temporary file is noticed while it
            // is still being written.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
}

// A long file, so that the save lasts long enough to be interrupted.
std::string LongSource(const CTempDir& dir)
{
    const std::string path = dir / "long.mp3";
    const std::vector<uint8_t> one = ReadBytes(kClean);
    std::vector<uint8_t> bytes;
    // A thousand copies give about 41,000 frames. Other cases count on that length too: fades over
    // frames 0-30000, markers up to frame 297, and splits that would give more than 10000 tracks.
    for (int i = 0; i < 1000; ++i)
        bytes.insert(bytes.end(), one.begin(), one.end());
    WriteFile(path, bytes);
    return path;
}

// A copy of the clean fixture in the folder, and its bytes, so that a case
// can show the copy was not touched.
std::string CopyOfClean(const CTempDir& dir, const std::string& name = "source.mp3")
{
    const std::string path = dir / name;
    fs::copy_file(kClean, path, fs::copy_options::overwrite_existing);
    return path;
}

// Checks that the path is still the same kind of file with the same contents. lstat doesn't follow
// links, so a file replaced by a link to identical bytes fails too. The vectors are compared
// inside EXPECT_TRUE, so a failure prints the path and not every byte.
void ExpectUntouched(const std::string& path, const std::vector<uint8_t>& bytes)
{
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0) << path;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << path;
    EXPECT_TRUE(ReadBytes(path) == bytes) << path << " was changed";
}

// `count` bytes of a fixed pseudo-random sequence.
std::vector<uint8_t> RandomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    // The start value must not be 0, since shifts and exclusive ors of 0 give 0 again and every
    // byte would be zero. As it is fixed, each run tests the same bytes.
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b = static_cast<uint8_t>(x >> 24);
    }
    return bytes;
}

// Waits until `path` exists while the child runs, then calls `act` with
// the child stopped, so that it acts before the child goes on.
std::function<void(pid_t)> WhenExists(std::string path, std::function<void()> act)
{
    // The path and the action are moved into the hook, so unlike SignalWhenSaving it doesn't
    // depend on the caller's variables, only on what the action itself refers to.
    return [path = std::move(path), act = std::move(act)](pid_t pid) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            if (fs::exists(path)) {
                kill(pid, SIGSTOP);
                act();
                // RunCli's wait4 reports only the end of a child, not a stop. Without this signal
                // the child would stay stopped and the wait would never return.
                kill(pid, SIGCONT);
                return;
            }
            siginfo_t info{};
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
                return;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
}

// The first entry of the folder whose name starts with `prefix`, or "".
std::string FirstNamed(const std::string& folder, const std::string& prefix)
{
    // With an error code a folder that doesn't exist gives an empty range instead of an exception,
    // and the answer is then "". When several names match, the one returned depends on the order
    // in which the folder is read.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            return entry.path().string();
    return "";
}

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// What a shell command prints on stdout.
std::string Output(const std::string& command)
{
    // Empty when the command can't be started. Its exit status is ignored, so callers have to
    // judge the text: a number read from an empty one is 0.
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

// The "marker" lines `markers` prints for the file.
std::string MarkerLines(const std::string& path)
{
    CTempDir scratch;
    const ChildRun r = RunCli({"markers", path}, scratch / "markers");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string lines;
    for (size_t at = 0; at < r.out.size();) {
        // find gives npos for a last line without a line end, and the minimum turns that into the
        // end of the text. The position then moves past the end and the loop stops.
        const size_t end = std::min(r.out.find('\n', at), r.out.size());
        // Seven characters are the word and the tab, so other lines of the listing are left out.
        // The order of the lines is kept, so two results can be compared as whole strings.
        if (r.out.compare(at, 7, "marker\t") == 0)
            lines += r.out.substr(at, end - at) + "\n";
        at = end + 1;
    }
    return lines;
}

// A cue sheet made for another rip of the recording: two tracks, the second
// 40/75 s in.
const std::string kOtherRipSheet = "FILE \"Other Rip.flac\" WAVE\n"
                                   "  TRACK 01 AUDIO\n    TITLE \"Eins\"\n    INDEX 01 00:00:00\n"
                                   "  TRACK 02 AUDIO\n    TITLE \"Zwei\"\n    INDEX 01 00:00:40\n";

// A cue sheet whose second INDEX is `time`, a time that is none: refused
// with its line before the audio is saved.
HostileCase BadCueTime(const char* time)
{
    // The lambda keeps the pointer, not a copy of the text, and the case's description is the same
    // pointer. It therefore has to be a string that lives as long as the table, such as a literal.
    return {time,
            [time](const CTempDir& dir, std::string&) {
                // The time stands on the fourth line, after FILE, TRACK and INDEX 00, which is the
                // line the message has to name. A cue time counts 75 frames to the second, so
                // 00:05:75 is one frame too far, just as 00:61:00 has a second too many.
                // --any-file keeps the foreign FILE name from being what matters.
                WriteFile(dir / "t.cue", Bytes(std::string("FILE \"x.wav\" WAVE\n  TRACK 01 AUDIO\n"
                                                           "    INDEX 00 00:00:00\n    INDEX 01 ") +
                                               time + "\n"));
                return std::vector<std::string>{"edit", kClean, "--any-file", "--markers-from", dir / "t.cue",
                                                "--riff", "-o", dir / "out.wav"};
            },
            1,
            std::string("t.cue: line 4: \"") + time + "\" is not a time mm:ss:ff",
            "",
            {},
            [](const CTempDir& dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.wav")); }};
}

// "tagged.mp3": 5 s of a tone encoded by lame without a header frame (193
// frames, as mp3val counts them) behind a small ID3v2 tag holding a title,
// and "expected.mp3", a copy to compare it with. False when the tools
// are missing.
bool TaggedLameStream(const CTempDir& dir)
{
    const std::string wav = dir / "tone.wav", raw = dir / "raw.mp3";
    // sox runs without dither and with a fixed random seed (-D -R), so the tone is the same on
    // every run. The && makes the whole command fail when either program is absent or fails.
    const std::string make = "sox -D -R -n -r 44100 -c 2 -b 16 '" + wav + "' synth 5 sine 440 2>/dev/null && " +
                             "lame --quiet -t -b 128 '" + wav + "' '" + raw + "' 2>/dev/null";
    if (std::system(make.c_str()) != 0)
        return false;
    // ID3v2.3, no flags, syncsafe size; TIT2 holding "Hello" in ISO-8859-1.
    const std::vector<uint8_t> frame = {'T', 'I', 'T', '2', 0, 0, 0, 6, 0, 0, 0, 'H', 'e', 'l', 'l', 'o'};
    // The size counts what follows the 10-byte tag header: the frame's own 10-byte header, the
    // encoding byte and "Hello", 16 in all. Below 128 a syncsafe size fits in its last byte. The
    // audio therefore begins at byte 26.
    std::vector<uint8_t> bytes = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, static_cast<uint8_t>(frame.size())};
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    const std::vector<uint8_t> stream = ReadBytes(raw);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    WriteFile(dir / "tagged.mp3", bytes);
    WriteFile(dir / "expected.mp3", bytes);
    return true;
}

// `stream` as the "data" chunk of a RIFF file of `form` ("MPEG", "RMP3"),
// behind an "INFO" list: the frames start neither at byte 0 nor right
// behind the headers.
std::vector<uint8_t> RiffMpeg(const std::vector<uint8_t>& stream, const std::string& form)
{
    // The list holds nothing but its type, 4 bytes. The frames so begin at 8 + 4 + 8 + 4 + 8 = 32,
    // after the RIFF header, the form, the list and the "data" header.
    const std::vector<uint8_t> list = {'I', 'N', 'F', 'O'};
    std::vector<uint8_t> body(form.begin(), form.end());
    PutChunkHeader(body, "LIST", list.size());
    body.insert(body.end(), list.begin(), list.end());
    PutChunkHeader(body, "data", stream.size());
    body.insert(body.end(), stream.begin(), stream.end());
    // The pad byte goes into the body and so into the RIFF size, while the "data" header keeps the
    // true length of the stream.
    if (stream.size() % 2)
        body.push_back(0);
    std::vector<uint8_t> file;
    PutChunkHeader(file, "RIFF", body.size());
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Every frame of `saved` decodes as the same frame of `source` does.
void ExpectSameAudio(const std::string& source, const std::string& saved)
{
    const DecodedAudio expected = DecodeMpegFile(source);
    const DecodedAudio got = DecodeMpegFile(saved);
    EXPECT_EQ(got.errors, 0) << saved;
    // Has to stop the function on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(got.frames.size(), expected.frames.size()) << saved;
    // Samples have to be equal exactly, with no tolerance, so this suits saves that don't change
    // the audio. The first differing frame ends the check instead of every later one being
    // reported too.
    for (size_t k = 0; k < expected.frames.size(); ++k)
        ASSERT_EQ(got.frames[k].samples, expected.frames[k].samples) << saved << ": decoded frame " << k;
}

// Each entry stands alone: it builds its files in a fresh folder, and its position in the list has
// no influence on it. The initialisers go by position (arguments, exit code, text wanted, text
// unwanted, setup, check, arrange), so fields left out at the end take their defaults.
std::vector<HostileCase> Cases()
{
    using Dir = const CTempDir&;
    return {
        {"index records into 1 MB of zeros: linear, saved with silent frames and said so",
         [](Dir dir, std::string&) {
             // 40000 records of 24 bytes step through 960,000 of the 1,048,576 zeros, each
             // pointing at a different place. If the tool searched on through the zeros from every
             // record, the work would grow with the square of the size, which the CPU bound shows.
             WriteFile(dir / "zeros.wav", RiffWithRecordsIntoZeros(1 << 20, 40000));
             return std::vector<std::string>{"edit", dir / "zeros.wav", "-o", dir / "out.mp3"};
         },
         3, "40000 of 40041 frames were written silent", "has changed",
         {},
         [](Dir dir, const ChildRun&) {
             EXPECT_EQ(Info(dir / "out.mp3", "frames"), std::to_string(40000 + kCleanFrames));
         }},
        {"a sparse file claiming 10 million zero records",
         [](Dir dir, std::string& skip) {
             const std::string path = dir / "claims.wav";
             // Exactly as long as its headers claim: 68 bytes of them and 10 million records of 24
             // bytes. The index can't be refused for running past the end of the file, only for
             // what its records hold.
             const uint64_t size = 240'000'000 + 68;
             WriteFile(path, SparseIndexHead(240'000'000), size);
             if (!FileSystemMakesHoles(path, size))
                 skip = "the temporary folder's file system makes no holes";
             return std::vector<std::string>{"info", path};
         },
         1, "has a bad format: its frame index is damaged", "written silent"},
        {"a sparse file claiming 4 GiB of records",
         [](Dir dir, std::string& skip) {
             const std::string path = dir / "claims4g.wav";
             // The claimed 0xFFFFFFF0 bytes end at 4,294,967,348 with the 68 bytes in front, and
             // the file is 4,294,968,296 long, so the claim is again within the file.
             const uint64_t size = (4ull << 30) + 1000;
             WriteFile(path, SparseIndexHead(0xFFFFFFF0), size);
             if (!FileSystemMakesHoles(path, size))
                 skip = "the temporary folder's file system makes no holes";
             return std::vector<std::string>{"edit", path, "-o", dir / "out.mp3"};
         },
         1, "has a bad format"},
        {"150 markers are all read and all saved",
         [](Dir dir, std::string&) {
             WriteFile(dir / "marks.wav", RiffWithMarkers(150, 0));
             return std::vector<std::string>{"edit", dir / "marks.wav", "--erase", "40-40", "--riff", "-o",
                                             dir / "out.wav"};
         },
         0, "",
         "",
         {},
         [](Dir dir, const ChildRun&) {
             EXPECT_EQ(Info(dir / "marks.wav", "markers"), "150");
             // The marker at the erased last frame goes with it.
             EXPECT_EQ(Info(dir / "out.wav", "markers"), "147");
         }},
        {"more markers than a file holds: the first 1000 are read, and it is said",
         [](Dir dir, std::string&) {
             // All 1100 markers are at frames that exist, so the limit is the only reason to leave
             // any out.
             WriteFile(dir / "marks.wav", RiffWithMarkers(1100, 0));
             return std::vector<std::string>{"info", dir / "marks.wav"};
         },
         0, "more than 1000 markers; only the first 1000 were read", "",
         {},
         [](Dir, const ChildRun& run) { EXPECT_NE(run.out.find("markers: 1000\n"), std::string::npos); }},
        {"markers beyond the last frame are dropped, and it is said",
         [](Dir dir, std::string&) {
             // Three markers at frames 0, 1 and 2, then two at 49 and 50. Saving as RIFF keeps the
             // three that have a frame.
             WriteFile(dir / "marks.wav", RiffWithMarkers(3, 2));
             return std::vector<std::string>{"edit", dir / "marks.wav", "--riff", "-o", dir / "out.wav"};
         },
         0, "2 markers beyond the last frame were dropped", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_EQ(Info(dir / "out.wav", "markers"), "3"); }},
        {"no more than 1000 markers are added",
         [](Dir dir, std::string&) {
             // The source is exactly at the limit, so the single --marker would be number 1001.
             // The refusal ends with status 2, where refused files end with 1.
             WriteFile(dir / "marks.wav", RiffWithMarkers(1000, 0));
             return std::vector<std::string>{"edit", dir / "marks.wav", "--marker", "3", "--riff", "-o",
                                             dir / "out.wav"};
         },
         2, "a file holds at most 1000 markers"},
        {"/dev/zero", [](Dir, std::string&) { return std::vector<std::string>{"info", "/dev/zero"}; }, 1,
         "/dev/zero: a character device, not a regular file"},
        {"/dev/urandom", [](Dir, std::string&) { return std::vector<std::string>{"frames", "/dev/urandom"}; }, 1,
         "/dev/urandom: a character device, not a regular file"},
        {"a FIFO without a writer",
         [](Dir dir, std::string&) {
             // Opening a FIFO for reading normally waits for a writer, and there is none. The tool
             // has to learn the type without such an open, or this case would never end.
             mkfifo((dir / "fifo").c_str(), 0600);
             return std::vector<std::string>{"info", dir / "fifo"};
         },
         1, "a FIFO, not a regular file"},
        {"a FIFO with a writer",
         [](Dir dir, std::string&) {
             mkfifo((dir / "fifo").c_str(), 0600);
             // Held open for writing (and reading, so that this open does
             // not wait) until the folder goes.
             open((dir / "fifo").c_str(), O_RDWR | O_CLOEXEC);
             return std::vector<std::string>{"edit", dir / "fifo", "-o", dir / "out.mp3"};
         },
         1, "a FIFO, not a regular file"},
        {"a symbolic link to a RIFF file is read",
         [](Dir dir, std::string&) {
             // An input link is followed to its target. The empty text expected also means that
             // nothing is said about the link or the markers.
             WriteFile(dir / "marks.wav", RiffWithMarkers(2, 0));
             fs::create_symlink(dir / "marks.wav", dir / "link.wav");
             return std::vector<std::string>{"info", dir / "link.wav"};
         },
         0, ""},
        {"-o naming a character device",
         [](Dir dir, std::string& skip) {
             // A node of the case's own, with the numbers of Linux's null device, so that a tool
             // that replaced its target by renaming would destroy this one and not the system's.
             // Making it takes privileges, hence the skip.
             if (mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 skip = "no device nodes can be made here";
             return std::vector<std::string>{"edit", kClean, "-o", dir / "null", "--force"};
         },
         1, "is not a regular file", "",
         {},
         [](Dir dir, const ChildRun&) {
             struct stat st {};
             EXPECT_EQ(lstat((dir / "null").c_str(), &st), 0);
             EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the node was replaced";
         }},
        {"-o naming a FIFO",
         [](Dir dir, std::string&) {
             // Opening a FIFO for writing waits as well while nobody reads it, so the output's
             // type has to be checked first even with --force.
             mkfifo((dir / "fifo").c_str(), 0600);
             return std::vector<std::string>{"join", kClean, kClean, "-o", dir / "fifo", "--force"};
         },
         1, "is not a regular file"},
        {"a read-only target is replaced and stays read-only",
         [](Dir dir, std::string& skip) {
             // Only root can change to another user. For anyone else RunCli's child would end with
             // 125 before the tool started.
             if (getuid() != 0)
                 skip = "needs root to run the tool as an ordinary user";
             const std::string source = OpenToNobody(dir);
             WriteFile(dir / "ro.mp3", {1, 2, 3});
             // The file belongs to root and has no write permission, so the tool can't open it to
             // write. It can still rename a new file over it, because the folder is writable to
             // all, and has to carry the mode over.
             chmod((dir / "ro.mp3").c_str(), 0444);
             return std::vector<std::string>{"edit", source, "--erase", "0-0", "-o", dir / "ro.mp3", "--force"};
         },
         0, "", "",
         {true},
         [](Dir dir, const ChildRun&) {
             struct stat st {};
             ASSERT_EQ(stat((dir / "ro.mp3").c_str(), &st), 0);
             EXPECT_EQ(st.st_mode & 07777, 0444u);
             // The old contents were three bytes, so a frame count shows that the file was really
             // replaced and not just left with its mode.
             EXPECT_EQ(Info(dir / "ro.mp3", "frames"), std::to_string(kCleanFrames));
         }},
        {"a restrictive umask gives the new file its mode after writing",
         [](Dir dir, std::string& skip) {
             if (getuid() != 0)
                 skip = "needs root to run the tool as an ordinary user";
             const std::string source = OpenToNobody(dir);
             return std::vector<std::string>{"edit", source, "-o", dir / "new.mp3"};
         },
         0, "", "",
         {true, 0277},
         [](Dir dir, const ChildRun&) {
             struct stat st {};
             ASSERT_EQ(stat((dir / "new.mp3").c_str(), &st), 0);
             // 0666 & ~0277 = 0400: the owner may read the finished file but not write it. The
             // tool therefore can't count on opening the file for writing again once it has this
             // mode.
             EXPECT_EQ(st.st_mode & 07777, 0400u);
         }},
        {"a folder the user may not write to: the real reason",
         [](Dir dir, std::string& skip) {
             if (getuid() != 0)
                 skip = "needs root to run the tool as an ordinary user";
             const std::string source = OpenToNobody(dir);
             fs::create_directory(dir / "locked");
             // The mode is 0705 and the owner is root, so the child's user may enter and list the
             // folder but not create a file in it. The message has to give that reason and not a
             // general input/output error.
             fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::others_read |
                                                 fs::perms::others_exec);
             return std::vector<std::string>{"edit", source, "-o", dir / "locked/out.mp3"};
         },
         1, "Permission denied", "Input/output error",
         {true}},
        {"an output name of 255 bytes",
         [](Dir dir, std::string&) {
             // 251 + 4 = 255 bytes, the longest name common Linux file systems take. A temporary
             // name made by adding a dot and a suffix to the whole name would be too long, so this
             // shows that the tool shortens it.
             return std::vector<std::string>{"edit", kClean, "-o", dir / (std::string(251, 'n') + ".mp3")};
         },
         0, "", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_TRUE(fs::exists(dir / (std::string(251, 'n') + ".mp3"))); }},
        {"a plain save of markers names --force, not the window's question",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"edit", kClean, "--marker", "3", "-o", dir / "out.mp3"};
         },
         1, "--force drops them", "Ok to continue?"},
        // --markers-to follows -o's rules, checked before the audio is saved.
        {"--markers-to naming the source: refused before anything is written",
         [](Dir dir, std::string&) {
             // A copy, because a tool that failed here would write its labels over the source.
             // --force is given so that the file's mere existence isn't what stops the save.
             const std::string source = CopyOfClean(dir);
             return std::vector<std::string>{"edit", source, "--marker", "3:cue-in:One", "-o", dir / "out.wav",
                                             "--riff", "--markers-to", source, "--force"};
         },
         1, "source.mp3, a file read here", "",
         {},
         [](Dir dir, const ChildRun&) {
             ExpectUntouched(dir / "source.mp3", ReadBytes(kClean));
             EXPECT_FALSE(fs::exists(dir / "out.wav"));
         }},
        {"--markers-to naming a pasted file through a link",
         [](Dir dir, std::string&) {
             const std::string pasted = CopyOfClean(dir, "pasted.mp3");
             // The argument's text differs from the pasted file's path, so comparing names isn't
             // enough: the link has to be followed to see that both are one file.
             fs::create_symlink(pasted, dir / "link.txt");
             return std::vector<std::string>{"edit", kClean, "--paste", pasted + "@0", "--marker", "3", "-o",
                                             dir / "out.wav", "--riff", "--markers-to", dir / "link.txt", "--force"};
         },
         1, "a file read here", "",
         {},
         [](Dir dir, const ChildRun&) {
             ExpectUntouched(dir / "pasted.mp3", ReadBytes(kClean));
             EXPECT_FALSE(fs::exists(dir / "out.wav"));
         }},
        {"--markers-to naming the output, which exists, with --force",
         [](Dir dir, std::string&) {
             // --force would allow either file to be replaced, so only the clash between the two
             // options can stop this. The three bytes have to survive, which shows that the check
             // comes before the save.
             WriteFile(dir / "out.wav", {1, 2, 3});
             return std::vector<std::string>{"edit", kClean, "--marker", "3", "-o", dir / "out.wav", "--riff",
                                             "--markers-to", dir / "out.wav", "--force"};
         },
         1, "that is the output file", "",
         {},
         [](Dir dir, const ChildRun&) { ExpectUntouched(dir / "out.wav", {1, 2, 3}); }},
        {"--markers-to naming the output, which is new",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"edit", kClean, "--marker", "3", "-o", dir / "out.wav", "--riff",
                                             "--markers-to", dir / "./out.wav"};
         },
         1, "that is the output file", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.wav")); }},
        {"--markers-to naming an existing file without --force",
         [](Dir dir, std::string&) {
             WriteFile(dir / "m.txt", {'o', 'l', 'd'});
             return std::vector<std::string>{"edit", kClean, "--marker", "3", "-o", dir / "out.wav", "--riff",
                                             "--markers-to", dir / "m.txt"};
         },
         1, "m.txt already exists; --force replaces it", "",
         {},
         [](Dir dir, const ChildRun&) {
             ExpectUntouched(dir / "m.txt", {'o', 'l', 'd'});
             EXPECT_FALSE(fs::exists(dir / "out.wav"));
         }},
        {"--markers-to a symbolic link with --force replaces the link, not what it points to",
         [](Dir dir, std::string&) {
             WriteFile(dir / "victim.txt", {'v'});
             // Replacing by rename puts a new file where the link was. Writing through the link
             // would change victim.txt instead, which the check would notice.
             fs::create_symlink(dir / "victim.txt", dir / "m.txt");
             return std::vector<std::string>{"edit", kClean, "--marker", "3:cue-in:One", "-o", dir / "out.wav",
                                             "--riff", "--markers-to", dir / "m.txt", "--force"};
         },
         0, "", "",
         {},
         [](Dir dir, const ChildRun&) {
             ExpectUntouched(dir / "victim.txt", {'v'});
             const std::vector<uint8_t> labels = ReadBytes(dir / "m.txt");
             // A lone cue-in keeps its kind in a label file.
             EXPECT_NE(std::string(labels.begin(), labels.end()).find("\tcue-in:One\n"), std::string::npos);
             EXPECT_TRUE(fs::exists(dir / "out.wav"));
         }},
        {"--markers-to a FIFO, --force or not",
         [](Dir dir, std::string&) {
             mkfifo((dir / "m.txt").c_str(), 0600);
             return std::vector<std::string>{"edit", kClean, "--marker", "3", "-o", dir / "out.wav", "--riff",
                                             "--markers-to", dir / "m.txt", "--force"};
         },
         1, "not a regular file", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.wav")); }},
        {"--markers-to a folder",
         [](Dir dir, std::string&) {
             fs::create_directory(dir / "m.cue");
             return std::vector<std::string>{"edit", kClean, "--marker", "3", "-o", dir / "out.wav", "--riff",
                                             "--markers-to", dir / "m.cue", "--force"};
         },
         1, "Is a directory", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.wav")); }},
        {"--markers-to /dev/full",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"edit", kClean, "--marker", "3", "-o", dir / "out.wav", "--riff",
                                             "--markers-to", "/dev/full", "--force"};
         },
         1, "/dev/full: not a regular file", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.wav")); }},
        {"--markers-to in a missing folder",
         [](Dir dir, std::string&) {
             // The audio could be saved without trouble here. That out.wav doesn't appear shows
             // that the marker file's folder is tried before the audio is written.
             return std::vector<std::string>{"edit", kClean, "--marker", "3", "-o", dir / "out.wav", "--riff",
                                             "--markers-to", dir / "none/m.txt"};
         },
         1, "No such file or directory", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.wav")); }},
        {"a cue sheet of 100 tracks is refused before the audio is saved",
         [](Dir dir, std::string&) {
             std::vector<std::string> args{"edit", LongSource(dir)};
             // Cue-ins at frames 0, 3, ... 297, one track each and so one more than a cue sheet
             // takes. The clean fixture with its 41 frames would be too short for them.
             for (int i = 0; i < 100; ++i)
                 args.insert(args.end(), {"--marker", std::to_string(i * 3) + ":cue-in"});
             args.insert(args.end(), {"--riff", "-o", dir / "out.wav", "--markers-to", dir / "m.cue"});
             return args;
         },
         1, "a cue sheet holds at most 99 tracks, and the markers make 100 tracks; nothing was saved", "",
         {},
         [](Dir dir, const ChildRun&) {
             EXPECT_FALSE(fs::exists(dir / "out.wav"));
             EXPECT_FALSE(fs::exists(dir / "m.cue"));
         }},
        // --markers-from reads regular files only, and no more than a marker file holds.
        {"--markers-from /dev/zero",
         [](Dir dir, std::string&) {
             // This device never comes to an end, so a reader that collects input until the end of
             // the file would only stop at the memory bound or later.
             return std::vector<std::string>{"edit", kClean, "--markers-from", "/dev/zero", "--riff", "-o",
                                             dir / "out.wav"};
         },
         1, "/dev/zero: not a regular file", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.wav")); }},
        {"--markers-from a FIFO without a writer",
         [](Dir dir, std::string&) {
             mkfifo((dir / "labels.txt").c_str(), 0600);
             return std::vector<std::string>{"edit", kClean, "--markers-from", dir / "labels.txt", "--riff", "-o",
                                             dir / "out.wav"};
         },
         1, "labels.txt: not a regular file"},
        {"--markers-from a folder",
         [](Dir dir, std::string&) {
             fs::create_directory(dir / "labels");
             return std::vector<std::string>{"edit", kClean, "--markers-from", dir / "labels", "--riff", "-o",
                                             dir / "out.wav"};
         },
         1, "labels: Is a directory"},
        {"--markers-from a file of 64 MB (a hole)",
         [](Dir dir, std::string&) {
             // A valid label in the first 6 bytes and then a hole up to 67,108,864 bytes. The
             // beginning gives no cause for complaint, so the size has to be what is refused.
             WriteFile(dir / "labels.txt", {'0', '\t', '0', '\t', 'x', '\n'}, 64u << 20);
             return std::vector<std::string>{"edit", kClean, "--markers-from", dir / "labels.txt", "--riff", "-o",
                                             dir / "out.wav"};
         },
         1, "labels.txt: too large for a marker file"},
        // Markers past the limit and marker files other programs wrote.
        {"10,000 labels, the last named INTRUDER: 1000 are added and the rest counted in one line",
         [](Dir dir, std::string&) {
             std::string text;
             // 9999 numbered labels and the last one make 10,000. All of the numbered ones have
             // the same time, so which 1000 are taken depends on their order in the file alone: L0
             // to L999.
             for (int i = 0; i < 9999; ++i)
                 text += "0.1\t0.1\tL" + std::to_string(i) + "\n";
             text += "0.2\t0.2\tINTRUDER\n";
             WriteFile(dir / "labels.txt", Bytes(text));
             return std::vector<std::string>{"edit", kClean, "--markers-from", dir / "labels.txt", "--riff", "-o",
                                             dir / "out.wav"};
         },
         0, "left out 9000 markers: a file holds at most 1000 markers", "INTRUDER",
         {},
         [](Dir dir, const ChildRun& run) {
             // One line for all 9000 markers left out, not one for each.
             EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
             const std::string listed = MarkerLines(dir / "out.wav");
             EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 1000);
             EXPECT_EQ(listed.find("INTRUDER"), std::string::npos);
             EXPECT_TRUE(listed.ends_with("\tL999\n")) << listed.substr(listed.size() - 60);
         }},
        {"a label file round trip: lone cue points, a name with a line end, a byte order mark",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"edit", kClean, "--marker", "3:cue-in:One", "--marker", "10:cue-out:Close",
                                             "--marker", "20:marker:two\nlines", "--riff", "-o", dir / "out.wav",
                                             "--markers-to", dir / "m.txt"};
         },
         0, "", "",
         {},
         [](Dir dir, const ChildRun&) {
             const std::vector<uint8_t> labels = ReadBytes(dir / "m.txt");
             const std::string text(labels.begin(), labels.end());
             // Three markers have to give three lines. The line end inside "two\nlines" would make
             // a fourth and break the file for the reader.
             EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
             // The three bytes are the UTF-8 byte order mark. In front of the first line they
             // would spoil its time if the reader didn't skip them.
             std::vector<uint8_t> marked = Bytes("\xEF\xBB\xBF");
             marked.insert(marked.end(), labels.begin(), labels.end());
             WriteFile(dir / "bom.txt", marked);
             // "again" here is only the stem of the run's .out and .err files, which don't collide
             // with again.wav beside them.
             const ChildRun again = RunCli({"edit", kClean, "--markers-from", dir / "bom.txt", "--riff", "-o",
                                            dir / "again.wav"},
                                           dir / "again");
             EXPECT_EQ(again.exitCode, 0) << again.err;
             EXPECT_EQ(again.err, "");
             const std::string listed = MarkerLines(dir / "again.wav");
             EXPECT_EQ(listed, MarkerLines(dir / "out.wav"));
             // The listed times are one frame shorter than the numbers suggest: frame 3 is at 2 *
             // 1152 / 44100 = 0.052245 s, frame 10 at 9 * 1152 / 44100 = 0.235102 s. Frame 0 of
             // this fixture adds no time.
             EXPECT_NE(listed.find("\tcue-in\t3\t0.052245\tOne\n"), std::string::npos) << listed;
             EXPECT_NE(listed.find("\tcue-out\t10\t0.235102\tClose\n"), std::string::npos) << listed;
             EXPECT_NE(listed.find("\tmarker\t20\t0.496327\ttwo lines\n"), std::string::npos) << listed;
         }},
        BadCueTime("99:99:99"),
        BadCueTime("00:05:75"),
        BadCueTime("00:61:00"),
        {"a cue sheet of 100,000 tracks: one message with the line, nothing of libcue's",
         [](Dir dir, std::string&) {
             std::string sheet = "FILE \"x.wav\" WAVE\n";
             for (int t = 1; t <= 100000; ++t)
                 sheet += "  TRACK " + std::to_string(t) + " AUDIO\n    INDEX 01 00:00:00\n";
             WriteFile(dir / "big.cue", Bytes(sheet));
             return std::vector<std::string>{"edit", kClean, "--markers-from", dir / "big.cue", "--riff", "-o",
                                             dir / "out.wav"};
         },
         1, "big.cue: line 200: a cue sheet holds at most 99 tracks\n", "too many tracks",
         {},
         [](Dir dir, const ChildRun& run) {
             EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
             EXPECT_FALSE(fs::exists(dir / "out.wav"));
         }},
        {"a cue sheet line libcue cannot read: its line, none of the raw bytes",
         [](Dir dir, std::string&) {
             // The fourth line holds a word that is no cue command and two bytes that aren't
             // printable text. The message has to give the line's number without repeating those
             // bytes to the terminal.
             WriteFile(dir / "bad.cue", Bytes("FILE \"x.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                              "  FOO\xFF\x01 BAR\n"));
             return std::vector<std::string>{"edit", kClean, "--markers-from", dir / "bad.cue", "--riff", "-o",
                                             dir / "out.wav"};
         },
         1, "bad.cue: line 4: not a cue sheet line\n", "\xFF",
         {},
         [](Dir, const ChildRun& run) {
             EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
             // These are the cue parser's own words, which must not appear beside the tool's
             // message.
             EXPECT_EQ(run.err.find("syntax error"), std::string::npos) << run.err;
             EXPECT_EQ(run.err.find("bad character"), std::string::npos) << run.err;
         }},
        {"a cue sheet for another FILE gives its times with --any-file",
         [](Dir dir, std::string&) {
             WriteFile(dir / "rip.cue", Bytes(kOtherRipSheet));
             return std::vector<std::string>{"edit", kClean, "--any-file", "--markers-from", dir / "rip.cue",
                                             "--riff", "-o", dir / "out.wav"};
         },
         0, "", "",
         {},
         [](Dir dir, const ChildRun&) {
             const std::string listed = MarkerLines(dir / "out.wav");
             // INDEX 00:00:40 is 40 / 75 = 0.533 s, which is 20.4 frames of 1152 / 44100 s. The
             // marker is at the start of that frame, 20 * 1152 / 44100 = 0.522449 s, and has
             // number 21 because frame 0 adds no time.
             EXPECT_NE(listed.find("\tcue-in\t21\t0.522449\tZwei\n"), std::string::npos) << listed;
             // Without it the tracks are left out and the way to take them is named.
             const ChildRun plain = RunCli({"edit", kClean, "--markers-from", dir / "rip.cue", "--riff", "-o",
                                            dir / "plain.wav"},
                                           dir / "plain");
             EXPECT_EQ(plain.exitCode, 0);
             EXPECT_NE(plain.err.find("left out track 2: its FILE \"Other Rip.flac\" is not this file"),
                       std::string::npos)
                 << plain.err;
             EXPECT_NE(plain.err.find("--any-file"), std::string::npos) << plain.err;
             EXPECT_EQ(MarkerLines(dir / "plain.wav"), "");
         }},
        {"silences with --min-silence 0.1s on 13,505 frames of 72 ms: every frame decoded once at most",
         [](Dir dir, std::string&) {
             const std::vector<uint8_t> one = ReadBytes(FixturePath("mpeg25-l3-8000-mono-8k.mp3"));
             std::vector<uint8_t> bytes;
             // Copies are added until the file has at least 950 KiB. A frame lasts 576 / 8000 = 72
             // ms, so the minimum of 0.1 s is less than two frames and places to examine come
             // close together. Decoding around each of them anew would add up to far more work
             // than one pass.
             while (bytes.size() < 950u << 10)
                 bytes.insert(bytes.end(), one.begin(), one.end());
             WriteFile(dir / "short-frames.mp3", bytes);
             return std::vector<std::string>{"silences", dir / "short-frames.mp3", "--min-silence", "0.1s"};
         },
         0, "", "",
         {},
         [](Dir, const ChildRun& run) { EXPECT_NE(run.out.find("\n365\t"), std::string::npos) << run.out; }},
        {"RIFF output of a VBR stream: its average byte rate gives players its duration",
         [](Dir dir, std::string& skip) {
             if (std::system("ffprobe -version >/dev/null 2>&1") != 0)
                 skip = "ffprobe is not installed";
             return std::vector<std::string>{"edit", FixturePath("mpeg1-l3-44100-joint-vbr.mp3"), "--riff", "-o",
                                             dir / "vbr.wav"};
         },
         0, "", "",
         {},
         [](Dir dir, const ChildRun&) {
             const double ms = std::atof(Info(dir / "vbr.wav", "duration_ms").c_str());
             const std::string probed =
                 Output("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + (dir / "vbr.wav") + "'");
             ASSERT_GT(ms, 500);
             // ffprobe prints seconds, hence the factor 1000. The tolerance of 30 ms is a little
             // over one frame of 26 ms.
             EXPECT_NEAR(std::atof(probed.c_str()) * 1000, ms, 30) << probed;
         }},
        // split: no file is replaced, nothing empty is a track, nothing is written when planning can see a failure.
        {"a track made by another program while the split runs is kept",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"split", LongSource(dir), "--parts", "20", "--name", "%n", "-d",
                                             dir / "tracks"};
         },
         1, "20.mp3: it was made while the split ran; --force replaces it", "",
         {},
         [](Dir dir, const ChildRun&) {
             // The other program's file has to be unchanged, while tracks finished before the
             // clash stay, as 19.mp3 shows.
             ExpectUntouched(dir / "tracks/20.mp3", {'m', 'i', 'n', 'e'});
             EXPECT_TRUE(fs::exists(dir / "tracks/19.mp3"));
             EXPECT_EQ(FirstNamed(dir / "tracks", "."), "") << "a temporary file was left behind";
         },
         [](Dir dir, ChildSetup& setup) {
             const std::string intruder = dir / "tracks/20.mp3";
             // 01.mp3 shows that planning is over and writing has begun, so a check made up front
             // can't have seen the intruder. With 20 tracks from the long source, number 20 is
             // still far off at that moment.
             setup.whileRunning = WhenExists(dir / "tracks/01.mp3", [intruder] { WriteFile(intruder, {'m', 'i', 'n', 'e'}); });
         }},
        {"--parts beyond the audio frames",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"split", kClean, "--parts", "50", "-d", dir / "tracks"};
         },
         1, "--parts 50: " + kClean + " has only 4", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "tracks")); }},
        {"--every giving more than 10000 tracks",
         [](Dir dir, std::string&) {
             // A thousandth of a second is shorter than any frame here, and the long source has
             // some 41,000 frames, well over the limit. The refusal has to come before the folder
             // is made.
             return std::vector<std::string>{"split", LongSource(dir), "--every", "0.001s", "-d", dir / "tracks"};
         },
         1, "tracks, more than 10000; --force writes them", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "tracks")); }},
        {"--max-length giving more than 10000 tracks, in a dry run too",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"split", LongSource(dir), "--max-length", "0.001s", "--dry-run"};
         },
         1, "tracks, more than 10000; --force writes them"},
        {"a split of frames whose data the source lacks says so and ends with 3",
         [](Dir dir, std::string&) {
             WriteFile(dir / "zeros.wav", RiffWithRecordsIntoZeros(1 << 20, 40000));
             // Two halves of 40041 frames hold about 20020 each. The 41 real frames are all in the
             // first, so both tracks have silent frames, and the message has to count them
             // together instead of giving each track its own.
             return std::vector<std::string>{"split", dir / "zeros.wav", "--parts", "2", "--name", "%n", "-d",
                                             dir / "tracks"};
         },
         3, "40000 of 40041 frames were written silent: their data was not in the source (in 2 tracks)", "",
         {},
         [](Dir dir, const ChildRun& run) {
             EXPECT_TRUE(fs::exists(dir / "tracks/1.mp3"));
             EXPECT_TRUE(fs::exists(dir / "tracks/2.mp3"));
             EXPECT_NE(run.out.find("tracks/2.mp3"), std::string::npos) << "the plan is printed";
         }},
        {"a track name over 255 bytes stops a dry run",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"split", kClean, "--parts", "2", "--name", std::string(300, 'x') + "%n",
                                             "-d", dir / "tracks", "--dry-run"};
         },
         1, "a file name may have 255", "",
         {},
         [](Dir, const ChildRun& run) { EXPECT_EQ(run.out, ""); }},
        {"a track name over 255 bytes: nothing is written",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"split", kClean, "--parts", "2", "--name", "%n" + std::string(300, 'x'),
                                             "-d", dir / "tracks"};
         },
         1, "nothing was written: 2 tracks cannot be written there", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "tracks")); }},
        {"a folder at a track's path: nothing is written, --force or not",
         [](Dir dir, std::string&) {
             // Only the second track's path is blocked. That 1.mp3 isn't there afterwards shows
             // that all targets are looked at before the first is written.
             fs::create_directories(dir / "tracks/2.mp3");
             return std::vector<std::string>{"split", kClean, "--parts", "2", "--name", "%n", "-d", dir / "tracks",
                                             "--force"};
         },
         1, "tracks/2.mp3: Is a directory", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "tracks/1.mp3")); }},
        // join: one sample rate.
        {"join of 44.1 kHz MPEG-1 and 24 kHz MPEG-2 is refused",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"join", kClean, FixturePath("mpeg2-l3-24000-stereo-80k.mp3"), "-o",
                                             dir / "out.mp3"};
         },
         1, "mpeg2-l3-24000-stereo-80k.mp3 is 24000 Hz MPEG-2 and " + kClean + " is 44100 Hz MPEG-1", "",
         {},
         [](Dir dir, const ChildRun& run) {
             EXPECT_NE(run.err.find("--force joins them anyway"), std::string::npos) << run.err;
             EXPECT_FALSE(fs::exists(dir / "out.mp3"));
         }},
        {"join of different sample rates with --force",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"join", kClean, FixturePath("mpeg1-l3-48000-stereo-192k-notag.mp3"),
                                             "-o", dir / "out.mp3", "--force"};
         },
         0, "", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_TRUE(fs::exists(dir / "out.mp3")); }},
        // Chance headers are no stream.
        {"10 MB of random bytes are not an MPEG audio file",
         [](Dir dir, std::string&) {
             // A frame header begins with 11 set bits, which random data shows at about one byte
             // offset in 2048, some 5000 times in 10 MiB. One plausible header therefore can't be
             // enough to call a file a stream.
             WriteFile(dir / "random.mp3", RandomBytes(10u << 20));
             return std::vector<std::string>{"info", dir / "random.mp3"};
         },
         1, "random.mp3 has a bad format: not an MPEG audio file"},
        {"1 GB of zeros (a hole) is not an MPEG audio file",
         [](Dir dir, std::string& skip) {
             const std::string path = dir / "zeros.mp3";
             // One real byte and a hole. Searching it costs time for the whole GiB, so the CPU
             // bound applies, and holding it in memory would break the memory bound.
             WriteFile(path, {0}, 1ull << 30);
             if (!FileSystemMakesHoles(path, 1ull << 30))
                 skip = "the temporary folder's file system makes no holes";
             return std::vector<std::string>{"info", path};
         },
         1, "zeros.mp3 has a bad format: not an MPEG audio file"},
        {"a stream followed by 2 MB of random bytes is read",
         [](Dir dir, std::string&) {
             // The counterpart of the random file: chance headers after a real stream mustn't make
             // the tool reject it or write anything to stderr.
             std::vector<uint8_t> bytes = ReadBytes(kClean);
             const std::vector<uint8_t> noise = RandomBytes(2u << 20);
             bytes.insert(bytes.end(), noise.begin(), noise.end());
             WriteFile(dir / "noisy.mp3", bytes);
             return std::vector<std::string>{"frames", dir / "noisy.mp3"};
         },
         0, ""},
        {"three frames alone are a stream",
         [](Dir dir, std::string&) {
             const std::vector<uint8_t> bytes = ReadBytes(kClean);
             const std::vector<WalkedFrame> frames = Walk(bytes);
             // Cuts the file where the fourth frame starts, position / 8 being its byte offset, so
             // frames 0, 1 and 2 are complete and nothing follows them.
             WriteFile(dir / "three.mp3", std::vector<uint8_t>(bytes.begin(), bytes.begin() + frames[3].position / 8));
             return std::vector<std::string>{"info", dir / "three.mp3"};
         },
         0, "", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_EQ(Info(dir / "three.mp3", "frames"), "3"); }},
        {"a source written over in place during an edit",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"edit", LongSource(dir), "--fade-in", "0-30000", "-o", dir / "out.mp3"};
         },
         1, "long.mp3: the file has changed since it was opened", "written silent",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.mp3")); },
         [](Dir dir, ChildSetup& setup) {
             // The edit is held at the system call that made its temporary
             // file (the source was opened and scanned, no frame of it
             // read for the save) while every byte of the source becomes
             // zero, in place; then it goes on.
             const std::string source = dir / "long.mp3";
             setup.traced = true;
             setup.whileRunning = [&dir, source](pid_t pid) {
                 // As many zeros as the source has bytes, so its length gives no hint of the
                 // change. They are made before the stepping starts, with the source still whole.
                 const std::vector<uint8_t> zeros(fs::file_size(source), 0);
                 StepTracedUntil(
                     pid, [&dir] { return !NoTemporaryLeft(dir); },
                     [&] {
                         // Opening for both reading and writing keeps the file and its length,
                         // where writing alone would empty it first. The temporary stream is
                         // closed at the end of the statement, so the zeros are in place before
                         // the child is let go.
                         std::fstream(source, std::ios::binary | std::ios::in | std::ios::out)
                             .write(reinterpret_cast<const char*>(zeros.data()),
                                    static_cast<std::streamsize>(zeros.size()));
                     });
             };
         }},
        // Messages.
        {"one marker beyond the last frame",
         [](Dir dir, std::string&) {
             // A single marker beyond the end, at frame 49, to check the wording for one.
             WriteFile(dir / "marks.wav", RiffWithMarkers(3, 1));
             return std::vector<std::string>{"info", dir / "marks.wav"};
         },
         0, "1 marker beyond the last frame was dropped", "1 markers"},
        {"a text file: the program and the reason",
         [](Dir dir, std::string&) {
             WriteFile(dir / "notes.mp3", {'h', 'e', 'l', 'l', 'o', '\n'});
             return std::vector<std::string>{"info", dir / "notes.mp3"};
         },
         1, "notes.mp3 has a bad format: not an MPEG audio file: no stream of frames was found in it\n", "",
         {},
         [](Dir, const ChildRun& run) { EXPECT_EQ(run.err.rfind("mirelta-cli: ", 0), 0u) << run.err; }},
        {"a full staging folder is named",
         [](Dir dir, std::string&) {
             fs::create_directory(dir / "stage");
             // Output to stdout is first written to a file in the temporary folder. The long
             // source has some 17 MB, so the limit of 1 MiB set in arrange is reached while that
             // file is written.
             return std::vector<std::string>{"edit", LongSource(dir), "-o", "-"};
         },
         1, "(while writing it first to ", "",
         {},
         [](Dir dir, const ChildRun& run) {
             EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
             EXPECT_NE(run.err.find(dir / "stage/mirelta-cli-"), std::string::npos) << run.err;
             EXPECT_EQ(FirstNamed(dir / "stage", "mirelta-cli-"), "") << "the staging file was left behind";
         },
         [](Dir dir, ChildSetup& setup) {
             setup.tmpdir = dir / "stage";
             // The limit holds for every file of the child, its .out and .err included, but those
             // stay small because no audio reaches stdout when staging fails.
             setup.fileSizeLimit = 1u << 20;
         }},
        {"SIGINT during a save removes the temporary file",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"edit", LongSource(dir), "--fade-in", "0-30000", "-o",
                                             dir / "out.mp3"};
         },
         130, "", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.mp3")); }},
        {"SIGTERM during a save removes the temporary file",
         [](Dir dir, std::string&) {
             return std::vector<std::string>{"edit", LongSource(dir), "--fade-in", "0-30000", "-o",
                                             dir / "out.mp3"};
         },
         143, "", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.mp3")); }},
        {"SIGHUP during a save removes the temporary file",
         [](Dir dir, std::string&) {
             // Joins into a RIFF file, so that removing the temporary file is tried on another
             // kind of save than the two edits before.
             return std::vector<std::string>{"join", LongSource(dir), kClean, "-o", dir / "out.mp3", "--riff"};
         },
         129, "", "",
         {},
         [](Dir dir, const ChildRun&) { EXPECT_FALSE(fs::exists(dir / "out.mp3")); }},
        {"an ID3v2 tag in front of a stream without a header frame: a no-op edit keeps every frame",
         [](Dir dir, std::string& skip) {
             if (!TaggedLameStream(dir))
                 skip = "sox or lame is not installed";
             return std::vector<std::string>{"edit", dir / "tagged.mp3", "-o", dir / "out.mp3"};
         },
         0, "", "",
         {},
         [](Dir dir, const ChildRun&) {
             EXPECT_EQ(ReadBytes(dir / "tagged.mp3"), ReadBytes(dir / "expected.mp3")) << "the source is untouched";
             // The frame count is checked on the source as well as on the result. Otherwise a
             // first frame lost on reading would be absent from both and go unnoticed.
             EXPECT_EQ(Info(dir / "tagged.mp3", "frames"), "193");
             EXPECT_EQ(Info(dir / "out.mp3", "frames"), "193");
             ExpectSameAudio(dir / "tagged.mp3", dir / "out.mp3");
         }},
        {"the same stream in RIFF \"MPEG\" and \"RMP3\" files and in our RIFF \"WAVE\" file: every frame is kept",
         [](Dir dir, std::string& skip) {
             if (!TaggedLameStream(dir))
                 skip = "sox or lame is not installed";
             WriteFile(dir / "wrapped.rmp", RiffMpeg(ReadBytes(dir / "raw.mp3"), "MPEG"));
             WriteFile(dir / "rmp3.rmp", RiffMpeg(ReadBytes(dir / "raw.mp3"), "RMP3"));
             return std::vector<std::string>{"edit", dir / "wrapped.rmp", "-o", dir / "out.mp3"};
         },
         0, "", "",
         {},
         [](Dir dir, const ChildRun&) {
             // The first frame lies at the start of the "data" chunk.
             EXPECT_EQ(Info(dir / "wrapped.rmp", "frames"), "193");
             EXPECT_EQ(Info(dir / "rmp3.rmp", "frames"), "193");
             EXPECT_EQ(Info(dir / "out.mp3", "frames"), "193");
             ExpectSameAudio(dir / "raw.mp3", dir / "out.mp3");
             // A second way through: the plain stream is put into our own RIFF file and taken out
             // again, and the audio is compared with the stream before both steps.
             const ChildRun toWave = RunCli({"edit", dir / "raw.mp3", "--riff", "-o", dir / "out.wav"}, dir / "w");
             const ChildRun back = RunCli({"edit", dir / "out.wav", "-o", dir / "back.mp3"}, dir / "b");
             EXPECT_EQ(toWave.exitCode, 0) << toWave.err;
             EXPECT_EQ(back.exitCode, 0) << back.err;
             EXPECT_EQ(Info(dir / "out.wav", "frames"), "193");
             ExpectSameAudio(dir / "raw.mp3", dir / "back.mp3");
         }},
    };
}

// Runs the table one case after another. prepare comes first because arrange and the hooks may
// need the files it makes; then come the run, the checks shared by all cases and last the case's
// own. Most checks are EXPECTs, so one failing case doesn't hide the later ones.
TEST(CliHostile, EachInputEndsWithItsStatusMessageAndBoundedCost)
{
    const std::vector<HostileCase> cases = Cases();
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for every case and removed with it, so fixed names such as out.wav can't meet
        // leftovers of an earlier case.
        CTempDir dir;
        std::string skip;
        const std::vector<std::string> args = c.prepare(dir, skip);
        if (!skip.empty()) {
            // Printed by hand because GTEST_SKIP would return from the whole test and leave out
            // the remaining cases.
            std::printf("[ SKIPPED  ] %s: %s\n", c.what, skip.c_str());
            continue;
        }
        // A copy, since the table is const and arrange adds settings that depend on this folder.
        ChildSetup setup = c.setup;
        if (c.arrange)
            c.arrange(dir, setup);
        // The expected exit code alone decides: 130 means SIGINT, 143 SIGTERM, 129 SIGHUP. This
        // replaces a whileRunning set by arrange, so a case can't have both.
        for (const int s : signals)
            if (c.exitCode == 128 + s)
                setup.whileRunning = SignalWhenSaving(dir, s);
        // Outside the case's folder, so the run's output files don't appear in what the checks
        // look at. The pid keeps test processes that run side by side apart.
        const ChildRun run = RunCli(args, (fs::temp_directory_path() / ("hostile-" + std::to_string(getpid()))).string(),
                                    setup);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        if (c.errHas.empty() && c.exitCode < 128)
            EXPECT_EQ(run.err, "");
        else
            EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
        if (!c.errLacks.empty()) {
            EXPECT_EQ(run.err.find(c.errLacks), std::string::npos) << run.err;
        }
        EXPECT_LT(run.cpuSeconds, kCpuBoundSeconds);
        EXPECT_LT(run.maxRssKb, kMemoryBoundKb);
        // Holds for every case, whether it succeeded, was refused or was ended by a signal.
        EXPECT_TRUE(NoTemporaryLeft(dir)) << "a temporary file was left behind";
        if (c.check)
            c.check(dir, run);
    }
}

// Eight saves to the same new name without --force, started together: one
// makes the file, every other one fails with "already exists" and leaves
// it as the first one wrote it.
TEST(CliHostile, ParallelSavesToOneNewNameReplaceNothing)
{
    CTempDir dir;
    const std::string out = dir / "out.mp3";
    std::vector<std::thread> runs;
    // Has its full size before the first thread starts, so every thread writes its own element and
    // none of them moves.
    std::vector<ChildRun> results(8);
    for (size_t i = 0; i < results.size(); ++i)
        runs.emplace_back([&, i] {
            // Each run erases a different frame and has its own scratch name, so the eight share
            // nothing but the source and the target. i is captured by value because the loop goes
            // on while the threads run.
            results[i] = RunCli({"edit", kClean, "--erase", std::to_string(i) + "-" + std::to_string(i), "-o", out},
                                dir.Path() + "/../hostile-par-" + std::to_string(getpid()) + "-" + std::to_string(i));
        });
    // All results are complete only after every join. The loop below reads them without a lock.
    for (std::thread& t : runs)
        t.join();
    int made = 0;
    for (const ChildRun& r : results) {
        if (r.exitCode == 0) {
            ++made;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(out + " already exists; --force replaces it"), std::string::npos) << r.err;
    }
    // None would mean that the runs blocked one another, and more than one that a later save
    // replaced an earlier one.
    EXPECT_EQ(made, 1);
    const std::string frames = Info(out, "frames");
    // Which run wins is left open, and the count depends on the frame it erased: the read-only
    // case above erases frame 0 and still ends with 41.
    EXPECT_TRUE(frames == "40" || frames == "41") << frames;
    EXPECT_TRUE(NoTemporaryLeft(dir));
}

} // namespace
