// A growable array of pointers whose slots never move: chunks of 1000 slots
// behind a directory. It holds the frame tables' records and the document's
// long lists; it never frees the objects its slots point to.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

template <typename T>
class CChunkArray {
public:
    static constexpr uint32_t kChunkSlots = 1000;

    // A chunk for the next free slot always exists.
    CChunkArray() { m_chunks.push_back(NewChunk()); }
    CChunkArray(const CChunkArray&) = delete;
    CChunkArray& operator=(const CChunkArray&) = delete;

    uint32_t Add(T* p)
    {
        m_chunks[m_last][m_count % kChunkSlots] = p;
        ++m_count;
        if (m_count % kChunkSlots == 0) {
            m_chunks.push_back(NewChunk());
            ++m_last;
        }
        return m_count;
    }

    uint32_t Count() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }
    uint32_t LastIndex() const { return m_count ? m_count - 1 : 0; }
    uint32_t ChunkCount() const { return static_cast<uint32_t>(m_chunks.size()); }

    T* Get(uint32_t i) const { return m_chunks[i / kChunkSlots][i % kChunkSlots]; }
    void Set(uint32_t i, T* p) { m_chunks[i / kChunkSlots][i % kChunkSlots] = p; }

    // Keeps the first n slots; chunks above the one holding slot n go.
    void Truncate(uint32_t n)
    {
        m_chunks.resize(n / kChunkSlots + 1);
        m_count = n;
        m_last = n / kChunkSlots;
    }

private:
    static std::unique_ptr<T*[]> NewChunk() { return std::make_unique<T*[]>(kChunkSlots); }

    std::vector<std::unique_ptr<T*[]>> m_chunks;
    uint32_t m_count = 0;
    uint32_t m_last = 0;
};
