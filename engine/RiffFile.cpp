#include "RiffFile.h"

#include <algorithm>

#include "ByteOrder.h"

namespace {

constexpr FourCC kRiff = MakeFourCC("RIFF");
constexpr FourCC kFmt = MakeFourCC("fmt ");
constexpr FourCC kSync = MakeFourCC("sync");
constexpr FourCC kSyn1 = MakeFourCC("syn1");
constexpr FourCC kMark = MakeFourCC("mark");
constexpr FourCC kData = MakeFourCC("data");

bool PrintableId(const uint8_t* id)
{
    return std::all_of(id, id + 4, [](uint8_t c) { return c >= 0x20 && c <= 0x7E; });
}

} // namespace

// ---- reading --------------------------------------------------------------

bool CRiffFile::OpenForm(const std::string& path, FourCC formType, void* fmtBuffer, uint32_t fmtCapacity)
{
    return OpenForm(CDiskFile::OpenRead(path), formType, fmtBuffer, fmtCapacity);
}

bool CRiffFile::OpenForm(std::unique_ptr<CInputFile> file, FourCC formType, void* fmtBuffer, uint32_t fmtCapacity)
{
    Close();
    if (!file)
        return false;
    m_file = std::move(file);
    uint8_t header[kRiffHeaderBytes];
    if (!ReadAt(0, header, sizeof header) || Le32(header) != kRiff || Le32(header + 8) != formType) {
        m_file.reset();
        return false;
    }
    // A size field may claim more than the file holds; chunks end where the
    // file does. Past 4 GiB no 32-bit size can tell the form's length
    // (writers leave 0xFFFFFFFF there, or a value that has wrapped): such a
    // form runs to the end of the file.
    const uint64_t fileSize = m_file->Size();
    m_formEnd = fileSize > kLargestChunk + 8 ? fileSize : std::min<uint64_t>(8ull + Le32(header + 4), fileSize);
    m_formDataStart = kRiffHeaderBytes;
    Rewind();
    if (fmtBuffer && FindChunk(kFmt)) {
        ReadAt(m_chunk.dataOffset, fmtBuffer, static_cast<uint32_t>(std::min<uint64_t>(fmtCapacity, m_chunk.size)));
        LeaveChunk();
    }
    return true;
}

bool CRiffFile::ReadAt(uint64_t offset, void* buffer, uint32_t bytes)
{
    return m_file->Seek(offset) && m_file->Read(buffer, bytes) == static_cast<long>(bytes);
}

bool CRiffFile::FindChunk(FourCC id)
{
    uint64_t at = m_position;
    while (m_file && at + kChunkHeaderBytes <= m_formEnd) {
        uint8_t header[kChunkHeaderBytes];
        if (!ReadAt(at, header, sizeof header))
            break;
        // Chunk ids are printable: anything else means the sizes have led
        // into the middle of a chunk (a "data" chunk past 4 GiB whose size
        // has wrapped), and walking on through its bytes would find nothing
        // but noise, eight bytes at a time.
        if (!PrintableId(header))
            break;
        const uint64_t declared = Le32(header + 4);
        const uint64_t dataOffset = at + kChunkHeaderBytes;
        const uint64_t end = ChunkEnd(dataOffset, declared);
        if (Le32(header) == id) {
            const uint64_t body = declared == kLargestChunk ? m_formEnd - dataOffset : declared;
            m_chunk = {id, dataOffset, declared, std::min(body, m_formEnd - dataOffset)};
            m_position = dataOffset;
            return true;
        }
        at = end;
    }
    // A failed search starts the next one from the first sub-chunk.
    Rewind();
    return false;
}

void CRiffFile::LeaveChunk()
{
    m_position = ChunkEnd(m_chunk.dataOffset, m_chunk.declared);
}

// Where the chunk whose body starts at `dataOffset` ends. A size of
// 0xFFFFFFFF is what writers put when the body is too long for the field: the
// chunk then runs to the end of the form.
uint64_t CRiffFile::ChunkEnd(uint64_t dataOffset, uint64_t declared) const
{
    if (declared == kLargestChunk)
        return std::max(m_formEnd, dataOffset);
    return dataOffset + declared + ChunkPadding(declared);
}

uint32_t CRiffFile::CountFrameRecords(bool leaveChunk)
{
    if (FindChunk(kSync))
        m_recordSize = kSyncRecordBytes;
    else if (FindChunk(kSyn1))
        m_recordSize = kSyn1RecordBytes;
    else
        return 0;
    m_recordOffset = m_chunk.dataOffset;
    if (leaveChunk)
        LeaveChunk();
    return static_cast<uint32_t>(std::min<uint64_t>(m_chunk.size / m_recordSize, UINT32_MAX));
}

bool CRiffFile::ReadFrameRecord(FrameInfo& record)
{
    uint8_t bytes[kSyn1RecordBytes];
    if (!m_file || m_recordSize == 0 || !ReadAt(m_recordOffset, bytes, m_recordSize))
        return false;
    m_recordOffset += m_recordSize;
    record = DecodeFrameRecord(bytes, m_recordSize);
    return true;
}

uint64_t CRiffFile::DataStart()
{
    if (!m_file || !FindChunk(kData))
        return m_formDataStart;
    LeaveChunk();
    return m_chunk.dataOffset;
}

