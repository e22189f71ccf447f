#include "LoadDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "FrameHeader.h"

namespace {

const char* KindOfFile(mode_t mode)
{
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a regular file";
}

// The document only says whether a file opened; ask the system first so
// that a missing or unreadable file is reported as such, not as a bad
// format. Only regular files (or links to them) are read: a device or a
// FIFO never ends or blocks, so it is refused before anything is read.
bool CheckReadable(const std::string& path, std::string& error)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = path + ": " + std::strerror(EISDIR);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": " + KindOfFile(info.st_mode) + ", not a regular file";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    return true;
}

void Warn(const std::string& path, const std::string& what)
{
    std::fprintf(stderr, "%s: warning: %s: %s\n", kProgramName, path.c_str(), what.c_str());
}

// What the load found wrong with a file it could still read.
void WarnAboutLoad(const CMireltaDoc& doc, const std::string& path)
{
    if (doc.GetIndexFaults() > 0)
        Warn(path, "the frame index is damaged: " + std::to_string(doc.GetIndexFaults()) +
                       " of its records name no frame of the file; frames they name that the file lacks are "
                       "written silent");
    if (doc.MarksCut())
        Warn(path, "it holds more than " + Counted(kMaxMarkers, "marker") + "; only the first " +
                       std::to_string(kMaxMarkers) + " were read");
    if (const uint32_t n = doc.GetChaptersOverLimit(); n > 0)
        Warn(path, std::to_string(n) + " of its chapters " + (n == 1 ? "was" : "were") +
                       " left out: a file holds at most " + Counted(kMaxMarkers, "marker"));
    if (doc.GetDroppedMarkers() > 0)
        Warn(path, Counted(doc.GetDroppedMarkers(), "marker") + " beyond the last frame " +
                       (doc.GetDroppedMarkers() == 1 ? "was" : "were") + " dropped");
    if (const uint32_t n = doc.GetChaptersLeftOut(); n > 0)
        Warn(path, std::to_string(n) + (n == 1 ? " chapter was" : " chapters were") +
                       " left out: it cannot be read (encrypted or damaged) or begins after the audio");
}

// Why a file that was read has no frames the commands can use.
std::string BadFormatReason(const CMireltaDoc& doc)
{
    if (doc.HasFrames() || doc.GetLayer2Frames() > 0)
        return "its frames are MPEG audio Layer " + std::string(doc.GetLayer() == LAYER_I ? "I" : "II") +
               "; only Layer III is read";
    if (doc.GetIndexFaults() > 0)
        return "its frame index is damaged: " + std::to_string(doc.GetIndexFaults()) +
               " of its records name no frame of the file";
    if (doc.GetForm() == StreamForm::RiffWave)
        return "a RIFF WAVE file without an index of MPEG audio Layer III frames";
    // Either no frame header at all, or a few among other bytes.
    return "not an MPEG audio file: no stream of frames was found in it";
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
    if (!doc.OnOpenDocument(path)) {
        error = BadFormatReason(doc);
        return LoadResult::BadFormat;
    }
    doc.Scan();
    if (doc.ScanCutShort()) {
        error = path + ": the file ended before its size while it was read (it has changed or cannot be read)";
        return LoadResult::CannotOpen;
    }
    // The document keeps frames of any layer it can frame; the writer, and
    // so every command here, handles Layer III only. What is wrong with a
    // file that is refused is its reason, not a warning beside it.
    if (!doc.HasFrames() || doc.GetLayer() != LAYER_III) {
        error = BadFormatReason(doc);
        return LoadResult::BadFormat;
    }
    WarnAboutLoad(doc, path);
    return LoadResult::Ok;
}

int ReportLoadFailure(LoadResult result, const std::string& path, const std::string& error)
{
    if (result == LoadResult::BadFormat)
        std::fprintf(stderr, "%s: %s has a bad format: %s\n", kProgramName, path.c_str(), error.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", kProgramName, error.c_str());
    return kExitFailure;
}
