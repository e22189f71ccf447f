// The frame list, the run list, times and levels.
#include <gtest/gtest.h>

#include "DocTestUtil.h"

namespace {

// Each test builds its document as a local, so the document is destroyed before these tables and
// services that it refers to.
struct Fixture : testing::Test {
    CRecordingServices services;
    CMemoryProfile profile;
    CTableHolder a{1000};
    CTableHolder b{1000};
};

// Comparable form of a FrameRun: the table pointer is reduced to whether it is table a, and the
// defaulted equality lets EXPECT_EQ compare whole vectors.
struct RunShape {
    uint32_t firstSource, lastSource, firstIndex, lastIndex, count;
    bool tableA;
    bool operator==(const RunShape&) const = default;
};

std::vector<RunShape> Shapes(const CMireltaDoc& doc, const CFrameTable* a)
{
    std::vector<RunShape> out;
    for (const FrameRun& r : doc.GetRuns())
        out.push_back({r.firstSource, r.lastSource, r.firstIndex, r.lastIndex, r.count, r.table == a});
    return out;
}

TEST_F(Fixture, RunListShapes)
{
    struct Piece {
        bool tableA;
        std::vector<uint32_t> sources;
    };
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        // A run goes on only while the table stays the same and the source number rises by one.
        // For 5,6,7 pasted twice, the step from 7 back to 5 starts a second run at index 3; 1,2
        // then 3,4 stays one run over indexes 0 to 3.
        std::vector<RunShape> runs;
    } cases[] = {
        {"one frame", {{true, {5}}}, {{5, 5, 0, 0, 1, true}}},
        {"5,6,7 twice from one table", {{true, {5, 6, 7}}, {true, {5, 6, 7}}}, {{5, 7, 0, 2, 3, true}, {5, 7, 3, 5, 3, true}}},
        {"7 of one table, 8 of another", {{true, {7}}, {false, {8}}}, {{7, 7, 0, 0, 1, true}, {8, 8, 1, 1, 1, false}}},
        {"a run that continues across pastes", {{true, {1, 2}}, {true, {3, 4}}}, {{1, 4, 0, 3, 4, true}}},
        {"single frame last", {{true, {1, 2, 3}}, {false, {0}}}, {{1, 3, 0, 2, 3, true}, {0, 0, 3, 3, 1, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document per case makes the expected indexes start at 0.
        CTestDoc doc(services, profile);
        for (const Piece& p : c.pieces) {
            ClipBlock block = MakeBlock(p.tableA ? a.get() : b.get(), p.sources);
            // Pasting at the current frame count appends, so the pieces keep their listed order.
            doc.Paste(block, doc.GetFrameCount());
            FreeClip(block);
        }
        EXPECT_EQ(Shapes(doc, a.get()), c.runs);
    }
}

TEST_F(Fixture, TimesMeasureRunByRun)
{
    CTestDoc doc(services, profile);
    EXPECT_EQ(doc.GetTimeAt(0), 0u);
    ClipBlock first = MakeBlock(a.get(), Range(10, 19));   // 10 frames of 26 ms
    ClipBlock second = MakeBlock(b.get(), Range(500, 504));  // 5 frames
    doc.Paste(first, 0);
    // Index 10 is the end of the first paste, so sources 500 to 504 land at indexes 10 to 14 as a
    // second run.
    doc.Paste(second, 10);
    FreeClip(first);
    FreeClip(second);
    ASSERT_EQ(doc.GetRuns().size(), 2u);
    EXPECT_EQ(doc.GetTimeAt(0), 0u);
    EXPECT_EQ(doc.GetTimeAt(3), 3u * 26);
    EXPECT_EQ(doc.GetTimeAt(10), 10u * 26);
    // Two frames into the second run: 260 ms for the first run plus 2 * 26 gives 312.
    EXPECT_EQ(doc.GetTimeAt(12), 12u * 26);
    // Index 15 is one past the last frame, which yields the full length, 390 ms.
    EXPECT_EQ(doc.GetTimeAt(15), 15u * 26) << "the total";
}

TEST_F(Fixture, AccessorsOnEmptyAndFilledDocuments)
{
    CTestDoc doc(services, profile);
    EXPECT_FALSE(doc.HasFrames());
    EXPECT_EQ(doc.GetLayer(), -1);
    EXPECT_EQ(doc.GetDisplayLevel(0), 0);
    EXPECT_EQ(doc.GetFrameSampleRate(0), 0u);
    EXPECT_EQ(doc.GetTimeAt(5), 0u);

    ClipBlock block = MakeBlock(a.get(), {0, 1, 2});
    doc.Paste(block, 0);
    FreeClip(block);
    EXPECT_EQ(doc.GetLayer(), LAYER_III);
    // 0x80C8 is 0x8000, the cut flag, combined with 0xC8, which is 200.
    EXPECT_EQ(doc.GetDisplayLevel(0), 0x80C8) << "level 200 with its cut flag";
    EXPECT_EQ(doc.GetDisplayLevel(1), 201) << "no cut flag inside the pasted range";
    EXPECT_EQ(doc.GetFrameSampleRate(1), 44100u);
    EXPECT_EQ(doc.GetFrameBitrate(1), 128);
    EXPECT_EQ(doc.GetFrameMode(1), 1);
    EXPECT_EQ(doc.GetDisplayLevel(99), 0) << "outside the list";
}

TEST_F(Fixture, TableReferencesFollowEntries)
{
    // The table's own 1000 record uses plus one per entry anywhere.
    {
        CTestDoc doc(services, profile);
        ClipBlock block = MakeBlock(a.get(), Range(0, 9));
        EXPECT_EQ(a.get()->UseCount(), 1010u);
        doc.Paste(block, 0);
        // Index 5 falls inside the first paste, so its entries end up on both sides of the new
        // ones.
        doc.Paste(block, 5);
        EXPECT_EQ(a.get()->UseCount(), 1030u) << "each paste holds its own references";
        doc.EraseRange(0, 4);  // the undo record holds the five it removed
        // 15 entries in the document, 5 in the undo record and 10 in the block still add up to 30.
        EXPECT_EQ(a.get()->UseCount(), 1030u);
        FreeClip(block);
        EXPECT_EQ(a.get()->UseCount(), 1020u);
    }
    EXPECT_EQ(a.get()->UseCount(), 1000u) << "the document and its undo records released theirs";
}

} // namespace
