// RIFF files holding MPEG audio: the reader of the "WAVE" and "MPEG" forms
// with their frame-record and "mark" chunks, and the chunk writer that saving
// uses. All numbers are little-endian; a chunk is {id, size, body, padding}.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FrameTable.h"
#include "InputFile.h"

using FourCC = uint32_t;

constexpr FourCC MakeFourCC(const char (&id)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(id[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(id[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(id[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(id[3])) << 24;
}

// A chunk body of odd length is followed by one pad byte.
constexpr uint64_t ChunkPadding(uint64_t size) { return size & 1; }

constexpr uint32_t kRiffHeaderBytes = 12;   // "RIFF", size, form type
constexpr uint32_t kChunkHeaderBytes = 8;   // id, size
constexpr uint32_t kMpegFormatBytes = 40;   // the MPEG wave format block
constexpr uint64_t kLargestChunk = 0xFFFFFFFF;  // the largest size a size field holds
constexpr uint16_t kWaveFormatMpeg = 80;
constexpr uint16_t kHeadLayer3 = 4;
constexpr uint16_t kHeadFlagMpeg1 = 0x10;

// The MPEG wave format block ("fmt " body), fields at their file offsets.
struct MpegWaveFormat {
    uint8_t bytes[kMpegFormatBytes];
    uint16_t FormatTag() const { return static_cast<uint16_t>(bytes[0] | bytes[1] << 8); }
    uint16_t HeadLayer() const { return static_cast<uint16_t>(bytes[18] | bytes[19] << 8); }
    uint16_t HeadFlags() const { return static_cast<uint16_t>(bytes[30] | bytes[31] << 8); }
};

class CRiffFile {
public:
    CRiffFile() = default;
    ~CRiffFile() { Close(); }
    CRiffFile(const CRiffFile&) = delete;
    CRiffFile& operator=(const CRiffFile&) = delete;

    // Reading. OpenForm enters the RIFF form of that type and, with a
    // buffer, reads up to `fmtCapacity` bytes of its "fmt " chunk (without
    // one the buffer keeps what it held).
    bool OpenForm(const std::string& path, FourCC formType, void* fmtBuffer, uint32_t fmtCapacity);
    bool OpenForm(std::unique_ptr<CInputFile> file, FourCC formType, void* fmtBuffer, uint32_t fmtCapacity);
    // Finds "sync", else "syn1"; returns the number of whole records and
    // stays at the first one unless `leaveChunk`.
    uint32_t CountFrameRecords(bool leaveChunk);
    bool ReadFrameRecord(FrameInfo& record);
    // Finds "mark" and reads at most `capacity` bytes of it; true when the
    // whole chunk was read.
    bool ReadMarks(void* buffer, uint32_t capacity, uint32_t& length);
    // Finds chunk `id` and reads its body; false when it is absent, holds
    // more than `capacity` bytes or runs past the end of the form.
    bool ReadChunk(FourCC id, std::vector<uint8_t>& body, uint64_t capacity);
    uint32_t RecordSize() const { return m_recordSize; }
    // Byte offset of the "data" chunk's body, or of the first sub-chunk
    // when there is none. Frame records are read on from where they were.
    uint64_t DataStart();
    bool IsOpen() const { return m_file != nullptr; }

    // Writing. Chunks are written one after the other; the "data" chunk's
    // size and the RIFF size are set by Close.
    bool CreateForm(const std::string& path, FourCC formType);
    bool BeginChunk(FourCC id);
    bool Write(const void* bytes, uint32_t count);
    bool EndChunk();
    bool BeginData();
    bool WriteData(const void* bytes, uint32_t count);
    // Closes the "data" chunk so that further chunks can follow it; Close
    // does this itself when no chunk follows.
    bool EndData();
    // Overwrites bytes written earlier (a chunk body known only at the end).
    bool WriteAt(uint64_t offset, const void* bytes, uint32_t count);
    uint64_t WritePosition();

    // Finishes a file being written, then closes. Returns false when any
    // write failed since CreateForm.
    bool Close();

private:
    struct Chunk {
        FourCC id = 0;
        uint64_t dataOffset = 0;
        uint64_t declared = 0;   // the size field
        uint64_t size = 0;       // what the form holds of it
    };

    bool FindChunk(FourCC id);
    void LeaveChunk();
    uint64_t ChunkEnd(uint64_t dataOffset, uint64_t declared) const;
    void Rewind() { m_position = m_formDataStart; }
    bool ReadAt(uint64_t offset, void* buffer, uint32_t bytes);
    bool Finish();

    std::unique_ptr<CInputFile> m_file;
    CDiskFile* m_writer = nullptr;         // m_file, when writing
    uint64_t m_formDataStart = 0;          // first sub-chunk
    uint64_t m_formEnd = 0;
    uint64_t m_position = 0;               // where the next chunk search starts
    Chunk m_chunk;
    uint64_t m_recordOffset = 0;           // next frame record
    uint32_t m_recordSize = 0;

    FourCC m_formTypeToFinish = 0;
    uint64_t m_openChunkOffset = 0;        // header of the chunk being written
    uint64_t m_dataChunkOffset = 0;
    uint64_t m_dataLength = 0;
    bool m_writeFailed = false;
};
