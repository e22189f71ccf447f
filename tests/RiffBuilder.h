// Builds RIFF files byte by byte for tests, including ones no writer of ours
// would produce (wrong sizes, odd orders, missing chunks).
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "FrameTable.h"

// Assembles RIFF bytes in memory and puts them on disk for a reader to open. Frame records become
// chunk bodies through Syn1Records or SyncRecords, and a format block comes from MpegFormat. Each
// body goes into a TestChunk, BuildRiff joins the chunks behind a form type, and CTempFile writes
// the result.
struct TestChunk {
    std::string id;
    std::vector<uint8_t> body;
    int64_t declared = -1;  // size field to write; -1: the body's size
};

inline void PutLe(std::vector<uint8_t>& out, uint64_t v, unsigned bytes)
{
    // Low byte first; bits above the field are dropped, so 0x1234 in one byte gives 0x34.
    for (unsigned i = 0; i < bytes; ++i, v >>= 8)
        out.push_back(static_cast<uint8_t>(v));
}

inline std::vector<uint8_t> BuildRiff(const std::string& formType, const std::vector<TestChunk>& chunks,
                                      int64_t riffSize = -1)
{
    std::vector<uint8_t> body(formType.begin(), formType.end());
    for (const TestChunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        // A declared size changes this field alone: the whole body still follows, and the padding
        // goes by its real length.
        PutLe(body, c.declared >= 0 ? static_cast<uint64_t>(c.declared) : c.body.size(), 4);
        body.insert(body.end(), c.body.begin(), c.body.end());
        // RIFF chunks are padded to even length, and the pad byte is not in the chunk's own size:
        // a 3-byte body has size 3 but takes 8 + 3 + 1 = 12 bytes with a four-letter id.
        if (c.body.size() & 1)
            body.push_back(0);
    }
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // The default counts the form type, the chunk headers and the padding, but not these first 8
    // bytes.
    PutLe(out, riffSize >= 0 ? static_cast<uint64_t>(riffSize) : body.size(), 4);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The MPEG wave format block: format tag, layer field and flags; `bytes`
// shorter than 40 cuts the block there.
inline std::vector<uint8_t> MpegFormat(uint16_t tag, uint16_t layer, uint16_t flags, size_t bytes = 40)
{
    std::vector<uint8_t> f(40, 0);
    f[0] = static_cast<uint8_t>(tag);
    f[1] = static_cast<uint8_t>(tag >> 8);
    // Only the low byte of layer and flags is stored; the high bytes stay 0.
    f[18] = static_cast<uint8_t>(layer);
    f[30] = static_cast<uint8_t>(flags);
    f.resize(bytes);
    return f;
}

inline std::vector<uint8_t> Syn1Records(const std::vector<FrameInfo>& records)
{
    std::vector<uint8_t> out(records.size() * kSyn1RecordBytes);
    for (size_t i = 0; i < records.size(); ++i)
        EncodeSyn1Record(records[i], out.data() + i * kSyn1RecordBytes);
    return out;
}

// Packs each record into 4 + 2 + 4 + 2 + 2 + 2 + 4 = 20 bytes without gaps, the time last;
// position keeps its low 32 bits.
inline std::vector<uint8_t> SyncRecords(const std::vector<FrameInfo>& records)
{
    std::vector<uint8_t> out;
    for (const FrameInfo& r : records) {
        PutLe(out, r.position, 4);
        PutLe(out, r.level, 2);
        PutLe(out, r.sampleRate, 4);
        PutLe(out, r.mode, 2);
        PutLe(out, r.bitrate, 2);
        PutLe(out, r.durationMs, 2);
        PutLe(out, r.timeMs, 4);
    }
    return out;
}

// A file in a private temporary folder, removed with the object.
class CTempFile {
public:
    explicit CTempFile(const std::string& name)
    {
        static int serial = 0;
        m_dir = std::filesystem::temp_directory_path() /
                ("mirelta-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(m_dir);
        m_path = (m_dir / name).string();
    }
    CTempFile(const std::string& name, const std::vector<uint8_t>& bytes) : CTempFile(name) { Write(bytes); }
    ~CTempFile() { std::filesystem::remove_all(m_dir); }
    void Write(const std::vector<uint8_t>& bytes) const
    {
        // The temporary stream closes at the end of the statement, so a reader can open the file
        // as soon as Write returns. Earlier contents are replaced.
        std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
    }
    const std::string& Path() const { return m_path; }

private:
    std::filesystem::path m_dir;
    std::string m_path;
};
