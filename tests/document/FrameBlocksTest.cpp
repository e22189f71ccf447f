// Edits where the document's frame list keeps its entries in blocks of
// 1024: erases and pastes that start or end on a block's edge, span several
// blocks, reach frame 0 or the end, and their undo and redo. Each is checked
// against a plain vector of (table, source frame, cut flag) and the runs
// read off that vector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocTestUtil.h"

namespace {

// Cases place their edges relative to this, so b - 1 and 2 * b stay on block edges if the list's
// block size changes. The fixed 5000 frames must still reach past 4 * b + 5, which is 4101 at
// 1024.
constexpr uint32_t kBlock = CFrameList::kBlockEntries;

// Tables are compared by pointer. The defaulted comparison includes the cut flag, so a check that
// leaves it out must zero it on both sides first.
struct PlainFrame {
    CFrameTable* table;
    uint32_t source;
    int32_t cutFlag;
    bool operator==(const PlainFrame&) const = default;
};

// Erase bounds are inclusive. Positions count in the list as the earlier ops of the same case left
// it, not in the loaded document.
struct Op {
    enum Kind { Erase, EraseOutside, Paste } kind;
    uint32_t a, b;  // Erase(a..b), EraseOutside(a..b), Paste(at a, b frames)
    int table = 2;  // Paste: 0 and 1 are the tables the document is made of, 2 another
    uint32_t source = 0;  // Paste: the first source frame
};

// The document keeps using these objects, so a test declares the Rig first and lets the document
// go before it reads the tables' use counts.
struct Rig {
    CRecordingServices services;
    CMemoryProfile profile;
    CTableHolder tables[3] = {CTableHolder(6000), CTableHolder(6000), CTableHolder(6000)};

