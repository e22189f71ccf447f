#include "Writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <optional>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ByteOrder.h"
#include "FrameRewrite.h"
#include "MpegParser.h"
#include "MpegStream.h"
#include "Repacker.h"
#include "RiffFile.h"
#include "RunFrames.h"
#include "StretchCopy.h"
#include "TemporaryFiles.h"

namespace {

constexpr FourCC kWave = MakeFourCC("WAVE");
// The words the window translates (its string table has them).
constexpr const char* kChangedWhileRead = "the file has changed since it was opened";
constexpr uint32_t kAvgBytesPerSecAt = 8;   // in the format block

// The MPEG wave format block of a written RIFF file.
std::vector<uint8_t> FormatBlock(const WriteJob& job)
{
    std::vector<uint8_t> f(kMpegFormatBytes, 0);
    auto put16 = [&](size_t at, uint32_t v) { PutLe(f.data() + at, v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { PutLe32(f.data() + at, v); };
    put16(0, kWaveFormatMpeg);
    put16(2, job.channels);
    put32(4, job.sampleRate);
    put16(12, 1);                 // block align
    put16(16, 22);                // bytes after the basic format
    put16(18, kHeadLayer3);
    // Fields no reader of ours needs, filled in for other programs: the
    // average byte rate (the first frame's for now; CRiffOutput puts the
    // whole stream's there at the end), the first frame's rate as the head
    // bit rate (a varying stream has none) and its mode as a flag (stereo,
    // joint stereo, dual channel, single channel).
    constexpr uint16_t kHeadModeFlags[4] = {1, 2, 4, 8};
    put32(kAvgBytesPerSecAt, job.bitrateKbps * 1000u / 8u);
    put32(20, job.headerFrame.variableBitrate ? 0 : job.bitrateKbps * 1000u);
    put16(24, kHeadModeFlags[job.mode & 3]);
    put16(30, job.versionCode == VERSION_MPEG1 ? kHeadFlagMpeg1 : 0);
    return f;
}

// Frames of the document are recorded (RIFF output indexes them); other
// bytes (a fresh header frame, tags) are not.
class COutput {
public:
    virtual ~COutput() = default;
    virtual bool Frame(const uint8_t* bytes, uint32_t length, const FrameHeader& header, uint16_t level,
                       double& runningTime) = 0;
    // The frames `frames`, back to back in `bytes`.
    virtual bool Frames(const uint8_t* bytes, uint64_t length, const std::vector<VerbatimFrame>& frames,
                        double& runningTime) = 0;
    virtual bool Extra(const uint8_t* bytes, uint32_t length) = 0;
    virtual uint64_t Position() = 0;
    virtual bool WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes) = 0;
    // Puts `bytes` in front of what stands at `offset`, moving the rest.
    virtual bool InsertAt(uint64_t offset, const std::vector<uint8_t>& bytes) = 0;
    virtual bool Finish() = 0;
};

bool WriteBytes(CDiskFile& file, const std::vector<uint8_t>& bytes)
{
    return bytes.empty() || file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// The frames back to back; the tags of the document's file around them.
class CRawOutput : public COutput {
public:
    CRawOutput(std::unique_ptr<CDiskFile> file, const TagSet* tags) : m_file(std::move(file)), m_tags(tags) {}
    bool Start() { return !m_tags || WriteBytes(*m_file, m_tags->id3v2); }
    bool Frame(const uint8_t* bytes, uint32_t length, const FrameHeader&, uint16_t, double&) override
    {
        return m_file->Write(bytes, length);
    }
    bool Frames(const uint8_t* bytes, uint64_t length, const std::vector<VerbatimFrame>&, double&) override
    {
        return m_file->Write(bytes, static_cast<uint32_t>(length));
    }
    bool Extra(const uint8_t* bytes, uint32_t length) override { return m_file->Write(bytes, length); }
    uint64_t Position() override { return m_file->Tell(); }
    bool WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes) override
    {
        const uint64_t back = m_file->Tell();
        return m_file->Seek(offset) && WriteBytes(*m_file, bytes) && m_file->Seek(back);
    }
    // Moves everything from `offset` on, last block first, then fills the gap.
    bool InsertAt(uint64_t offset, const std::vector<uint8_t>& bytes) override
    {
        constexpr uint64_t kBlockBytes = 1u << 20;
        const uint64_t end = m_file->Tell();
        std::vector<uint8_t> block(kBlockBytes);
        for (uint64_t to = end; to > offset;) {
            const uint64_t from = to - offset > kBlockBytes ? to - kBlockBytes : offset;
            const auto n = static_cast<uint32_t>(to - from);
            if (!m_file->Seek(from) || m_file->Read(block.data(), n) != static_cast<long>(n) ||
                !m_file->Seek(from + bytes.size()) || !m_file->Write(block.data(), n))
                return false;
            to = from;
        }
        return m_file->Seek(offset) && WriteBytes(*m_file, bytes) && m_file->Seek(end + bytes.size());
    }
    bool Finish() override
    {
        return (!m_tags || (WriteBytes(*m_file, m_tags->ape) && WriteBytes(*m_file, m_tags->id3v1))) &&
               m_file->Flush();
    }

private:
    std::unique_ptr<CDiskFile> m_file;
    const TagSet* m_tags;
};

// "fmt ", "syn1" (filled in at the end, when every frame's place is known),
// "mark", "data", and the ID3v2 tag of the document's file in an "id3 "
// chunk behind the data.
class CRiffOutput : public COutput {
public:
    bool Open(const std::string& path, const WriteJob& job)
    {
        m_tags = job.tags;
        const auto format = FormatBlock(job);
        const uint64_t recordBytes = uint64_t{job.frameCount} * kSyn1RecordBytes;
        m_records.reserve(static_cast<size_t>(recordBytes));
        std::vector<uint8_t> marks(job.markers.size() * kMarkerRecordBytes);
        for (size_t i = 0; i < job.markers.size(); ++i)
            EncodeMarkerRecord(job.markers[i], marks.data() + i * kMarkerRecordBytes);
        bool ok = m_riff.CreateForm(path, kWave) && m_riff.BeginChunk(MakeFourCC("fmt "));
        m_formatAt = m_riff.WritePosition();
        ok = ok && m_riff.Write(format.data(), kMpegFormatBytes) && m_riff.EndChunk() &&
             m_riff.BeginChunk(MakeFourCC("syn1"));
        m_recordsAt = m_riff.WritePosition();
        // The records' place, zeros for now; a long file has tens of
        // megabytes of them.
        const std::vector<uint8_t> zeros(64 * 1024);
        for (uint64_t left = recordBytes; ok && left > 0; left -= std::min<uint64_t>(left, zeros.size()))
            ok = m_riff.Write(zeros.data(), static_cast<uint32_t>(std::min<uint64_t>(left, zeros.size())));
        ok = ok && m_riff.EndChunk();
        if (!marks.empty())
            ok = ok && m_riff.BeginChunk(MakeFourCC("mark")) &&
                 m_riff.Write(marks.data(), static_cast<uint32_t>(marks.size())) && m_riff.EndChunk();
        ok = ok && m_riff.BeginData();
        m_dataAt = m_riff.WritePosition();
        return ok;
    }
    bool Frame(const uint8_t* bytes, uint32_t length, const FrameHeader& header, uint16_t level,
               double& runningTime) override
    {
        AddRecord(m_riff.WritePosition(), header, level, runningTime);
        return m_riff.WriteData(bytes, length);
    }
    bool Frames(const uint8_t* bytes, uint64_t length, const std::vector<VerbatimFrame>& frames,
                double& runningTime) override
    {
        uint64_t at = m_riff.WritePosition();
        for (const VerbatimFrame& f : frames) {
            AddRecord(at, f.header, f.level, runningTime);
            at += f.length;
        }
        return m_riff.WriteData(bytes, static_cast<uint32_t>(length));
    }
    bool Extra(const uint8_t* bytes, uint32_t length) override { return m_riff.WriteData(bytes, length); }
    uint64_t Position() override { return m_riff.WritePosition(); }
    // The index of a RIFF file places its frames: no header frame is added.
    bool InsertAt(uint64_t, const std::vector<uint8_t>&) override { return false; }
    bool WriteAt(uint64_t offset, const std::vector<uint8_t>& bytes) override
    {
        return m_riff.WriteAt(offset, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    bool Finish() override
    {
        bool ok = m_riff.WriteAt(m_recordsAt, m_records.data(), static_cast<uint32_t>(m_records.size())) &&
                  WriteAverageByteRate();
        if (m_tags && !m_tags->id3v2.empty())
            ok = ok && m_riff.EndData() && m_riff.BeginChunk(MakeFourCC("id3 ")) &&
                 m_riff.Write(m_tags->id3v2.data(), static_cast<uint32_t>(m_tags->id3v2.size())) &&
                 m_riff.EndChunk();
        return m_riff.Close() && ok;
    }

private:
    // The index record of a frame written at byte `at` of the file.
    void AddRecord(uint64_t at, const FrameHeader& header, uint16_t level, double& runningTime)
    {
        const double duration = FrameDurationMs(header);
        runningTime += duration;
        FrameInfo r;
        r.position = at * 8;
        r.level = level;
        r.sampleRate = SampleRateHz(header);
        r.mode = header.mode;
        r.bitrate = static_cast<uint16_t>(BitrateKbps(header));
        r.durationMs = static_cast<uint16_t>(duration);
        r.timeMs = static_cast<uint32_t>(runningTime);
        uint8_t record[kSyn1RecordBytes];
        EncodeSyn1Record(r, record);
        m_records.insert(m_records.end(), record, record + kSyn1RecordBytes);
        m_durationMs = runningTime;
    }

    // Players that find no frame index take a "WAVE" file's duration from
    // the data's length and the average byte rate: the bytes of the data
    // chunk over the frames' time. A varying bit rate makes the first
    // frame's rate wrong by any amount.
    bool WriteAverageByteRate()
    {
        const uint64_t dataBytes = m_riff.WritePosition() - m_dataAt;
        if (m_durationMs <= 0)
            return true;
        const double rate = std::round(static_cast<double>(dataBytes) * 1000.0 / m_durationMs);
        uint8_t field[4];
        PutLe32(field, static_cast<uint32_t>(std::min(rate, double{UINT32_MAX})));
        return m_riff.WriteAt(m_formatAt + kAvgBytesPerSecAt, field, sizeof field);
    }

    CRiffFile m_riff;
    const TagSet* m_tags = nullptr;
    uint64_t m_formatAt = 0;     // the format block's first byte
    uint64_t m_dataAt = 0;       // the data chunk's first byte
    double m_durationMs = 0;     // of the frames written so far
    uint64_t m_recordsAt = 0;
    std::vector<uint8_t> m_records;
};

// Hands the repacker's frames and the blocks copied past it to the output,
// with the header frame of the stream kept in its place and filled in at the
// end.
class CFrameSink : public CBlockSink {
public:
    CFrameSink(COutput& out, const HeaderFramePlan& plan) : m_out(out), m_header(plan) {}
    bool Put(const RepackedFrame& f)
    {
        const uint8_t* bytes = f.bytes;
        uint32_t length = f.length;
        switch (m_header.Frame(f.tag, f.headerFrame, bytes, length, f.header)) {
        case CHeaderFrameWriter::Placement::Header:
            m_header.SetHeaderOffset(m_out.Position());
            return m_out.Frame(bytes, length, m_header.Header(), 0, m_runningTime);
        case CHeaderFrameWriter::Placement::Pending:
            m_header.SetHeaderOffset(m_out.Position());
            break;
        case CHeaderFrameWriter::Placement::Fresh:
            m_header.SetHeaderOffset(m_out.Position());
            if (!m_out.Extra(m_header.HeaderBytes().data(), static_cast<uint32_t>(m_header.HeaderBytes().size())))
                return false;
            break;
        case CHeaderFrameWriter::Placement::Ordinary:
            break;
        }
        m_header.Written(bytes, length, f.header.bitrate_index);
        return m_out.Frame(bytes, length, f.header, f.level, m_runningTime);
    }
    // Copied frames are never the stream's first: each is an ordinary one.
    bool PutBlock(const uint8_t* bytes, uint64_t length, const std::vector<VerbatimFrame>& frames) override
    {
        uint64_t at = 0;
        for (const VerbatimFrame& f : frames) {
            m_header.Written(bytes + at, f.length, f.header.bitrate_index);
            at += f.length;
        }
        return m_out.Frames(bytes, length, frames, m_runningTime);
    }
    bool Finish()
    {
        if (!m_header.HasHeader())
            return true;
        if (!m_header.Pending())
            return m_out.WriteAt(m_header.HeaderOffset(), m_header.Finish());
        return !m_header.Varies() || m_out.InsertAt(m_header.HeaderOffset(), m_header.Finish());
    }

private:
    COutput& m_out;
    CHeaderFrameWriter m_header;
    double m_runningTime = 0;
};

std::string Reason(int error)
{
    return std::strerror(error);
}

} // namespace

bool RepackSource(CWriterSource& source, MpegParser* p, CRepacker& repacker, RepackCount& count, std::string& error,
                  CBlockSink* blocks, bool steppingFree)
{
    // A frame stepped up pays for itself where the run behind it is long
    // enough to be copied for seconds; a short run keeps the stream's rate
    // (some ten seconds at 44.1 kHz).
    constexpr uint32_t kSteppingRun = 400;
    std::optional<CStretchCopier> copier;
    if (blocks && StretchCopying())
        copier.emplace(source, repacker, *blocks);
    std::vector<uint8_t> frame(kScratchBytes), data(kReservoirBytes);
    uint32_t& index = count.frames;
    std::string path;
    uint64_t from = 0, to = 0, readStart = 0;
    bool ok = true;
    while (ok && source.GetNextRun(path, from, to, readStart)) {
        const FrameRun* run = source.CurrentRun();
        std::shared_ptr<const CSourceFile> file = run ? run->table->GetSource() : nullptr;
        if (!file)
            file = CSourceFile::Open(path);
        if (!run || !file) {
            error = path + ": " + Reason(ENOENT);
            ok = false;
            break;
        }
        CSourceReader reader(file);
        Reseek(p, &reader, PreRollStart(*run->table, run->firstSource));
        SetRunBounds(p, from, to);
        repacker.SetSteppingFree(steppingFree && run->count >= kSteppingRun);
        // A record whose frame the source does not hold where the record
        // says is written as a silent frame of its format, so that the saved
        // file keeps the document's frames, times and marker places.
        RunWalk walk;
        if (copier)
            copier->StartRun(*run, file);
        // The frame the parser holds went to the repacker as it came.
        bool held = false;
        for (uint32_t k = 0; k < run->count; ++k) {
            const uint32_t copied = copier && held ? copier->Copy(k, index, p, reader, ok) : 0;
            if (!ok)
                break;
            if (copied > 0) {
                index += copied;
                count.copied += copied;
                k += copied - 1;
                walk = RunWalk{};
                held = false;
                continue;
            }
            const uint32_t record = run->firstSource + k;
            const RunStep step = ParseRunFrame(p, reader, *run->table, record, walk);
            const int level = source.GetFrameLevel(index, nullptr);
            RepackInput in;
            if (step == RunStep::Frame) {
                MakeRepackInput(p, frame.data(), data.data(), level, index, in);
            } else if (step == RunStep::Changed || (step == RunStep::Missing && file->Changed())) {
                error = path + ": " + kChangedWhileRead;
                ok = false;
                break;
            } else if (step == RunStep::Missing && MakeSilentInput(run->table->Record(record), p, frame.data(),
                                                                    index, in)) {
                ++count.missing;
            } else {
                error = path + ": the source file has changed or cannot be read";
                ok = false;
                break;
            }
            if (!repacker.AddFrame(in)) {
                ok = false;
                break;
            }
            held = step == RunStep::Frame && !in.keepSlot;
            ++index;
        }
        if (count.read.empty() || count.read.back().second != file)
            count.read.emplace_back(path, file);
    }
    return ok;
}

namespace {

// Writes every run's frames through the repacker into `out`.
bool WriteFrames(const WriteJob& job, COutput& out, bool allowFresh, WriteReport& report, RepackCount& count)
{
    MpegParser* p = CreateParser(kDefaultInputRing);
    if (!p) {
        report.error = Reason(ENOMEM);
        return false;
    }
    SetRepacking(p, true);
    HeaderFramePlan plan = job.headerFrame;
    plan.frameCount = job.frameCount;
    plan.allowFresh = allowFresh;
    CFrameSink sink(out, plan);
    bool sinkOk = true;
    CRepacker repacker([&](const RepackedFrame& f) {
        sinkOk = sink.Put(f);
        return sinkOk;
    });
    bool ok = RepackSource(*job.source, p, repacker, count, report.error, &sink, VaryingCostsNothing(plan));
    FreeParser(p);
    ok = ok && repacker.Finish() && sinkOk && sink.Finish();
    if (!ok && report.error.empty())
        report.error = Reason(errno ? errno : EIO);
    report.frames = count.frames;
    report.copied = count.copied;
    report.stepped = repacker.SteppedFrames();
    report.silenced = repacker.SilencedFrames() + count.missing;
    return ok;
}

// Bytes copied as they stand are not parsed: a file written over in place
// while it was read is seen by its modification time. Why, or "".
std::string ChangedSource(const RepackCount& count)
{
    for (const auto& [path, file] : count.read)
        if (file->Changed())
            return path + ": " + kChangedWhileRead;
    return "";
}

} // namespace

WriteReport WriteMpegFile(const WriteJob& job, const std::string& path, OutputKind kind)
{
    WriteReport report;
    report.error = CTemporaryFiles::UnreplaceableTarget(path);
    if (!report.error.empty())
        return report;
    int error = 0;
    const mode_t mode = CTemporaryFiles::TargetMode(path);
    const std::string temporary = CTemporaryFiles::MakeBeside(path, error);
    if (temporary.empty()) {
        report.error = Reason(error);
        return report;
    }
    std::unique_ptr<COutput> out;
    errno = 0;
    if (kind == OutputKind::RiffBitstream) {
        auto riff = std::make_unique<CRiffOutput>();
        if (riff->Open(temporary, job))
            out = std::move(riff);
    } else if (auto file = CDiskFile::Create(temporary)) {
        auto raw = std::make_unique<CRawOutput>(std::move(file), job.tags);
        if (raw->Start())
            out = std::move(raw);
    }
    if (!out)
        report.error = Reason(errno ? errno : EIO);
    errno = 0;
    RepackCount count;
    bool ok = out && WriteFrames(job, *out, kind == OutputKind::RawBitstream, report, count);
    if (out) {
        errno = 0;
        const bool finished = out->Finish();
        if (ok && !finished)
            report.error = Reason(errno ? errno : EIO);
        ok = ok && finished;
        out.reset();
    }
    // Looked at last, right before the file takes its name.
    if (ok && !CTemporaryFiles::Sync(temporary)) {
        report.error = Reason(errno);
        ok = false;
    }
    if (ok && !(report.error = ChangedSource(count)).empty())
        ok = false;
    if (ok && (chmod(temporary.c_str(), mode) != 0 ||
               !CTemporaryFiles::MoveIntoPlace(temporary, path, job.replaceExisting))) {
        report.targetExists = errno == EEXIST;
        report.error = report.targetExists ? "already exists" : Reason(errno);
        ok = false;
    }
    if (!ok)
        std::remove(temporary.c_str());
    CTemporaryFiles::Remove(temporary);
    report.ok = ok;
    return report;
}