bool CRiffFile::ReadMarks(void* buffer, uint32_t capacity, uint32_t& length)
{
    length = 0;
    if (!FindChunk(kMark))
        return false;
    LeaveChunk();
    const auto n = static_cast<uint32_t>(std::min<uint64_t>(capacity, m_chunk.size));
    if (n && !ReadAt(m_chunk.dataOffset, buffer, n))
        return false;
    length = n;
    return n == m_chunk.declared;
}

bool CRiffFile::ReadChunk(FourCC id, std::vector<uint8_t>& body, uint64_t capacity)
{
    body.clear();
    if (!FindChunk(id))
        return false;
    LeaveChunk();
    if (m_chunk.size != m_chunk.declared || m_chunk.size > capacity)
        return false;
    body.resize(m_chunk.size);
    return body.empty() || ReadAt(m_chunk.dataOffset, body.data(), static_cast<uint32_t>(body.size()));
}

// ---- writing --------------------------------------------------------------

bool CRiffFile::CreateForm(const std::string& path, FourCC formType)
{
    Close();
    auto file = CDiskFile::Create(path);
    if (!file)
        return false;
    m_writer = file.get();
    m_file = std::move(file);
    m_formTypeToFinish = formType;
    m_writeFailed = false;
    uint8_t header[kRiffHeaderBytes];
    PutLe32(header, kRiff);
    PutLe32(header + 4, 0);  // set by Close
    PutLe32(header + 8, formType);
    return Write(header, sizeof header);
}

bool CRiffFile::Write(const void* bytes, uint32_t count)
{
    if (!m_writer || !m_writer->Write(bytes, count))
        m_writeFailed = true;
    return !m_writeFailed;
}

uint64_t CRiffFile::WritePosition()
{
    return m_writer ? m_writer->Tell() : 0;
}

// A size the 32-bit field cannot hold is written as its largest value, which
// readers take as "up to the end of the file".
static uint32_t SizeField(uint64_t size)
{
    return size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

static bool WriteChunkHeader(CRiffFile& riff, FourCC id, uint32_t size)
{
    uint8_t header[kChunkHeaderBytes];
    PutLe32(header, id);
    PutLe32(header + 4, size);
    return riff.Write(header, sizeof header);
}

bool CRiffFile::BeginChunk(FourCC id)
{
    m_openChunkOffset = WritePosition();
    return WriteChunkHeader(*this, id, 0);
}

// The size field is derived from what was written since BeginChunk.
bool CRiffFile::EndChunk()
{
    if (!m_writer)
        return false;
    const uint64_t end = m_writer->Tell();
    const uint64_t size = end - m_openChunkOffset - kChunkHeaderBytes;
    const uint8_t pad = 0;
    if (ChunkPadding(size))
        Write(&pad, 1);
    const uint64_t next = m_writer->Tell();
    uint8_t field[4];
    PutLe32(field, SizeField(size));
    if (!m_writer->Seek(m_openChunkOffset + 4) || !Write(field, 4) || !m_writer->Seek(next))
        m_writeFailed = true;
    return !m_writeFailed;
}

bool CRiffFile::BeginData()
{
    m_dataChunkOffset = WritePosition();
    m_dataLength = 0;
    return WriteChunkHeader(*this, kData, 0);
}

bool CRiffFile::WriteData(const void* bytes, uint32_t count)
{
    m_dataLength += count;
    return Write(bytes, count);
}

bool CRiffFile::WriteAt(uint64_t offset, const void* bytes, uint32_t count)
{
    if (!m_writer)
        return false;
    const uint64_t back = m_writer->Tell();
    if (!m_writer->Seek(offset) || !Write(bytes, count) || !m_writer->Seek(back))
        m_writeFailed = true;
    return !m_writeFailed;
}

// The "data" chunk is recorded with its length rounded up to a multiple of 4
// (zero bytes fill the gap, so the file holds what its sizes claim).
bool CRiffFile::EndData()
{
    if (!m_writer || !m_dataChunkOffset)
        return m_writer && !m_writeFailed;
    const uint64_t rounded = (m_dataLength + 3) & ~uint64_t{3};
    const uint64_t end = m_dataChunkOffset + kChunkHeaderBytes + rounded;
    const uint8_t zeros[3] = {};
    if (!m_writer->Seek(m_dataChunkOffset + kChunkHeaderBytes + m_dataLength) ||
        !Write(zeros, static_cast<uint32_t>(rounded - m_dataLength)) || !m_writer->Seek(m_dataChunkOffset) ||
        !WriteChunkHeader(*this, kData, SizeField(rounded)) || !m_writer->Seek(end))
        m_writeFailed = true;
    m_dataChunkOffset = 0;
    m_dataLength = 0;
    return !m_writeFailed;
}

// The RIFF size is the file length less 8.
bool CRiffFile::Finish()
{
    EndData();
    const uint64_t length = m_writer->Size();
    uint8_t header[kRiffHeaderBytes];
    PutLe32(header, kRiff);
    PutLe32(header + 4, SizeField(length - 8));
    PutLe32(header + 8, m_formTypeToFinish);
    if (!m_writer->Seek(0) || !Write(header, sizeof header) || !m_writer->Flush())
        m_writeFailed = true;
    return !m_writeFailed;
}

bool CRiffFile::Close()
{
    bool ok = true;
    if (m_file && m_formTypeToFinish)
        ok = Finish();
    m_formTypeToFinish = 0;
    m_writer = nullptr;
    m_file.reset();
    m_recordSize = 0;
    return ok;
}