    // Frames 0..n-1 of the document are source frames 0..n-1, of table 0 and
    // table 1 by turns every 700 frames: runs end inside blocks and on their
    // edges.
    std::vector<PlainFrame> Initial(uint32_t n) const
    {
        std::vector<PlainFrame> out;
        // Source numbers run on across a change of table: 699 is of table 0 and 700 of table 1. A
        // run must therefore end on the table alone, even where the sources are consecutive.
        for (uint32_t k = 0; k < n; ++k)
            out.push_back({tables[(k / 700) % 2].get(), k, 0});
        return out;
    }
};

// Fills an empty document through Paste, so the loading is itself an undoable edit and the caller
// must read its base undo count afterwards.
void Load(CTestDoc& doc, const std::vector<PlainFrame>& frames)
{
    ClipBlock block;
    block.count = static_cast<uint32_t>(frames.size());
    block.layer = LAYER_III;
    block.frames = new CFrameList;
    for (const PlainFrame& f : frames) {
        // An entry stands for one use of its table, and that use is taken by hand here before the
        // entry goes into the list.
        f.table->AddRef(1);
        block.frames->Add(FrameEntry(f.table, f.source, static_cast<int16_t>(f.table->GetLevel(f.source)), 0, 1.0f));
    }
    doc.Paste(block, 0);
    FreeClip(block);
}

// The rules of the edits written out on the vector.
void PlainErase(std::vector<PlainFrame>& v, uint32_t first, uint32_t last)
{
    // The neighbours are marked before the erase, while the indices still hold. Erasing 100..199
    // marks 99 and 200, and the latter then moves to 100. A side that has no frame left marks
    // nothing.
    if (first > 0)
        v[first - 1].cutFlag = 1;
    if (last + 1 < v.size())
        v[last + 1].cutFlag = 1;
    v.erase(v.begin() + first, v.begin() + last + 1);
}

void Apply(std::vector<PlainFrame>& v, const Op& op, const Rig& rig)
{
    switch (op.kind) {
    case Op::Erase: PlainErase(v, op.a, op.b); break;
    case Op::EraseOutside: {
        const auto lastIndex = static_cast<uint32_t>(v.size() - 1);
        // The tail goes first so that a still names the same frame. With 5000 frames, keeping
        // 1524..3073 erases 3074..4999, then 0..1523, and leaves 1550. When b is already the last
        // frame nothing is erased there, but the frame is still marked.
        if (op.b < lastIndex)
            PlainErase(v, op.b + 1, lastIndex);
        else
            v[op.b].cutFlag = 1;
        if (op.a > 0)
            PlainErase(v, 0, op.a - 1);
        break;
    }
    case Op::Paste: {
        std::vector<PlainFrame> block;
        for (uint32_t k = 0; k < op.b; ++k)
            block.push_back({rig.tables[op.table].get(), op.source + k, 0});
        // Both ends of the pasted block are marked and the frames around it keep their flags. A
        // one-frame paste marks the same frame twice. The block must not be empty, as front() and
        // back() need an element.
        block.front().cutFlag = 1;
        block.back().cutFlag = 1;
        v.insert(v.begin() + op.a, block.begin(), block.end());
        break;
    }
    }
}

void Apply(CTestDoc& doc, const Op& op, const Rig& rig)
{
    switch (op.kind) {
    case Op::Erase: doc.EraseRange(op.a, op.b); break;
    case Op::EraseOutside: doc.EraseOutside(op.a, op.b); break;
    case Op::Paste: {
        // Range takes an inclusive last frame, hence the - 1; b must be at least 1 or the
        // subtraction goes below the first source.
        ClipBlock block = MakeBlock(rig.tables[op.table].get(), Range(op.source, op.source + op.b - 1));
        doc.Paste(block, op.a);
        FreeClip(block);
        break;
    }
    }
}

// Without cut flags the field is written as 0, to compare with states that went through
// WithoutCutFlags. That is how states after undo and redo are compared; the flags themselves are
// checked right after each edit.
std::vector<PlainFrame> Frames(const CMireltaDoc& doc, bool withCutFlags)
{
    std::vector<PlainFrame> out;
    for (uint32_t i = 0; i < doc.GetFrameCount(); ++i) {
        const FrameEntry& e = doc.GetEntry(i);
        out.push_back({e.Table(), e.sourceFrame, withCutFlags ? e.cutFlag : 0});
    }
    return out;
}

// Works on a copy, so the caller's list keeps its flags for the next op.
std::vector<PlainFrame> WithoutCutFlags(std::vector<PlainFrame> v)
{
    for (PlainFrame& f : v)
        f.cutFlag = 0;
    return v;
}

// "" when the runs are the maximal stretches of consecutive source frames
// of one table, in order; else the first difference.
std::string RunsDiffer(const CMireltaDoc& doc, const std::vector<PlainFrame>& v)
{
    const std::vector<FrameRun>& runs = doc.GetRuns();
    size_t k = 0;
    // Each pass handles one expected run, frames i..j, and k counts them. An empty list makes no
    // pass and so expects no runs.
    for (uint32_t i = 0; i < v.size(); ++k) {
        uint32_t j = i;
        // Cut flags do not end a run. Frames 2000..2099 erased and pasted back from table 0 rejoin
        // the stretch 1400..2099, though 1999, 2000, 2099 and 2100 are all marked.
        while (j + 1 < v.size() && v[j + 1].table == v[i].table && v[j + 1].source == v[j].source + 1)
            ++j;
        if (k >= runs.size())
            return "run " + std::to_string(k) + " missing";
        const FrameRun& r = runs[k];
        if (r.table != v[i].table || r.firstSource != v[i].source || r.lastSource != v[j].source ||
            r.firstIndex != i || r.lastIndex != j || r.count != j - i + 1)
            return "run " + std::to_string(k) + " is frames " + std::to_string(r.firstIndex) + ".." +
                   std::to_string(r.lastIndex) + " (sources " + std::to_string(r.firstSource) + ".." +
                   std::to_string(r.lastSource) + "), expected frames " + std::to_string(i) + ".." +
                   std::to_string(j) + " (sources " + std::to_string(v[i].source) + ".." +
                   std::to_string(v[j].source) + ")";
        i = j + 1;
    }
    // A shortage has already returned above, so a difference here means the document has runs left
    // over.
    return k == runs.size() ? "" : std::to_string(runs.size() - k) + " runs too many";
}

TEST(FrameBlocks, EditsOnBlockEdgesMatchThePlainList)
{
    const uint32_t b = kBlock;
    // In the last case the ops build on each other: 5000 frames become 4998, 4999, 4998, 5000,
    // 4999, 5000, 3965, 3966 and finally 1918. Changing one op shifts what the later ones hit.
    const struct Case {
        const char* what;
        uint32_t frames;
        std::vector<Op> ops;
    } cases[] = {
        {"erase inside one block", 5000, {{Op::Erase, 100, 199}}},
        {"erase of exactly the second block", 5000, {{Op::Erase, b, 2 * b - 1}}},
        {"erase up to a block's last frame", 5000, {{Op::Erase, b - 24, b - 1}}},
        {"erase from a block's first frame", 5000, {{Op::Erase, b, b + 6}}},
        {"erase across three blocks", 5000, {{Op::Erase, b - 24, 3 * b + 27}}},
        {"erase from frame 0 past a block", 5000, {{Op::Erase, 0, b + 476}}},
        {"erase of the last frames", 5000, {{Op::Erase, 3000, 4999}}},
        {"erase of every frame, then a paste", 5000, {{Op::Erase, 0, 4999}, {Op::Paste, 0, 10, 2, 0}}},
        {"erase outside, both parts over blocks", 5000, {{Op::EraseOutside, b + 500, 3 * b + 1}}},
        {"paste at frame 0 of more than two blocks", 5000, {{Op::Paste, 0, 2 * b + 452, 2, 0}}},
        {"paste at the end", 5000, {{Op::Paste, 5000, b + 76, 2, 100}}},
        {"paste at a block's edge", 5000, {{Op::Paste, b, 10, 2, 0}}},
        {"paste one frame before a block's edge", 5000, {{Op::Paste, b - 1, 1, 2, 7}}},
        {"paste into a document of less than a block", 300, {{Op::Paste, 150, 3 * b, 2, 0}}},
        {"paste that fills a block up exactly", 5000, {{Op::Erase, 0, 23}, {Op::Paste, 500, 24, 2, 0}}},
        {"erase and put the same frames back: the runs join again",
         5000,
         {{Op::Erase, 2000, 2099}, {Op::Paste, 2000, 100, 0, 2000}}},
        {"paste that continues the runs on both sides", 5000,
         {{Op::Erase, b - 3, b + 2}, {Op::Paste, b - 3, 6, 1, b - 3}}},
        {"many one-frame edits across block edges",
         5000,
         {{Op::Erase, b - 1, b}, {Op::Paste, b - 1, 1, 2, 9}, {Op::Erase, 2 * b, 2 * b},
          {Op::Paste, 2 * b - 1, 2, 2, 11}, {Op::Erase, 0, 0}, {Op::Paste, 0, 1, 2, 3},
          {Op::Erase, 3 * b - 5, 4 * b + 5}, {Op::Paste, 3 * b - 6, 1, 0, 4095}, {Op::Erase, 1, 2 * b}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        {
            // The inner scope destroys the document, with its undo list, before the use counts are
            // read below.
            CTestDoc doc(rig.services, rig.profile);
            std::vector<PlainFrame> plain = rig.Initial(c.frames);
            Load(doc, plain);
            // Load pastes entries as one block, so the plain list gets the marks that a paste puts
            // on its first and last frame.
            plain.front().cutFlag = plain.back().cutFlag = 1;
            const size_t base = doc.GetUndoCount();
            std::vector<std::vector<PlainFrame>> states = {WithoutCutFlags(plain)};
            for (const Op& op : c.ops) {
                Apply(plain, op, rig);
                Apply(doc, op, rig);
                ASSERT_EQ(Frames(doc, true), plain);
                ASSERT_EQ(RunsDiffer(doc, plain), "");
                states.push_back(WithoutCutFlags(plain));
            }
            // Counted from the document and not from the ops, since one EraseOutside can add two
            // undo steps.
            const size_t steps = doc.GetUndoCount() - base;
            // The second round repeats undo and redo on entries the first round has already put
            // back once.
            for (int round = 0; round < 2; ++round) {
                for (size_t k = 0; k < steps; ++k)
                    doc.Undo();
                ASSERT_EQ(Frames(doc, false), states.front()) << "all undone, round " << round;
                ASSERT_EQ(RunsDiffer(doc, states.front()), "");
                for (size_t k = 0; k < steps; ++k)
                    doc.Redo();
                ASSERT_EQ(Frames(doc, false), states.back()) << "all redone, round " << round;
                ASSERT_EQ(RunsDiffer(doc, states.back()), "");
            }
        }
        // A count above 6000 means a use was never given back, one below means a use was given
        // back twice.
        for (const CTableHolder& t : rig.tables)
            EXPECT_EQ(t.get()->UseCount(), 6000u) << "only the records' own uses are left";
    }
}

// The list alone: entries moved between lists, copied and dropped keep one
// use each, and neighbouring blocks never hold less than a block together,
// however small the edits.
TEST(FrameBlocks, ListKeepsUsesAndFillsItsBlocks)
{
    CTableHolder a(5000), other(5000);
    std::vector<uint32_t> plain;
    {
        CFrameList list;
        for (uint32_t k = 0; k < 4000; ++k) {
            a.get()->AddRef(1);
            list.Add(FrameEntry(a.get(), k, 0, 0, 1.0f));
            plain.push_back(k);
        }
        // 4000 entries need (4000 + 1023) / 1024 = 4 blocks: three full ones and one of 928.
        EXPECT_EQ(list.BlockCount(), (4000 + kBlock - 1) / kBlock) << "appended entries fill their blocks";

        CFrameList moved, dropped;
        uint32_t step = 0;
        // A failed ASSERT in here leaves the lambda, not the test, so the edits after it still
        // run.
        auto check = [&](const char* what) {
            SCOPED_TRACE(testing::Message() << what << ", step " << step);
            ASSERT_EQ(list.Count(), plain.size());
            std::vector<uint32_t> got;
            list.ForEach(0, list.Count(), [&](const FrameEntry& e) { got.push_back(e.sourceFrame); });
            ASSERT_EQ(got, plain);
            // Get finds an entry by index while ForEach walks the list, so both ways of reading
            // are compared with the plain list.
            for (uint32_t i = 0; i < list.Count(); i += 97)
                ASSERT_EQ(list.Get(i).sourceFrame, plain[i]) << "index " << i;
            // If two neighbours hold at least 1024 together, k blocks hold at least k / 2 (rounded
            // down) times 1024 entries. For 4000 entries the limit is 8000 / 1024 + 1 = 8 blocks.
            EXPECT_LE(list.BlockCount(), 2 * list.Count() / kBlock + 1);
            // Dropped entries and copies are not in this sum, so those lists must be cleared
            // before each check.
            EXPECT_EQ(a.get()->UseCount(), 5000 + list.Count() + moved.Count());
        };
        // Small stretches moved out all over, some kept, some dropped.
        for (step = 0; step < 60; ++step) {
            const auto n = static_cast<uint32_t>(plain.size());
            // Scatters the positions repeatably: step 0 takes one entry at 0, step 1 takes 32 at
            // 7919 % 3999 = 3920.
            const uint32_t at = (step * 7919u) % n;
            // Lengths are 1 to 90, cut off at the list's end. As 31 and 90 share no factor, the 60
            // uncut lengths all differ and add up to at most 3630, so n never reaches 0.
            const uint32_t len = std::min(n - at, 1 + (step * 31u) % 90);
            list.MoveTo(at, len, step % 3 == 0 ? dropped : moved);
            plain.erase(plain.begin() + at, plain.begin() + at + len);
            dropped.Clear();
            check("move out");
        }
        // Moved back in front, then copies of a stretch at the end.
        std::vector<uint32_t> back;
        // The order is read before InsertAll, which empties the source list.
        moved.ForEach(0, moved.Count(), [&](const FrameEntry& e) { back.push_back(e.sourceFrame); });
        list.InsertAll(0, moved);
        plain.insert(plain.begin(), back.begin(), back.end());
        EXPECT_TRUE(moved.IsEmpty());
        check("all moved back");
        CFrameList copies;
        copies.InsertCopies(0, list, 10, 2000);
        // Copies take uses of their own, whereas moving entries between lists leaves the count
        // unchanged.
        EXPECT_EQ(a.get()->UseCount(), 5000 + list.Count() + 2000);
        list.InsertCopies(list.Count(), copies, 0, 2000);
        // The stretch is copied out first because a vector must not insert a range of its own
        // elements.
        const std::vector<uint32_t> copied(plain.begin() + 10, plain.begin() + 2010);
        plain.insert(plain.end(), copied.begin(), copied.end());
        copies.Clear();
        check("copies at the end");

        // An entry of a second table at the end shows that uses are counted per table.
        other.get()->AddRef(1);
        list.Add(FrameEntry(other.get(), 7, 0, 0, 1.0f));
        EXPECT_EQ(list.Get(list.LastIndex()).Table(), other.get());
        EXPECT_EQ(other.get()->UseCount(), 5001u);
    }
    // The list still held entries when its scope ended, so this also checks that its destructor
    // gives their uses back.
    EXPECT_EQ(a.get()->UseCount(), 5000u) << "the list let go of every use";
    EXPECT_EQ(other.get()->UseCount(), 5000u);
}

} // namespace
