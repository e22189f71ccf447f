/*
 * Writes files under a hidden temporary name in the target's folder and gives them their final
 * name in one step, so the target is never seen half-written. Make creates the file and enters its
 * name in a fixed table of slots, MoveIntoPlace takes it to its target, and Remove frees the slot
 * afterwards. WriteWhole runs that whole sequence for bytes held in memory. The signal handler
 * reads the same table and unlinks each name still in it, so a name has to stay registered until
 * it has been renamed or unlinked.
 */
#include "TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Fixed storage: the signal handler may only read memory that is never
// freed or moved, and may call only async-signal-safe functions.
struct Slot {
    // Two flags, since a slot is claimed before its path is filled in: the handler looks only at
    // `ready`, which is set after the copy is complete.
    std::atomic<bool> taken{false};   // claimed by Add, freed by Remove
    std::atomic<bool> ready{false};   // `path` holds a complete name
    char path[CTemporaryFiles::kPathBytes];
};
Slot g_slots[CTemporaryFiles::kSlots];

// The signal is blocked while its own handler runs, so the raise stays pending and ends the
// process when the handler returns.
void RemoveAndEnd(int signal)
{
    for (Slot& slot : g_slots)
        if (slot.ready.load(std::memory_order_acquire))
            ::unlink(slot.path);
    // SA_RESETHAND has restored the default action: the process ends by the
    // signal, as its parent expects.
    ::raise(signal);
}

} // namespace

void CTemporaryFiles::InstallSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = RemoveAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    // With all three in the mask, a second one arriving cannot interrupt the loop over the slots.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&action.sa_mask, signal);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

std::string CTemporaryFiles::Make(std::string pattern, int& error)
{
    // A signal between making the file and registering it would leave it.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&ending, signal);
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    // mkostemp replaces the XXXXXX inside `pattern`, which from here on is the file's real name.
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    // Taken at once, before a later call can change errno; it means something only when "" is
    // returned.
    error = errno;
    if (fd >= 0)
        Add(pattern);
    // A signal held back until now is delivered here, when the table already knows the file.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (fd < 0)
        return "";
    // A umask such as 0277 leaves the file unwritable even to its maker,
    // who opens it again for writing.
    fchmod(fd, S_IRUSR | S_IWUSR);
    close(fd);
    return pattern;
}

void CTemporaryFiles::Add(const std::string& path)
{
    // The terminating zero needs a byte too, so 4095 bytes is the longest path that fits.
    if (path.size() >= kPathBytes)
        return;
    for (Slot& slot : g_slots) {
        // Set anew for each slot, because a failed exchange writes true into it. The exchange
        // keeps two saves running at once from claiming the same slot.
        bool expected = false;
        if (!slot.taken.compare_exchange_strong(expected, true))
            continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.ready.store(true, std::memory_order_release);
        return;
    }
}

void CTemporaryFiles::Remove(const std::string& path)
{
    for (Slot& slot : g_slots) {
        if (slot.ready.load(std::memory_order_acquire) && path == slot.path) {
            // `ready` falls before `taken`: in the other order a new Add could be copying its path
            // while the handler still took the slot for complete.
            slot.ready.store(false, std::memory_order_release);
            slot.taken.store(false);
            return;
        }
    }
}

std::string CTemporaryFiles::MakeBeside(const std::string& path, int& error)
{
    constexpr size_t kNameMax = 255;
    constexpr size_t kAdded = 8;   // "." in front, ".XXXXXX" behind
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // "out/song.mp3" gives "out/.song.mp3.XXXXXX". A 255-byte name is cut to 247, and 1 + 247 + 7
    // is 255 again. Staying in the same folder lets the later rename work within one file system.
    return Make(folder + "." + base.substr(0, kNameMax - kAdded) + ".XXXXXX", error);
}

std::string CTemporaryFiles::UnreplaceableTarget(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        return "";
    return S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file; only regular files are replaced";
}

mode_t CTemporaryFiles::TargetMode(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return st.st_mode & 07777;
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool CTemporaryFiles::Sync(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// File systems without RENAME_NOREPLACE get a hard link, and those without
// hard links a last look before the rename.
bool CTemporaryFiles::MoveIntoPlace(const std::string& temporary, const std::string& path, bool replace)
{
    if (replace)
        return std::rename(temporary.c_str(), path.c_str()) == 0;
    if (::syscall(SYS_renameat2, AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These errors say that the flag is not supported here. Others, such as EEXIST, are final and
    // stay in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // link also fails with EEXIST when the target is there, so an existing file is still never
    // replaced.
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EXDEV)
        return false;
    struct stat st {};
    // lstat does not follow links, so a link that points nowhere counts as existing too.
    if (::lstat(path.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    // write may take only part of the bytes; `done` carries on from there, and a call interrupted
    // by a signal is repeated.
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool CTemporaryFiles::WriteWhole(const std::string& path, const std::string& bytes, bool replace, std::string& error)
{
    error = UnreplaceableTarget(path);
    if (!error.empty())
        return false;
    int made = 0;
    // Read before the move, while the old file can still tell its permissions.
    const mode_t mode = TargetMode(path);
    const std::string temporary = MakeBeside(path, made);
    if (temporary.empty()) {
        error = std::strerror(made);
        return false;
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CLOEXEC);
    // The chain stops at its first failure, so errno belongs to that step. The data is flushed
    // before the move, so that the final name does not come to stand for unwritten contents.
    bool ok = fd >= 0 && WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    int reason = errno;
    if (fd >= 0)
        ok = ::close(fd) == 0 && ok;
    if (ok && !MoveIntoPlace(temporary, path, replace)) {
        ok = false;
        reason = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        error = reason == EEXIST ? "already exists" : std::strerror(reason ? reason : EIO);
    }
    // Comes after the move or the unlink; a signal before it at worst unlinks a name that is
    // already gone.
    Remove(temporary);
    return ok;
}

bool NamesSameFile(const std::string& a, const std::string& b)
{
    struct stat first {}, second {};
    // Device and inode together identify a file, so two hard links to it count as the same.
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    std::error_code ec;
    const std::filesystem::path x = std::filesystem::weakly_canonical(a, ec);
    // Skipped after a first error, which the second call would otherwise clear.
    const std::filesystem::path y = ec ? std::filesystem::path() : std::filesystem::weakly_canonical(b, ec);
    return !ec && x == y;
}
