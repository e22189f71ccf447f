// Files that saving writes under a temporary name until they are complete.
// When the process is ended by SIGINT, SIGTERM or SIGHUP they are removed,
// so that no half-written file stays behind, and the process then ends by
// the same signal (a shell shows the exit status 130, 143 or 129). Both
// programs install the handlers at start; the registry itself works
// without them.
#pragma once

#include <sys/types.h>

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

    // A new file beside `path` (a hidden name made from its name, cut to
    // stay within the 255 bytes a name may have), as Make does.
    static std::string MakeBeside(const std::string& path, int& error);
    // Why `path` may not be replaced by a saved file, or "" when it may:
    // only a regular file or a symbolic link (the rename replaces the link,
    // not what it points to) is; a missing path may be made.
    static std::string UnreplaceableTarget(const std::string& path);
    // The permissions the file at `path` has, or would get when created.
    static mode_t TargetMode(const std::string& path);
    // Flushes the file's data to the disk.
    static bool Sync(const std::string& path);
    // Moves a finished file to its name. Without `replace` the step itself
    // fails when the target exists by then (errno EEXIST).
    static bool MoveIntoPlace(const std::string& temporary, const std::string& path, bool replace);
    // `bytes` as the whole file at `path`, written beside it and moved into
    // place as above, with the target's permissions; false with the reason
    // ("already exists" without `replace` when the target is there).
    static bool WriteWhole(const std::string& path, const std::string& bytes, bool replace, std::string& error);

    static constexpr int kSlots = 16;
    static constexpr size_t kPathBytes = 4096;   // PATH_MAX with its zero
};

// Whether two paths name one file: the same file when both exist (through
// links too), else the same place once made absolute and tidied.
bool NamesSameFile(const std::string& a, const std::string& b);
