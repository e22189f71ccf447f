#include "ScanFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "FrameHeader.h"
#include "Progress.h"

namespace {

// Frames between two looks at the clock: the progress check stays off the
// per-frame path, yet still runs many times a second.
constexpr uint32_t kProgressStride = 256;

class CScanStream final : public CMpegStream {
public:
    explicit CScanStream(CProgress& progress) : m_progress(progress) {}

    // The table the frames went into, or null when no frame was reported.
    // After a scan without frames the stream has already freed its table,
    // so the pointer handed to OnFrame is the only one to trust.
    CFrameTable* ReportedTable() const { return m_table; }

protected:
    void OnFrame(CFrameTable* table, uint32_t, uint16_t, uint64_t position, uint32_t, uint16_t, uint16_t,
                 uint16_t, uint32_t) override
    {
        if (!m_table)
            m_table = table;
        if (++m_frames % kProgressStride == 0) {
            // Frames read from a RIFF frame index leave the parser's position
            // at 0; the frame's own position is as good a measure there.
            m_progress.Update(std::max(GetScanPosition(), position), GetFileSizeBits());
        }
    }

    void OnScanEnd() override { m_progress.Finish(); }

private:
    CProgress& m_progress;
    CFrameTable* m_table = nullptr;
    uint32_t m_frames = 0;
};

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The engine only says whether a file opened; ask the system first so that
// a missing or unreadable file is reported as such, not as a bad format.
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

ScanResult ScanFile(const std::string& path, ScannedFile& out, std::string& error)
{
    out = ScannedFile{};
    if (!CheckReadable(path, error))
        return ScanResult::CannotOpen;

    std::vector<uint8_t> marks(kMarkBufferBytes);
    uint32_t markLength = 0;
    CProgress progress("scanning " + BaseName(path));
    CScanStream stream(progress);
    if (!stream.Open(path, marks.data(), markLength))
        return ScanResult::BadFormat;
    stream.Scan();
    progress.Finish();

    FrameTablePtr table(stream.ReportedTable());
    if (!table || table->Count() == 0 || table->GetLayerCode() != LAYER_III)
        return ScanResult::BadFormat;
    out.table = std::move(table);
    out.form = stream.GetForm();
    out.markLength = std::min(markLength, kMarkBufferBytes);
    return ScanResult::Ok;
}
