// The frames of a document, an undo record or a clipboard block: entries
// held by value in blocks of up to 1024, behind a directory of the blocks
// and their first indexes. An edit moves the entries of a few blocks and the
// directory, never the rest; an index is found in the block of the last
// lookup, the one after it, or by a binary search over the directory.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "FrameTable.h"

// 16 bytes. The level is read by the playback thread while fades change it,
// so it is one atomic 16-bit value.
struct FrameEntry {
    uint32_t sourceFrame;        // index of the record in the table
    float gain;                  // fade gain 0..1
    std::atomic<int16_t> level;  // what playback and saving make the frame's largest global_gain
    uint16_t tableId;            // CFrameTable::Id of the table, which the entry holds a use of
    int16_t cutFlag;             // 1 when the frame adjoins an edit point; display only
    int16_t steps;               // global_gain steps added on top of the fade, -255..255

    FrameEntry(CFrameTable* t, uint32_t source, int16_t lvl, int16_t cut, float g)
        : sourceFrame(source), gain(g), level(lvl), tableId(t->Id()), cutFlag(cut), steps(0)
    {
    }
    // Same fields; whoever keeps the copy decides whether it takes a use.
    FrameEntry(const FrameEntry& e)
        : sourceFrame(e.sourceFrame), gain(e.gain), level(e.Level()), tableId(e.tableId), cutFlag(e.cutFlag),
          steps(e.steps)
    {
    }
    CFrameTable* Table() const { return CFrameTable::FromId(tableId); }
    int16_t Level() const { return level.load(std::memory_order_relaxed); }
    void SetLevel(int16_t value) { level.store(value, std::memory_order_relaxed); }
    uint16_t SourceLevel() const { return Table()->GetLevel(sourceFrame); }
};
static_assert(sizeof(FrameEntry) == 16);

// Every entry in a list holds one use of its table: the list takes the uses
// of what is added, passes them on with what is moved out, and drops them
// when cleared and when it goes.
class CFrameList {
public:
    static constexpr uint32_t kBlockEntries = 1024;  // 16 KiB a block

    CFrameList() = default;
    CFrameList(const CFrameList&) = delete;
    CFrameList& operator=(const CFrameList&) = delete;
    ~CFrameList() { Clear(); }

    uint32_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    uint32_t LastIndex() const { return m_count ? m_count - 1 : 0; }
    // At most twice the blocks the entries fill: neighbouring blocks hold
    // more than one block's worth together.
    uint32_t BlockCount() const { return static_cast<uint32_t>(m_blocks.size()); }

    // Index below Count().
    const FrameEntry& Get(uint32_t i) const
    {
        const Block& b = m_blocks[FindBlock(i)];
        return b.data[i - b.first];
    }
    FrameEntry& Get(uint32_t i)
    {
        const Block& b = m_blocks[FindBlock(i)];
        return b.data[i - b.first];
    }

    // Appends an entry that brings its own use of its table. Inline: loading
    // appends every frame of a file.
    void Add(const FrameEntry& e)
    {
        if (m_blocks.empty() || m_blocks.back().count == kBlockEntries)
            AddBlock();
        Block& b = m_blocks.back();
        ASAN_UNPOISON_MEMORY_REGION(b.data + b.count, sizeof(FrameEntry));
        new (b.data + b.count) FrameEntry(e);
        ++b.count;
        ++m_count;
    }
    // Inserts at `at` copies of from's entries first..first+count-1, each
    // taking a use. `from` is another list.
    void InsertCopies(uint32_t at, const CFrameList& from, uint32_t first, uint32_t count);
    // Moves every entry of `from` (another list) in at `at`, uses and all;
    // `from` is left empty.
    void InsertAll(uint32_t at, CFrameList& from);
    // Moves entries first..first+count-1 to the end of `to` (another list),
    // uses and all.
    void MoveTo(uint32_t first, uint32_t count, CFrameList& to);
    void Clear();

    // f(const FrameEntry* entries, uint32_t n) for the stretches of entries
    // first..first+count-1 that lie together, in order.
    template <typename F>
    void ForEachSpan(uint32_t first, uint32_t count, F f) const
    {
        Spans(first, count, [&f](const FrameEntry* p, uint32_t n) { f(p, n); });
    }
    // f(const FrameEntry&) for entries first..first+count-1 in order.
    template <typename F>
    void ForEach(uint32_t first, uint32_t count, F f) const
    {
        Spans(first, count, [&f](const FrameEntry* p, uint32_t n) {
            for (const FrameEntry* end = p + n; p != end; ++p)
                f(*p);
        });
    }
    // f(FrameEntry&): the fades change entries in place.
    template <typename F>
    void ForEach(uint32_t first, uint32_t count, F f)
    {
        Spans(first, count, [&f](FrameEntry* p, uint32_t n) {
            for (FrameEntry* end = p + n; p != end; ++p)
                f(*p);
        });
    }

private:
    struct Block {
        FrameEntry* data;  // kBlockEntries places; those past `count` hold nothing
        uint32_t first;    // list index of data[0]
        uint32_t count;
    };
    class Reader;

    template <typename F>
    void Spans(uint32_t first, uint32_t count, F f) const
    {
        if (count == 0)
            return;
        size_t b = FindBlock(first);
        uint32_t offset = first - m_blocks[b].first;
        while (count > 0) {
            const Block& block = m_blocks[b++];
            const uint32_t n = std::min(count, block.count - offset);
            f(block.data + offset, n);
            count -= n;
            offset = 0;
        }
    }

    size_t FindBlock(uint32_t i) const;
    void AddBlock();
    void Place(uint32_t at, uint32_t count, Reader& from);
    void Remove(uint32_t first, uint32_t count);
    void FreeBlocks();
    void Renumber(size_t from);
    void MergeSmall(size_t from, size_t to);
    static void AddUses(const FrameEntry* p, uint32_t n);
    static void DropUses(const FrameEntry* p, uint32_t n);

    std::vector<Block> m_blocks;
    uint32_t m_count = 0;
    // The block of the last lookup. Drawing and the playback thread look
    // up while no edit can run; each may move it, as a hint only.
    mutable std::atomic<uint32_t> m_hint{0};
};
