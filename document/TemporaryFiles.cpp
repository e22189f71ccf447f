#include "TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fixed storage: the signal handler may only read memory that is never
// freed or moved, and may call only async-signal-safe functions.
struct Slot {
    std::atomic<bool> taken{false};   // claimed by Add, freed by Remove
    std::atomic<bool> ready{false};   // `path` holds a complete name
    char path[CTemporaryFiles::kPathBytes];
};
Slot g_slots[CTemporaryFiles::kSlots];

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
    const int fd = mkostemp(pattern.data(), O_CLOEXEC);
    error = errno;
    if (fd >= 0)
        Add(pattern);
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
    if (path.size() >= kPathBytes)
        return;
    for (Slot& slot : g_slots) {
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
            slot.ready.store(false, std::memory_order_release);
            slot.taken.store(false);
            return;
        }
    }
}
