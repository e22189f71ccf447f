#include "FrameList.h"

#include <algorithm>
#include <new>
#include <type_traits>

#include <sanitizer/asan_interface.h>

namespace {

constexpr uint32_t kCap = CFrameList::kBlockEntries;
constexpr size_t kBlockBytes = sizeof(FrameEntry) * kCap;

// A block's places past its count are poisoned in the sanitizer build, so
// that reading an entry that was moved or erased is caught there.
void Seal(FrameEntry* data, uint32_t count)
{
    ASAN_UNPOISON_MEMORY_REGION(data, sizeof(FrameEntry) * count);
    ASAN_POISON_MEMORY_REGION(data + count, sizeof(FrameEntry) * (kCap - count));
}

void Unseal(FrameEntry* data)
{
    ASAN_UNPOISON_MEMORY_REGION(data, kBlockBytes);
}

// A block's places, all poisoned.
FrameEntry* NewData()
{
    auto* data = static_cast<FrameEntry*>(::operator new(kBlockBytes));
    Seal(data, 0);
    return data;
}

void FreeData(FrameEntry* data)
{
    Unseal(data);
    ::operator delete(data);
}

// Entries are copied into places that hold nothing or hold entries already
// copied elsewhere; FrameEntry needs no destruction.
void Put(FrameEntry* place, const FrameEntry& e)
{
    new (place) FrameEntry(e);
}

} // namespace

static_assert(std::is_trivially_destructible_v<FrameEntry>);

// Entries of a list, in order from a start index.
class CFrameList::Reader {
public:
    Reader(const CFrameList& list, uint32_t index) : m_blocks(list.m_blocks.data())
    {
        if (index < list.m_count) {
            m_block = list.FindBlock(index);
            m_offset = index - m_blocks[m_block].first;
        }
    }
    const FrameEntry& Next()
    {
        const Block& b = m_blocks[m_block];
        const FrameEntry& e = b.data[m_offset];
        if (++m_offset == b.count) {
            ++m_block;
            m_offset = 0;
        }
        return e;
    }

private:
    const Block* m_blocks;
    size_t m_block = 0;
    uint32_t m_offset = 0;
};

size_t CFrameList::FindBlock(uint32_t i) const
{
    const size_t blocks = m_blocks.size();
    const size_t h = m_hint.load(std::memory_order_relaxed);
    // The hint's block or, for walks through the list, the next one.
    if (h < blocks && i - m_blocks[h].first < m_blocks[h].count)
        return h;
    if (h + 1 < blocks && i - m_blocks[h + 1].first < m_blocks[h + 1].count) {
        m_hint.store(static_cast<uint32_t>(h + 1), std::memory_order_relaxed);
        return h + 1;
    }
    size_t low = 0, high = blocks;  // the block lies in [low, high)
    while (high - low > 1) {
        const size_t mid = (low + high) / 2;
        if (m_blocks[mid].first <= i)
            low = mid;
        else
            high = mid;
    }
    m_hint.store(static_cast<uint32_t>(low), std::memory_order_relaxed);
    return low;
}

void CFrameList::AddBlock()
{
    m_blocks.push_back({NewData(), m_count, 0});
}

void CFrameList::InsertCopies(uint32_t at, const CFrameList& from, uint32_t first, uint32_t count)
{
    from.ForEachSpan(first, count, AddUses);
    Reader reader(from, first);
    Place(at, count, reader);
}

void CFrameList::InsertAll(uint32_t at, CFrameList& from)
{
    Reader reader(from, 0);
    Place(at, from.m_count, reader);
    from.FreeBlocks();
}

void CFrameList::MoveTo(uint32_t first, uint32_t count, CFrameList& to)
{
    Reader reader(*this, first);
    to.Place(to.m_count, count, reader);
    Remove(first, count);
}

void CFrameList::Clear()
{
    ForEachSpan(0, m_count, DropUses);
    FreeBlocks();
}

void CFrameList::FreeBlocks()
{
    for (const Block& b : m_blocks)
        FreeData(b.data);
    m_blocks.clear();
    m_count = 0;
    m_hint.store(0, std::memory_order_relaxed);
}

