#include "Writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FrameRewrite.h"
#include "MpegParser.h"
#include "MpegStream.h"
#include "Repacker.h"
#include "RiffFile.h"
#include "RunFrames.h"

namespace {

constexpr FourCC kWave = MakeFourCC("WAVE");

// The MPEG wave format block of a written RIFF file.
std::vector<uint8_t> FormatBlock(const WriteJob& job)
{
    std::vector<uint8_t> f(kMpegFormatBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) { f[at] = static_cast<uint8_t>(v); f[at + 1] = static_cast<uint8_t>(v >> 8); };
    auto put32 = [&](size_t at, uint32_t v) { put16(at, v & 0xFFFF); put16(at + 2, v >> 16); };
    put16(0, kWaveFormatMpeg);
    put16(2, job.channels);
    put32(4, job.sampleRate);
    put16(12, 1);                 // block align
    put16(16, 22);                // bytes after the basic format
    put16(18, kHeadLayer3);
    put16(24, job.channels == 1 ? 8 : 1);  // single channel, else stereo
    put16(30, job.versionCode == VERSION_MPEG1 ? kHeadFlagMpeg1 : 0);
    return f;
}

class COutput {
public:
    virtual ~COutput() = default;
    virtual bool Frame(const RepackedFrame& frame, double& runningTime) = 0;
    virtual bool Finish() = 0;
};

class CRawOutput : public COutput {
public:
    explicit CRawOutput(std::unique_ptr<CDiskFile> file) : m_file(std::move(file)) {}
    bool Frame(const RepackedFrame& f, double&) override { return m_file->Write(f.bytes, f.length); }
    bool Finish() override { return m_file->Flush(); }

private:
    std::unique_ptr<CDiskFile> m_file;
};

// "fmt ", "syn1" (filled in at the end, when every frame's place is known),
// "mark" and "data".
class CRiffOutput : public COutput {
public:
    bool Open(const std::string& path, const WriteJob& job)
    {
        const auto format = FormatBlock(job);
        const std::vector<uint8_t> zeros(static_cast<size_t>(job.frameCount) * kSyn1RecordBytes);
        std::vector<uint8_t> marks(job.markers.size() * kMarkerRecordBytes);
        for (size_t i = 0; i < job.markers.size(); ++i)
            EncodeMarkerRecord(job.markers[i], marks.data() + i * kMarkerRecordBytes);
        bool ok = m_riff.CreateForm(path, kWave) && m_riff.BeginChunk(MakeFourCC("fmt ")) &&
                  m_riff.Write(format.data(), kMpegFormatBytes) && m_riff.EndChunk() &&
                  m_riff.BeginChunk(MakeFourCC("syn1"));
        m_recordsAt = m_riff.WritePosition();
        ok = ok && m_riff.Write(zeros.data(), static_cast<uint32_t>(zeros.size())) && m_riff.EndChunk();
        if (!marks.empty())
            ok = ok && m_riff.BeginChunk(MakeFourCC("mark")) &&
                 m_riff.Write(marks.data(), static_cast<uint32_t>(marks.size())) && m_riff.EndChunk();
        ok = ok && m_riff.BeginData();
        m_dataAt = m_riff.WritePosition();
        return ok;
    }
    bool Frame(const RepackedFrame& f, double& runningTime) override
    {
        const double duration = FrameDurationMs(f.header);
        runningTime += duration;
        FrameInfo r;
        r.position = (m_riff.WritePosition()) * 8;
        r.level = f.level;
        r.sampleRate = SampleRateHz(f.header);
        r.mode = f.header.mode;
        r.bitrate = static_cast<uint16_t>(BitrateKbps(f.header));
        r.durationMs = static_cast<uint16_t>(duration);
        r.timeMs = static_cast<uint32_t>(runningTime);
        uint8_t record[kSyn1RecordBytes];
        EncodeSyn1Record(r, record);
        m_records.insert(m_records.end(), record, record + kSyn1RecordBytes);
        return m_riff.WriteData(f.bytes, f.length);
    }
    bool Finish() override
    {
        return m_riff.WriteAt(m_recordsAt, m_records.data(), static_cast<uint32_t>(m_records.size())) &&
               m_riff.Close();
    }

private:
    CRiffFile m_riff;
    uint64_t m_recordsAt = 0;
    uint64_t m_dataAt = 0;
    std::vector<uint8_t> m_records;
};

std::string Reason(int error)
{
    return std::strerror(error);
}

// Writes every run's frames through the repacker into `out`.
bool WriteFrames(const WriteJob& job, COutput& out, WriteReport& report)
{
    MpegParser* p = CreateParser(kDefaultInputRing);
    if (!p) {
        report.error = Reason(ENOMEM);
        return false;
    }
    SetRepacking(p, true);
    double runningTime = 0;
    bool sinkOk = true;
    CRepacker repacker([&](const RepackedFrame& f) {
        sinkOk = out.Frame(f, runningTime);
        return sinkOk;
    });
    std::vector<uint8_t> frame(kScratchBytes), data(kReservoirBytes);
    uint32_t index = 0;
    std::string path;
    uint64_t from = 0, to = 0, readStart = 0;
    bool ok = true;
    while (ok && job.source->GetNextRun(path, from, to, readStart)) {
        const FrameRun* run = job.source->CurrentRun();
        std::shared_ptr<const CSourceFile> source = run ? run->table->GetSource() : nullptr;
        if (!source)
            source = CSourceFile::Open(path);
        if (!run || !source) {
            report.error = path + ": " + Reason(ENOENT);
            ok = false;
            break;
        }
        CSourceReader reader(source);
        Reseek(p, &reader, PreRollStart(*run->table, run->firstSource));
        SetRunBounds(p, from, to);
        uint32_t k = 0;
        uint64_t expected = from;
        while (k < run->count) {
            if (ParseRunFrame(p, reader, expected) != RunStep::Frame)
                break;
            RepackInput in;
            MakeRepackInput(p, frame.data(), data.data(), job.source->GetFrameLevel(index, nullptr), index, in);
            if (!repacker.AddFrame(in)) {
                ok = false;
                break;
            }
            ++index;
            if (++k < run->count)
                expected = run->table->GetPosition(run->firstSource + k);
        }
        if (ok && k < run->count) {
            report.error = path + ": the source file has changed or cannot be read";
            ok = false;
        }
    }
    FreeParser(p);
    ok = ok && repacker.Finish() && sinkOk;
    if (!ok && report.error.empty())
        report.error = Reason(errno ? errno : EIO);
    report.frames = index;
    report.stepped = repacker.SteppedFrames();
    report.silenced = repacker.SilencedFrames();
    return ok;
}

// A temporary file beside the target, with the permissions the target has
// (or would get when created).
std::string MakeTemporary(const std::string& path, int& error)
{
    std::string name = path + ".XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = errno;
        return "";
    }
    struct stat st;
    mode_t mode;
    if (stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
    close(fd);
    return name;
}

bool SyncFile(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

} // namespace

WriteReport WriteMpegFile(const WriteJob& job, const std::string& path, OutputKind kind)
{
    WriteReport report;
    int error = 0;
    const std::string temporary = MakeTemporary(path, error);
    if (temporary.empty()) {
        report.error = Reason(error);
        return report;
    }
    std::unique_ptr<COutput> out;
    if (kind == OutputKind::RiffBitstream) {
        auto riff = std::make_unique<CRiffOutput>();
        if (riff->Open(temporary, job))
            out = std::move(riff);
    } else if (auto file = CDiskFile::Create(temporary)) {
        out = std::make_unique<CRawOutput>(std::move(file));
    }
    errno = 0;
    bool ok = out && WriteFrames(job, *out, report);
    if (out) {
        errno = 0;
        const bool finished = out->Finish();
        if (ok && !finished)
            report.error = Reason(errno ? errno : EIO);
        ok = ok && finished;
        out.reset();
    } else {
        report.error = Reason(errno ? errno : EIO);
    }
    if (ok && (!SyncFile(temporary) || std::rename(temporary.c_str(), path.c_str()) != 0)) {
        report.error = Reason(errno);
        ok = false;
    }
    if (!ok)
        std::remove(temporary.c_str());
    report.ok = ok;
    return report;
}
