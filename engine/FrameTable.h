// The per-frame overview of one source file, shared by every document,
// undo record and clipboard block that holds one of its frames.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "InputFile.h"
#include "PeakStore.h"

// One reported Layer III frame. On disk it is a "syn1" record (24 bytes,
// little-endian, fields in the order position, level, sampleRate, mode,
// bitrate, durationMs, timeMs); in memory the fields are ordered for
// alignment and keep the same 24 bytes.
struct FrameInfo {
    uint64_t position;    // bit offset of the first header bit in the source file
    uint32_t sampleRate;  // Hz
    uint32_t timeMs;      // running time at the end of this frame, truncated
    uint16_t level;       // largest global_gain, 0..255
    uint16_t mode;        // channel mode 0..3
    uint16_t bitrate;     // kbit/s
    uint16_t durationMs;  // truncated
};
static_assert(sizeof(FrameInfo) == 24);

constexpr uint32_t kSyn1RecordBytes = 24;
constexpr uint32_t kSyncRecordBytes = 20;

// The "syn1" record and its older 20-byte "sync" form (32-bit position).
FrameInfo DecodeFrameRecord(const uint8_t* bytes, uint32_t recordBytes);
void EncodeSyn1Record(const FrameInfo& info, uint8_t* bytes);

class CFrameTable {
public:
    // Live tables, by a number that is unique while the table lives: the
    // document's entries name their table by it (2 bytes instead of a
    // pointer). 0 names no table.
    static constexpr uint32_t kMaxTables = 65536;
    // An id of a live table; the playback thread may ask while another
    // thread makes or drops other tables.
    static CFrameTable* FromId(uint16_t id)
    {
        return reinterpret_cast<CFrameTable*>(~s_byId[id].load(std::memory_order_acquire));
    }

    CFrameTable();
    CFrameTable(const CFrameTable&) = delete;
    CFrameTable& operator=(const CFrameTable&) = delete;

    // Appends a record; every record counts as one use. Inline: the scan
    // appends every frame of a file.
    void AppendFrame(const FrameInfo& info)
    {
        const uint32_t slot = m_count % kBlockRecords;
        // Records are written as they come: a block is not cleared first.
        if (slot == 0)
            m_blocks.push_back(std::make_unique_for_overwrite<FrameInfo[]>(kBlockRecords));
        m_blocks.back()[slot] = info;
        ++m_count;
        ++m_useCount;
    }
    void AddRef(uint32_t n) { m_useCount += n; }
    // Drops n uses (stopping at 0); at 0 the table deletes itself.
    void Release(uint32_t n);
    uint32_t UseCount() const { return m_useCount; }
    uint16_t Id() const { return m_id; }

    // The open source file every later read of these frames goes through.
    void SetSource(std::shared_ptr<const CSourceFile> source) { m_source = std::move(source); }
    const std::shared_ptr<const CSourceFile>& GetSource() const { return m_source; }

    // The decoded peaks of the frames, null until someone asks for them.
    // Made by the thread that owns the documents, before a decoder starts.
    CPeakStore* GetPeaks() const { return m_peaks.get(); }
    CPeakStore& MakePeaks()
    {
        if (!m_peaks)
            m_peaks = std::make_unique<CPeakStore>(m_count);
        return *m_peaks;
    }

    void SetPath(const std::string& path) { m_path = path; }
    const std::string& GetPath() const { return m_path; }
    void SetLayerCode(uint16_t code) { m_layerCode = code; }
    uint16_t GetLayerCode() const { return m_layerCode; }
    void SetVersionCode(uint16_t code) { m_versionCode = code; }
    uint16_t GetVersionCode() const { return m_versionCode; }
    // The records came from a RIFF file's frame index, not from parsing its
    // frames: only their position and format say where a frame should be.
    void SetIndexed(bool indexed) { m_indexed = indexed; }
    bool IsIndexed() const { return m_indexed; }

    uint32_t Count() const { return m_count; }
    // An index past the end reads the last record.
    const FrameInfo& Record(uint32_t index) const
    {
        if (m_count == 0)
            return kNoRecord;
        const uint32_t i = index < m_count ? index : m_count - 1;
        return m_blocks[i >> kBlockShift][i % kBlockRecords];
    }
    // f(const FrameInfo* records, uint32_t n) for records first..last
    // (inclusive, last below Count()) in the stretches that lie together.
    template <typename F>
    void ForEachRecordSpan(uint32_t first, uint32_t last, F f) const
    {
        for (uint32_t i = first; i <= last;) {
            const uint32_t slot = i % kBlockRecords;
            const uint32_t n = std::min(last - i + 1, kBlockRecords - slot);
            f(&m_blocks[i >> kBlockShift][slot], n);
            i += n;
        }
    }
    uint64_t GetPosition(uint32_t i) const { return Record(i).position; }
    uint16_t GetLevel(uint32_t i) const { return Record(i).level; }
    uint32_t GetSampleRate(uint32_t i) const { return Record(i).sampleRate; }
    uint16_t GetMode(uint32_t i) const { return Record(i).mode; }
    uint16_t GetBitrate(uint32_t i) const { return Record(i).bitrate; }
    uint16_t GetDuration(uint32_t i) const { return Record(i).durationMs; }
    uint32_t GetTime(uint32_t i) const { return Record(i).timeMs; }

private:
    ~CFrameTable();

    // Each live table's address with its bits inverted, so that
    // LeakSanitizer, which takes every address in global memory as a root,
    // still reports a table nobody releases. A dropped table's slot reads
    // back as null.
    static std::atomic<uintptr_t> s_byId[kMaxTables];

    static const FrameInfo kNoRecord;  // what an empty table reads

    // Record i is slot i % kBlockRecords of block i / kBlockRecords: one
    // allocation per 1024 frames, and a record costs its own 24 bytes.
    static constexpr uint32_t kBlockShift = 10;
    static constexpr uint32_t kBlockRecords = 1u << kBlockShift;
    std::vector<std::unique_ptr<FrameInfo[]>> m_blocks;
    uint32_t m_count = 0;
    uint32_t m_useCount = 0;
    std::string m_path;
    std::shared_ptr<const CSourceFile> m_source;
    std::unique_ptr<CPeakStore> m_peaks;
    uint16_t m_layerCode = 0;
    bool m_indexed = false;
    uint16_t m_versionCode = 0;
    uint16_t m_id = 0;
};
