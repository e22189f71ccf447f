// Erase, erase outside, paste, undo and redo, with markers following the
// frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "DocTestUtil.h"

namespace {

// Each test starts from a document holding source frames 0 to 19 in order, so at the start a
// frame's index equals its source number and a later mismatch shows what an edit moved. The tests
// edit through the document's public calls, then read frames, markers, runs and step counts back.
struct Edits : testing::Test {
    CRecordingServices services;
    CMemoryProfile profile;
    CTableHolder table{100};
    // Members are built in declaration order and destroyed in reverse. The document is given
    // services and profile here, so both must be declared above it, and it goes away before them
    // and before the table.
    CTestDoc doc{services, profile};

    void SetUp() override
    {
        // This paste is itself an undo step, so every test begins with one step in the list. The
        // empty paste below adds none, which is why a further paste brings the count to 2 and not
        // 3.
        ClipBlock block = MakeBlock(table.get(), Range(0, 19));
        doc.Paste(block, 0);
        FreeClip(block);
        doc.Paste(block, 0);  // a freed block is empty: no effect
    }
    std::vector<int32_t> CutFlags() const
    {
        std::vector<int32_t> out;
        for (uint32_t i = 0; i < doc.GetFrameCount(); ++i)
            out.push_back(doc.GetEntry(i).cutFlag);
        return out;
    }
};

TEST_F(Edits, EraseOneFrameMarksItsNeighbours)
{
    ASSERT_EQ(doc.GetFrameCount(), 20u);
    // Both ends of a range are inclusive, so (5, 5) removes one frame. Source 6 slides down to
    // index 5, and the flags land on the two frames that now meet, indexes 4 and 5. The sources
    // break there, giving the runs 0 to 4 and 6 to 19.
    doc.EraseRange(5, 5);
    EXPECT_EQ(doc.GetFrameCount(), 19u);
    EXPECT_EQ(doc.GetEntry(5).sourceFrame, 6u);
    EXPECT_EQ(doc.GetEntry(4).cutFlag, 1);
    EXPECT_EQ(doc.GetEntry(5).cutFlag, 1);
    EXPECT_EQ(doc.GetEntry(6).cutFlag, 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(services.waitDepth, 0);
    EXPECT_EQ(doc.GetRuns().size(), 2u);
}

TEST_F(Edits, EraseEverythingAndUndo)
{
    doc.AddMarker(3, MARKER_CUE_IN);
    doc.AddMarker(17, MARKER_PLAIN);
    // Taken after the markers are added, because the single undo below must take back the erase
    // alone and leave both markers in the list.
    const auto before = Sources(doc);
    doc.EraseRange(0, 19);
    EXPECT_FALSE(doc.HasFrames());
    EXPECT_EQ(doc.GetMarkerCount(), 0);
    EXPECT_TRUE(doc.GetRuns().empty());
    doc.Undo();
    EXPECT_EQ(Sources(doc), before);
    ASSERT_EQ(doc.GetMarkerCount(), 2);
    EXPECT_EQ(doc.GetMarkerName(0), "Cue in 0");
    EXPECT_EQ(doc.GetMarkerPosition(1), 17u);
}

// The part behind the range is a step of its own even when it holds no frames; the part in front
// becomes a step only if the range starts after frame 0. Keeping 5 to 9 therefore takes two steps,
// while keeping 0 to 19 takes one step that removes nothing.
TEST_F(Edits, EraseOutside)
{
    struct Case {
        const char* what;
        uint32_t first, last;
        std::vector<uint32_t> after;
        size_t undoSteps;
    } cases[] = {
        {"middle", 5, 9, Range(5, 9), 2},
        {"range at the end: an empty step first", 15, 19, Range(15, 19), 2},
        {"range from frame 0: only the part after", 0, 4, Range(0, 4), 1},
        {"whole document: nothing removed", 0, 19, Range(0, 19), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document per case keeps step counts and cut flags of one case out of the next.
        CTestDoc d(services, profile);
        ClipBlock block = MakeBlock(table.get(), Range(0, 19));
        d.Paste(block, 0);
        FreeClip(block);
        // The paste is already in the undo list, so only the difference counts. Undoing more than
        // that would take away the pasted frames too.
        const size_t stepsBefore = d.GetUndoCount();
        d.EraseOutside(c.first, c.last);
        EXPECT_EQ(Sources(d), c.after);
        EXPECT_EQ(d.GetUndoCount() - stepsBefore, c.undoSteps);
        EXPECT_EQ(d.GetEntry(d.GetFrameCount() - 1).cutFlag, 1);
        for (size_t k = 0; k < c.undoSteps; ++k)
            d.Undo();
        EXPECT_EQ(Sources(d), Range(0, 19)) << "one undo per removed part";
    }
}

TEST_F(Edits, OneEraseMoreThanTheDepthDropsTheOldestStep)
{
    // Together with the 20 frames from SetUp this makes 100 frames with sources 0 to 99, enough
    // for one erase more than the undo depth.
    ClipBlock block = MakeBlock(table.get(), Range(20, 99));
    doc.Paste(block, 20);
    FreeClip(block);
    ASSERT_EQ(doc.GetUndoCount(), 2u);
    // Two pastes and kUndoDepth + 1 erases make kUndoDepth + 3 steps, so both pastes and the first
    // erase fall out of the list. Undoing all that is left restores every erase but that first
    // one: 99 frames, not 100.
    const auto erases = static_cast<uint32_t>(kUndoDepth + 1);
    for (uint32_t i = 0; i < erases; ++i)
        doc.EraseRange(0, 0);
    EXPECT_EQ(doc.GetUndoCount(), kUndoDepth);
    EXPECT_EQ(doc.GetFrameCount(), 100u - erases);
    for (size_t i = 0; i < kUndoDepth; ++i)
        doc.Undo();
    EXPECT_EQ(doc.GetFrameCount(), 99u) << "the oldest erase is gone for good";
    EXPECT_TRUE(services.messages.empty());
    // With the list empty, undo reports a message and leaves the frames alone. Redo on an empty
    // list is silent.
    doc.Undo();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0].text, "Undo-Buffer is empty.");
    EXPECT_EQ(doc.GetFrameCount(), 99u);
}

TEST_F(Edits, MarkersFollowEraseAndComeBackWithUndo)
{
    doc.AddMarker(2, MARKER_PLAIN);
    doc.AddMarker(7, MARKER_CUE_OUT);
    doc.AddMarker(12, MARKER_CUE_IN);
    doc.RenameMarker(1, "inside");
    // The marker at 7 lies inside the range and goes with its frames, the one at 2 is in front and
    // stays, and the one at 12 drops by the five erased frames. Undo must bring the lost marker
    // back with its name and type, not just its position.
    doc.EraseRange(5, 9);
    ASSERT_EQ(doc.GetMarkerCount(), 2);
    EXPECT_EQ(doc.GetMarkerPosition(0), 2u);
    EXPECT_EQ(doc.GetMarkerPosition(1), 7u) << "12 moves down by 5";
    doc.AddMarker(1, MARKER_PLAIN);
    doc.Undo();
    ASSERT_EQ(doc.GetMarkerCount(), 2) << "a marker added is a step of its own";
    doc.Undo();
    ASSERT_EQ(doc.GetMarkerCount(), 3);
    EXPECT_EQ(doc.GetMarkerName(1), "inside");
    EXPECT_EQ(doc.GetMarkerType(1), MARKER_CUE_OUT);
    EXPECT_EQ(doc.GetMarkerPosition(2), 12u);
}

TEST_F(Edits, PasteMovesMarkersAtAndBehindTheInsertionPoint)
{
    doc.AddMarker(9, MARKER_PLAIN);
    doc.AddMarker(10, MARKER_PLAIN);
    ClipBlock block = MakeBlock(table.get(), {50, 51, 52});
    // A marker exactly at the insertion point belongs to the frame that is pushed back: 10 becomes
    // 13, while 9 stays. The flags fall on the first and last pasted frame, indexes 10 and 12.
    doc.Paste(block, 10);
    EXPECT_EQ(doc.GetMarkerPosition(0), 9u);
    EXPECT_EQ(doc.GetMarkerPosition(1), 13u);
    EXPECT_EQ(doc.GetEntry(10).sourceFrame, 50u);
    EXPECT_EQ(doc.GetEntry(10).cutFlag, 1);
    EXPECT_EQ(doc.GetEntry(12).cutFlag, 1);
    EXPECT_EQ(services.waitDepth, 0);

    doc.Paste(block, 10);  // the same block again: a second, independent copy
    EXPECT_EQ(doc.GetFrameCount(), 26u);
    FreeClip(block);
    // The second paste pushed the first copy from index 10 to 13. It is read after the block was
    // freed, so the document's frames must not depend on the caller's block.
    EXPECT_EQ(doc.GetEntry(13).sourceFrame, 50u);
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(Sources(doc), Range(0, 19));
    EXPECT_EQ(doc.GetMarkerPosition(1), 10u);
}

TEST_F(Edits, NothingChangesWhilePlaying)
{
    // A non-zero play request makes erase, erase outside, paste and undo return without effect and
    // without a message. The caller still owns the block after a refused paste and has to free it.
    doc.SetPlayRequest(2);
    ClipBlock block = MakeBlock(table.get(), {1});
    doc.EraseRange(0, 3);
    doc.EraseOutside(2, 3);
    doc.Paste(block, 0);
    doc.Undo();
    FreeClip(block);
    EXPECT_EQ(doc.GetFrameCount(), 20u);
    EXPECT_TRUE(services.messages.empty());
    doc.FadeLevelDown(0, 3);  // levels may change during playback
    EXPECT_LT(doc.GetEntry(0).gain, 1.0f);
    doc.SetPlayRequest(0);
}

TEST_F(Edits, RangesPastTheEndAreCutToTheList)
{
    // A view's selection can outlive frames another window erased.
    doc.EraseRange(25, 30);
    EXPECT_EQ(doc.GetFrameCount(), 20u);
    // Only the end of the range is cut, to 19, so two frames go. A range that starts past the end,
    // as in the call above, removes nothing.
    doc.EraseRange(18, 400);
    EXPECT_EQ(doc.GetFrameCount(), 18u);
    // The end is cut to index 17, leaving eight frames at indexes 0 to 7. The fade below is cut to
    // those eight, and the paste at 9999 lands at index 8, right behind them.
    doc.EraseOutside(10, 1000);
    EXPECT_EQ(Sources(doc), Range(10, 17));
    doc.FadeOut(0, 5000);
    EXPECT_FLOAT_EQ(doc.GetEntry(7).gain, 0.98f);
    ClipBlock block = MakeBlock(table.get(), {90});
    doc.Paste(block, 9999);
    FreeClip(block);
    EXPECT_EQ(doc.GetEntry(8).sourceFrame, 90u) << "pasted at the end";
    ClipBlock copy;
    doc.CopyToClip(copy, 50, 60);
    EXPECT_EQ(copy.count, 0u);
}

// What a person could tell apart in a document: every frame (source, level,
// gain) in order and every marker.
struct Snapshot {
    // Equality is by exact value, gain included, so undo and redo have to restore the stored gain
    // and not something close to it. Cut flags and runs are not part of the comparison.
    std::vector<std::tuple<uint32_t, int16_t, float>> frames;
    std::vector<std::tuple<uint32_t, int16_t, int16_t, std::string>> markers;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Snap(const CMireltaDoc& doc)
{
    Snapshot s;
    for (uint32_t i = 0; i < doc.GetFrameCount(); ++i) {
        const FrameEntry& e = doc.GetEntry(i);
        s.frames.emplace_back(e.sourceFrame, e.Level(), e.gain);
    }
    for (const MarkerRecord& m : doc.GetMarkers())
        s.markers.emplace_back(m.position, m.type, m.number, m.name);
    return s;
}

TEST_F(Edits, RedoBringsBackEachUndoneStepExactly)
{
    const struct {
        const char* what;
        std::function<void(CTestDoc&, CFrameTable*)> edit;
    } cases[] = {
        {"erase with a marker inside", [](CTestDoc& d, CFrameTable*) { d.EraseRange(5, 9); }},
        {"erase of every frame", [](CTestDoc& d, CFrameTable*) { d.EraseRange(0, 19); }},
        {"erase outside: two steps", [](CTestDoc& d, CFrameTable*) { d.EraseOutside(6, 13); }},
        {"erase outside at the end: an empty step first", [](CTestDoc& d, CFrameTable*) { d.EraseOutside(15, 19); }},
        {"paste of faded frames before markers",
         [](CTestDoc& d, CFrameTable*) {
             // Frames 15 to 18 lie inside the fade applied from 12 to 19, so the pasted copies
             // carry changed gains that redo must bring back. The paste at 7 also moves the
             // markers at 7 and 16 back by four.
             ClipBlock block;
             d.CopyToClip(block, 15, 18);
             d.Paste(block, 7);
             FreeClip(block);
         }},
        {"paste at the start",
         [](CTestDoc& d, CFrameTable* t) {
             ClipBlock block = MakeBlock(t, {60, 61, 62});
             d.Paste(block, 0);
             FreeClip(block);
         }},
        {"cut and paste elsewhere: two steps",
         [](CTestDoc& d, CFrameTable*) {
             ClipBlock block;
             // The copy must come before the erase, which removes these frames from the document.
             // The erase also takes the marker at 16, and the paste at 2 then moves the markers at
             // 3 and 7 to 8 and 12.
             d.CopyToClip(block, 14, 18);
             d.EraseRange(14, 18);
             d.Paste(block, 2);
             FreeClip(block);
         }},
    };
    // Read before any case builds a document, and compared after the inner block has destroyed it,
    // so references held by its frames and by its undo and redo lists are covered too.
    const uint32_t uses = table.get()->UseCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            CTestDoc d(services, profile);
            ClipBlock block = MakeBlock(table.get(), Range(0, 19));
            d.Paste(block, 0);
            FreeClip(block);
            d.AddMarker(3, MARKER_CUE_IN);
            d.AddMarker(7, MARKER_PLAIN);
            d.RenameMarker(1, "inside");
            d.AddMarker(16, MARKER_CUE_OUT);
            d.FadeOut(12, 19);
            const size_t base = d.GetUndoCount();
            const Snapshot before = Snap(d);
            c.edit(d, table.get());
            const Snapshot after = Snap(d);
            // A case that changed nothing would pass the undo and redo comparisons below without
            // testing them.
            ASSERT_NE(after, before);
            const size_t steps = d.GetUndoCount() - base;
            ASSERT_GE(steps, 1u);
            // The second round undoes steps that redo put back, so a step must survive the trip
            // between the two lists more than once.
            for (int round = 0; round < 2; ++round) {
                for (size_t k = 0; k < steps; ++k)
                    d.Undo();
                EXPECT_EQ(Snap(d), before);
                EXPECT_EQ(d.GetRedoCount(), steps);
                // Cleared so that the IsModified check below can only be satisfied by the redo
                // calls.
                d.SetModifiedFlag(false);
                for (size_t k = 0; k < steps; ++k)
                    d.Redo();
                EXPECT_EQ(Snap(d), after) << "round " << round;
                EXPECT_EQ(d.GetRedoCount(), 0u);
                EXPECT_EQ(d.GetUndoCount(), base + steps) << "each redone step can be undone again";
                EXPECT_TRUE(d.IsModified());
            }
            // Runs follow the frames: one per stretch of consecutive sources.
            size_t runs = d.HasFrames() ? 1 : 0;
            // Counts one run plus one for each break in the sources. After the cut and paste case
            // the order is 0, 1, 14 to 18, 2 to 13, 19: three breaks, so four runs. A document
            // without frames has none.
            for (uint32_t i = 1; i < d.GetFrameCount(); ++i)
                runs += d.GetEntry(i).sourceFrame != d.GetEntry(i - 1).sourceFrame + 1;
            EXPECT_EQ(d.GetRuns().size(), runs);
        }
        EXPECT_EQ(table.get()->UseCount(), uses) << "every copy let go of its table reference";
        EXPECT_TRUE(services.messages.empty());
        EXPECT_EQ(services.waitDepth, 0);
    }
}

