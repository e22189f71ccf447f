#include "MpegStream.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <new>
#include <sys/stat.h>

#include "MpegParser.h"
#include "RunFrames.h"
#include "Tags.h"

namespace {

constexpr FourCC kWave = MakeFourCC("WAVE");
constexpr FourCC kMpeg = MakeFourCC("MPEG");
constexpr FourCC kRmp3 = MakeFourCC("RMP3");
// Records in a row that describe no frame after which the rest of an index
// is taken for damage too: a sparse file claiming millions of zero records
// is not read to its end.
constexpr uint32_t kMaxUnusableRecords = 4096;
// A file whose frames fill less than 1/kFrameShare of the bytes searched is
// not MPEG audio: frame headers turn up by chance in any bytes, a few of
// them even one behind the other. Only frames that run kStreamFrames (a
// third of a second) one behind the other are a stream whatever the bytes
// around them. The share is looked at every kShareCheckBytes, so that a long
// file of anything else is given up early.
constexpr uint64_t kFrameShare = 10;
constexpr uint32_t kStreamFrames = 16;
constexpr uint64_t kShareCheckBytes = 4u << 20;

} // namespace

CMpegStream::~CMpegStream()
{
    Close();
    m_riff.Close();
    if (m_tableOwned)
        DropTable();
}

void CMpegStream::OnFrame(CFrameTable*, uint32_t, uint16_t, uint64_t, uint32_t, uint16_t, uint16_t, uint16_t,
                          uint32_t)
{
}

void CMpegStream::OnScanEnd() {}

void CMpegStream::LetUserInterfaceRun(uint32_t) {}

bool CMpegStream::Open(const std::string& path, void* markBuffer, uint32_t& markLength, uint32_t inputBufferBytes)
{
    m_scanDue = false;
    m_recordsPending = false;
    m_cutShort = false;
    m_notAudio = false;
    m_indexFaults = 0;
    m_marksCut = false;
    markLength = 0;
    // Only regular files: a folder cannot be read, a device or a FIFO
    // never ends or blocks. It is a file that cannot be opened, not one of
    // a bad format.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;  // as OpenRegularFile says it
        return false;
    }
    m_table = new (std::nothrow) CFrameTable;
    if (!m_table)
        return false;
    m_tableOwned = true;
    m_table->SetSource(CSourceFile::Open(path));

    if (auto probe = CDiskFile::OpenRead(path))
        m_fileSizeBits = probe->Size() * 8;

    // A short "fmt " chunk keeps these presets; a missing one fails the tag.
    MpegWaveFormat format{};
    format.bytes[18] = kHeadLayer3;
    format.bytes[30] = kHeadFlagMpeg1;
    if (m_riff.OpenForm(path, kWave, format.bytes, kMpegFormatBytes)) {
        m_form = StreamForm::RiffWave;
        if (format.FormatTag() != kWaveFormatMpeg) {
            m_riff.Close();
            return DropTable();
        }
        const uint32_t records = m_riff.CountFrameRecords(true);
        ReadMarks(markBuffer, markLength);
        m_riff.Close();
        if (format.HeadLayer() != kHeadLayer3)
            return DropTable();
        m_framesStarted = records != 0;
        if (!m_framesStarted)
            return DropTable();
        if (!m_riff.OpenForm(path, kWave, nullptr, 0)) {
            m_framesStarted = false;
            return DropTable();
        }
        m_recordsPending = true;
        m_table->SetPath(path);
        m_table->SetLayerCode(LAYER_III);
        m_table->SetVersionCode((format.HeadFlags() & kHeadFlagMpeg1) ? VERSION_MPEG1 : VERSION_MPEG2);
        m_scanDue = true;
        return true;
    }

    m_form = StreamForm::Plain;
    uint64_t riffData = 0;
    if (m_riff.OpenForm(path, kMpeg, nullptr, 0)) {
        m_form = StreamForm::RiffMpeg;
        m_riff.CountFrameRecords(true);
        ReadMarks(markBuffer, markLength);
        m_riff.Close();
    }
    // Looked up from the form's start, the chunks in any order; the "RMP3"
    // form other programs write holds its stream as "MPEG" does.
    if (m_riff.OpenForm(path, m_form == StreamForm::RiffMpeg ? kMpeg : kRmp3, nullptr, 0))
        riffData = m_riff.DataStart();
    m_riff.Close();
    m_parser = CreateParser(inputBufferBytes);
    m_file = CDiskFile::OpenRead(path);
    if (!m_parser || !m_file) {
        Close();
        return DropTable();
    }
    m_table->SetPath(path);
    // An ID3v2 tag is stepped over whole, as players do: the pictures and
    // other binary frames in it hold bytes that read as frame headers.
    uint8_t head[kId3v2HeaderBytes] = {};
    const bool read = m_file->Read(head, sizeof head) == static_cast<long>(sizeof head);
    const uint64_t start = riffData ? riffData : read ? Id3v2Length(head) : 0;
    m_dataStart = start < m_file->Size() ? start : 0;
    SeekDataStart();
    m_scanDue = true;
    return true;
}