// Opens `count` places at `at` and fills them from `from`. Entries behind
// `at` in its block move to after the new ones; other blocks stay put.
void CFrameList::Place(uint32_t at, uint32_t count, Reader& from)
{
    if (count == 0)
        return;
    at = std::min(at, m_count);
    if (m_blocks.empty())
        m_blocks.push_back({NewData(), 0, 0});
    size_t b = at == m_count ? m_blocks.size() - 1 : FindBlock(at);
    uint32_t offset = at - m_blocks[b].first;
    if (offset == 0 && b > 0) {
        // At a block's start: after the end of the block before.
        --b;
        offset = m_blocks[b].count;
    }
    Block& block = m_blocks[b];
    Unseal(block.data);
    size_t filled = b;  // the last block that took new entries
    const uint32_t tail = block.count - offset;
    if (block.count + count <= kCap) {
        for (uint32_t k = tail; k-- > 0;)
            Put(block.data + offset + count + k, block.data[offset + k]);
        for (uint32_t k = 0; k < count; ++k)
            Put(block.data + offset + k, from.Next());
        block.count += count;
        Seal(block.data, block.count);
    } else {
        // The block keeps what lies before `at`; the new entries and then
        // its own tail fill it up and as many new blocks as they need.
        FrameEntry* saved = tail > 0 ? NewData() : nullptr;
        if (saved)
            Unseal(saved);
        for (uint32_t k = 0; k < tail; ++k)
            Put(saved + k, block.data[offset + k]);
        block.count = offset;
        std::vector<Block> added;
        added.reserve((offset + count + tail) / kCap + 1);
        Block* current = &block;
        auto append = [&](const FrameEntry& e) {
            if (current->count == kCap) {
                Seal(current->data, kCap);
                added.push_back({NewData(), 0, 0});
                current = &added.back();
                Unseal(current->data);
            }
            Put(current->data + current->count++, e);
        };
        for (uint32_t k = 0; k < count; ++k)
            append(from.Next());
        for (uint32_t k = 0; k < tail; ++k)
            append(saved[k]);
        Seal(current->data, current->count);
        if (saved)
            FreeData(saved);
        m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b) + 1, added.begin(), added.end());
        filled += added.size();
    }
    m_count += count;
    Renumber(b);
    // The first block may have been small before, and the last one filled
    // may be small now.
    MergeSmall(b, filled + 1);
}

void CFrameList::Remove(uint32_t first, uint32_t count)
{
    if (count == 0)
        return;
    const size_t bf = FindBlock(first);
    const size_t bl = FindBlock(first + count - 1);
    Block& head = m_blocks[bf];
    Block& tail = m_blocks[bl];
    const uint32_t headKeep = first - head.first;
    const uint32_t tailFrom = first + count - tail.first;  // first entry the tail block keeps
    if (bf == bl) {
        for (uint32_t k = tailFrom; k < head.count; ++k)
            Put(head.data + headKeep + (k - tailFrom), head.data[k]);
        head.count -= count;
        Seal(head.data, head.count);
    } else {
        head.count = headKeep;
        Seal(head.data, head.count);
        for (uint32_t k = tailFrom; k < tail.count; ++k)
            Put(tail.data + (k - tailFrom), tail.data[k]);
        tail.count -= tailFrom;
        Seal(tail.data, tail.count);
        for (size_t k = bf + 1; k < bl; ++k)
            FreeData(m_blocks[k].data);
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(bf) + 1,
                       m_blocks.begin() + static_cast<std::ptrdiff_t>(bl));
    }
    m_count -= count;
    Renumber(bf);
    MergeSmall(bf, bf + 2);
}

void CFrameList::Renumber(size_t from)
{
    uint32_t first = from == 0 ? 0 : m_blocks[from - 1].first + m_blocks[from - 1].count;
    for (size_t k = from; k < m_blocks.size(); ++k) {
        m_blocks[k].first = first;
        first += m_blocks[k].count;
    }
    m_hint.store(0, std::memory_order_relaxed);
}

// Joins neighbours among blocks from..to that fit into one block together
// and drops empty blocks, so that no two neighbours hold less than a block.
void CFrameList::MergeSmall(size_t from, size_t to)
{
    for (size_t k = from; k <= to && k < m_blocks.size();) {
        Block& b = m_blocks[k];
        const bool empty = b.count == 0;
        const bool joins = k > 0 && m_blocks[k - 1].count + b.count <= kCap;
        if (!empty && !joins) {
            ++k;
            continue;
        }
        if (!empty) {
            Block& before = m_blocks[k - 1];
            Unseal(before.data);
            for (uint32_t j = 0; j < b.count; ++j)
                Put(before.data + before.count + j, b.data[j]);
            before.count += b.count;
            Seal(before.data, before.count);
        }
        FreeData(b.data);
        m_blocks.erase(m_blocks.begin() + static_cast<std::ptrdiff_t>(k));
    }
    Renumber(from == 0 ? 0 : from - 1);
}

namespace {

// f(table, n) for each stretch of n neighbouring entries of one table:
// uses are counted per stretch, not per entry.
template <typename F>
void ForEachTableStretch(const FrameEntry* p, uint32_t n, F f)
{
    for (uint32_t k = 0; k < n;) {
        const uint16_t id = p[k].tableId;
        uint32_t j = k + 1;
        while (j < n && p[j].tableId == id)
            ++j;
        f(CFrameTable::FromId(id), j - k);
        k = j;
    }
}

} // namespace

void CFrameList::AddUses(const FrameEntry* p, uint32_t n)
{
    ForEachTableStretch(p, n, [](CFrameTable* t, uint32_t uses) { t->AddRef(uses); });
}

void CFrameList::DropUses(const FrameEntry* p, uint32_t n)
{
    ForEachTableStretch(p, n, [](CFrameTable* t, uint32_t uses) { t->Release(uses); });
}
