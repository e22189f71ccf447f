#include "LoadDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "FrameHeader.h"
#include "Strings.h"

namespace {

// The document only says whether a file opened; ask the system first so
// that a missing or unreadable file is reported as such, not as a bad
// format.
bool CheckReadable(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    const int statResult = ::fstat(fd, &info);
    const int statErrno = errno;
    ::close(fd);
    if (statResult != 0) {
        error = path + ": " + std::strerror(statErrno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = path + ": " + std::strerror(EISDIR);
        return false;
    }
    return true;
}

} // namespace

LoadResult LoadDocument(CMireltaDoc& doc, CConsoleServices& services, const std::string& path, std::string& error)
{
    if (!CheckReadable(path, error))
        return LoadResult::CannotOpen;
    // A file the system can read but the document cannot open (a RIFF form
    // it does not take) has a bad format too; the document would say
    // "can't open", so its words are held back here.
    CHeldMessages held(services);
    if (!doc.OnOpenDocument(path))
        return LoadResult::BadFormat;
    doc.Scan();
    // The document keeps frames of any layer it can frame; the writer, and
    // so every command here, handles Layer III only.
    if (!doc.HasFrames() || doc.GetLayer() != LAYER_III)
        return LoadResult::BadFormat;
    return LoadResult::Ok;
}

int ReportLoadFailure(LoadResult result, const std::string& path, const std::string& error)
{
    if (result == LoadResult::BadFormat)
        std::fprintf(stderr, "%s\n", FormatString(EnglishString(IDS_BAD_FORMAT), path).c_str());
    else
        std::fprintf(stderr, "%s: %s\n", kProgramName, error.c_str());
    return kExitFailure;
}
