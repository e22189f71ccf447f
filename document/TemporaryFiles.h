// Files that saving writes under a temporary name until they are complete.
// When the process is ended by SIGINT, SIGTERM or SIGHUP they are removed,
// so that no half-written file stays behind, and the process then ends by
// the same signal (a shell shows the exit status 130, 143 or 129). Both
// programs install the handlers at start; the registry itself works
// without them.
#pragma once

#include <string>

class CTemporaryFiles {
public:
    // Sets the handlers for SIGINT, SIGTERM and SIGHUP.
    static void InstallSignalHandlers();
    // Makes a new empty file, mode 0600, from `pattern` (a path ending in
    // "XXXXXX") and registers it; no signal can end the process in
    // between. Its name, or "" with the reason in `error`.
    static std::string Make(std::string pattern, int& error);
    // A path being written; at most kSlots at once (one per save running),
    // a path beyond that or longer than the slot is not registered.
    static void Add(const std::string& path);
    // The path was renamed or removed.
    static void Remove(const std::string& path);

    static constexpr int kSlots = 16;
    static constexpr size_t kPathBytes = 4096;   // PATH_MAX with its zero
};