TEST_F(Edits, AnyNewChangeForgetsWhatCanBeRedone)
{
    const struct {
        const char* what;
        std::function<void(CTestDoc&)> change;
    } cases[] = {
        {"erase", [](CTestDoc& d) { d.EraseRange(0, 0); }},
        {"erase outside", [](CTestDoc& d) { d.EraseOutside(1, 3); }},
        {"paste",
         [](CTestDoc& d) {
             ClipBlock block;
             d.CopyToClip(block, 0, 1);
             d.Paste(block, 4);
             FreeClip(block);
         }},
        // Redo puts back the marker list of its moment: it would drop these.
        {"new marker", [](CTestDoc& d) { d.AddMarker(2, MARKER_PLAIN); }},
        {"renamed marker", [](CTestDoc& d) { d.RenameMarker(0, "renamed"); }},
        {"removed marker", [](CTestDoc& d) { d.RemoveMarkerNear(4); }},
        {"fade", [](CTestDoc& d) { d.FadeIn(0, 9); }},
        {"fade deleted", [](CTestDoc& d) { d.ClearFade(0, 9); }},
        {"fade level", [](CTestDoc& d) { d.FadeLevelUp(0, 9); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTestDoc d(services, profile);
        ClipBlock block = MakeBlock(table.get(), Range(0, 19));
        d.Paste(block, 0);
        FreeClip(block);
        d.AddMarker(4, MARKER_PLAIN);
        // Erasing and undoing leaves exactly one step to redo, which the change under test must
        // discard. The marker at 4 gives the rename and remove cases something to act on.
        d.EraseRange(10, 14);
        d.Undo();
        ASSERT_EQ(d.GetRedoCount(), 1u);
        c.change(d);
        EXPECT_EQ(d.GetRedoCount(), 0u);
        const Snapshot now = Snap(d);
        // Redo must now do nothing; if the old step were still replayed, frames 10 to 14 would
        // vanish and the snapshots would differ.
        d.Redo();
        EXPECT_EQ(Snap(d), now) << "nothing left to redo";
    }
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(Edits, RedoReachesAsDeepAsUndo)
{
    ClipBlock block = MakeBlock(table.get(), Range(20, 99));
    doc.Paste(block, 20);
    FreeClip(block);
    // The <= gives kUndoDepth + 1 erases, so the list is full and the first erase can no longer be
    // undone. Undo therefore ends at 99 frames, and kUndoDepth redo steps lead back to the last
    // state.
    for (size_t i = 0; i <= kUndoDepth; ++i)
        doc.EraseRange(0, 0);
    const Snapshot last = Snap(doc);
    while (doc.GetUndoCount() > 0)
        doc.Undo();
    EXPECT_EQ(doc.GetRedoCount(), kUndoDepth);
    EXPECT_EQ(doc.GetFrameCount(), 99u);
    for (size_t i = 0; i < kUndoDepth; ++i)
        doc.Redo();
    EXPECT_EQ(Snap(doc), last);
    EXPECT_EQ(doc.GetUndoCount(), kUndoDepth);
    doc.Redo();
    EXPECT_EQ(Snap(doc), last) << "an empty redo list changes nothing";
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(Edits, NoRedoWhilePlaying)
{
    doc.EraseRange(3, 8);
    doc.Undo();
    doc.SetPlayRequest(2);
    // A redo refused during playback keeps its step in the list. The same call works once the
    // request is back to 0 and removes the six frames 3 to 8 again, leaving 14.
    doc.Redo();
    EXPECT_EQ(doc.GetFrameCount(), 20u);
    EXPECT_EQ(doc.GetRedoCount(), 1u);
    doc.SetPlayRequest(0);
    doc.Redo();
    EXPECT_EQ(doc.GetFrameCount(), 14u);
}

} // namespace