// The data starts a stream as byte 0 does: a frame right behind an ID3v2
// tag, or at the start of a RIFF "MPEG" file's "data" chunk, is where a
// frame was expected, and so the stream's first frame. The bytes before it
// are not searched.
void CMpegStream::SeekDataStart()
{
    Reseek(m_parser, m_file.get(), m_dataStart);
    m_parser->expectedPosition = m_dataStart * 8;
}

void CMpegStream::ReadMarks(void* markBuffer, uint32_t& markLength)
{
    const bool whole = m_riff.ReadMarks(markBuffer, kMarkBufferBytes, markLength);
    m_marksCut = !whole && markLength == kMarkBufferBytes;
}

// A table nobody took a reference to would never be freed: the stream keeps
// it until the scan has handed its frames out.
bool CMpegStream::DropTable()
{
    if (m_tableOwned && m_table)
        m_table->Release(0);  // frees a table that holds no uses
    m_table = nullptr;
    m_tableOwned = false;
    return false;
}

void CMpegStream::HandOverTable()
{
    if (m_tableOwned && m_table && m_table->UseCount() == 0)
        DropTable();
    m_tableOwned = false;
}

// The table is handed over before OnScanEnd, which may let go of every
// frame (and so of the table) when the scan was cut short.
void CMpegStream::Scan()
{
    if (!m_scanDue)
        return;
    m_scanDue = false;
    if (m_recordsPending)
        ScanRecords();
    else
        ScanParsed();
    HandOverTable();
    OnScanEnd();
    Close();
}

// Every record is checked against the file: one that gives no Layer III
// format is not taken, so a run of zero bytes makes no frames; one that
// places its frame outside the data is taken (its frame is missing) and
// counted.
void CMpegStream::ScanRecords()
{
    const uint32_t n = m_riff.CountFrameRecords(false);
    const uint64_t dataStart = m_riff.DataStart() * 8;
    uint32_t unusable = 0;
    m_table->SetIndexed(true);
    for (uint32_t i = 1; i <= n; ++i) {
        FrameInfo record;
        if (!m_riff.ReadFrameRecord(record)) {
            // The records lie inside the file as it was when opened.
            m_cutShort = true;
            break;
        }
        FrameHeader header;
        if (!HeaderOfRecord(record, header)) {
            ++m_indexFaults;
            if (++unusable < kMaxUnusableRecords)
                continue;
            m_indexFaults += n - i;
            break;
        }
        unusable = 0;
        if (record.position < dataStart || record.position >= m_fileSizeBits)
            ++m_indexFaults;
        // A level is a global_gain, 8 bits: more is damage, and would give
        // fades and level changes levels no frame can carry.
        if (record.level > 255) {
            record.level = 255;
            ++m_indexFaults;
        }
        m_table->AppendFrame(record);
        // Numbered as the table holds it: records left out take no number.
        OnFrame(m_table, m_table->Count(), record.level, record.position, record.sampleRate, record.mode, record.bitrate,
                record.durationMs, record.timeMs);
    }
    m_riff.Close();
}

