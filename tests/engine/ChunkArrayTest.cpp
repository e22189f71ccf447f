/*
 * Exercises CChunkArray, an array of pointers kept in chunks of 1000, from two sides. The first
 * test follows the chunk count as entries are added and truncated around multiples of 1000; the
 * second opens a gap in the middle using only Add, Get and Set. Entries are compared by address,
 * so the integers pointed to don't matter.
 */
#include <gtest/gtest.h>

#include "ChunkArray.h"

namespace {

TEST(ChunkArray, ChunksFollowTheCount)
{
    CChunkArray<int> a;
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.LastIndex(), 0u);
    EXPECT_EQ(a.ChunkCount(), 1u) << "a chunk for the next free slot always exists";

    std::vector<int> values(2500);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(a.Add(&values[i]), static_cast<uint32_t>(i + 1));
    EXPECT_EQ(a.ChunkCount(), 2u) << "1000 entries: the second chunk exists, empty";
    EXPECT_EQ(a.LastIndex(), 999u);

    a.Truncate(999);
    EXPECT_EQ(a.Count(), 999u);
    EXPECT_EQ(a.ChunkCount(), 1u);
    EXPECT_EQ(a.Add(&values[1999]), 1000u);
    EXPECT_EQ(a.ChunkCount(), 2u) << "adding the 1000th entry again recreates the chunk";
    EXPECT_EQ(a.Get(999), &values[1999]);

    for (int i = 1000; i < 2500; ++i)
        a.Add(&values[i]);
    // The third chunk held entries 2000 to 2499. It stays because the next free slot, 2000, lies
    // in it: 2000 / 1000 + 1 = 3.
    a.Truncate(2000);
    EXPECT_EQ(a.ChunkCount(), 3u) << "a chunk emptied by truncation stays in place";
    a.Truncate(0);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.ChunkCount(), 1u);
    a.Add(&values[7]);
    EXPECT_EQ(a.Get(0), &values[7]);
}

TEST(ChunkArray, InsertByMovingSlotsKeepsOrderAcrossChunks)
{
    // Callers insert k slots at p by adding k empty slots and moving the
    // tail back, the way the document inserts pasted frames.
    CChunkArray<int> a;
    std::vector<int> values(1500);
    for (int i = 0; i < 1200; ++i) {
        values[i] = i;
        a.Add(&values[i]);
    }
    // The new slots 995 to 1004 straddle the chunk boundary at 1000.
    const uint32_t p = 995, k = 10;
    for (uint32_t i = 0; i < k; ++i)
        a.Add(nullptr);
    // Runs from the top down so each slot is read before it is overwritten: 1209 takes 1199 first,
    // and 1005 takes 995 last.
    for (uint32_t i = a.LastIndex(); i >= p + k; --i)
        a.Set(i, a.Get(i - k));
    for (uint32_t i = 0; i < k; ++i)
        a.Set(p + i, &values[1300 + i]);
    ASSERT_EQ(a.Count(), 1210u);
    for (uint32_t i = 0; i < a.Count(); ++i) {
        const int* expected = i < p ? &values[i] : i < p + k ? &values[1300 + i - p] : &values[i - k];
        ASSERT_EQ(a.Get(i), expected) << i;
    }
}

} // namespace