// The file is read through the parser's ring, on this thread: the bytes
// just read are in the processor's cache when the parser looks at them,
// where a mapped file's pages would come from memory, each one faulted in
// and let go of again. A file cut short while it is read ends the walk as
// a short read.
void CMpegStream::ScanParsed()
{
    if (!m_parser)
        return;
    m_frameBits = 0;
    m_layer2Frames = 0;
    m_runFrames = 0;
    m_longestRun = 0;
    m_runEnd = UINT64_MAX;
    m_shareCheckAt = m_dataStart + kShareCheckBytes;
    SetLevelOnly(m_parser, true);
    m_walkStopped = false;
    WalkFrames();
    if (!m_cutShort && !FramesFormStream(m_fileSizeBits / 8))
        m_notAudio = true;
}

void CMpegStream::WalkFrames()
{
    while (m_parser && !m_walkStopped) {
        const int r = ParseFrame(m_parser);
        if (r == PARSE_NEED_INPUT) {
            if (!ReadInput(m_parser, m_file.get())) {
                m_cutShort = m_parser->endOfInput && m_parser->bufferedEnd / 8 < m_fileSizeBits / 8;
                break;
            }
        } else if (r == PARSE_FRAME_READY) {
            ReportParsedFrame();
        }
        // Also where no frame is found: a long file of anything else is
        // searched through, not kept.
        const uint64_t byte = m_parser->streamPosition / 8;
        if (byte >= m_shareCheckAt) {
            m_shareCheckAt = byte + kShareCheckBytes;
            if (!FramesFormStream(byte)) {
                m_notAudio = true;
                break;
            }
        }
    }
}

void CMpegStream::ReportParsedFrame()
{
    MpegParser* p = m_parser;
    // A frame is only the first of a stream when it begins where another
    // frame ended, or at bit 0; after that every frame counts.
    if (!m_framesStarted && p->consecutiveCount == 0) {
        p->frameCounter = 0;
        return;
    }
    // Frames of any layer tell a stream from chance headers.
    m_runFrames = p->framePosition == m_runEnd ? m_runFrames + 1 : 1;
    m_longestRun = std::max(m_longestRun, m_runFrames);
    m_runEnd = p->framePosition + p->header.frame_bits;
    m_frameBits += p->header.frame_bits;
    if (p->header.layer == LAYER_II) {
        --p->frameCounter;
        ++m_layer2Frames;
        return;
    }
    m_framesStarted = true;
    const double duration = FrameDurationMs(p->header);
    m_runningTime += duration;
    FrameInfo info;
    info.position = p->framePosition;
    info.level = FrameLevel(p->header, p->side);
    info.sampleRate = p->sampleRate;
    info.mode = p->mode;
    info.bitrate = p->bitrate;
    info.durationMs = static_cast<uint16_t>(duration);
    info.timeMs = static_cast<uint32_t>(m_runningTime);
    m_table->AppendFrame(info);
    m_table->SetLayerCode(p->header.layer);
    m_table->SetVersionCode(p->header.version_code);
    OnFrame(m_table, p->frameCounter, info.level, info.position, info.sampleRate, info.mode, info.bitrate,
            info.durationMs, info.timeMs);
    if (++m_walkedFrames >= m_endFrames && m_runningTime > m_endMs)
        m_walkStopped = m_stoppedEarly = true;
}

void CMpegStream::SetScanEnd(uint32_t frames, uint64_t timeMs)
{
    m_endFrames = frames;
    m_endMs = static_cast<double>(timeMs);
}

bool CMpegStream::FramesFormStream(uint64_t searchedTo) const
{
    const uint64_t searched = searchedTo > m_dataStart ? searchedTo - m_dataStart : 0;
    return m_longestRun >= kStreamFrames || m_frameBits / 8 * kFrameShare >= searched;
}

void CMpegStream::Close()
{
    if (m_recordsPending) {
        m_recordsPending = false;
        LetUserInterfaceRun(1000);
        m_riff.Close();
    }
    FreeParser(m_parser);
    m_parser = nullptr;
    m_file.reset();
}

uint64_t CMpegStream::GetScanPosition() const
{
    return m_parser ? m_parser->streamPosition : 0;
}
