// Markers and fades.
#include <functional>

#include <gtest/gtest.h>

#include "DocTestUtil.h"

namespace {

// Members are destroyed in reverse order, so the table holder, declared before the document, is
// still there while the document gives up its frames.
struct Doc : testing::Test {
    CRecordingServices services;
    CMemoryProfile profile;
    CTableHolder table{2000};
    CTestDoc doc{services, profile};
    CRecordingView view;

    // Puts source frames 0 to n-1 at the front, so index and source frame agree in an empty
    // document. n must be at least 1, because n - 1 wraps around at 0. Filling is an ordinary
    // paste: it marks the document modified and sets the cut flags at both ends.
    void Fill(uint32_t n)
    {
        ClipBlock block = MakeBlock(table.get(), Range(0, n - 1));
        doc.Paste(block, 0);
        FreeClip(block);
    }
    // Both ends are included, so Gains(0, 4) returns five values.
    std::vector<float> Gains(uint32_t first, uint32_t last) const
    {
        std::vector<float> out;
        for (uint32_t i = first; i <= last; ++i)
            out.push_back(doc.GetEntry(i).gain);
        return out;
    }
};

// Marker indexes follow the order of adding, not the position. The document has no frames here,
// and markers are still accepted at their given positions.
TEST_F(Doc, MarkerNamesAndNumbers)
{
    // A new marker gets the lowest number no marker of its kind has.
    doc.AddMarker(4, MARKER_PLAIN);
    doc.AddMarker(40, MARKER_CUE_IN);
    doc.AddMarker(50, MARKER_PLAIN);
    doc.AddMarker(60, MARKER_PLAIN);
    EXPECT_EQ(doc.GetMarkerName(0), "Marker 0");
    EXPECT_EQ(doc.GetMarkerName(1), "Cue in 0");
    EXPECT_EQ(doc.GetMarkerName(3), "Marker 2");
    doc.RemoveMarkerNear(51);  // marker 1
    doc.AddMarker(80, MARKER_CUE_OUT);
    doc.AddMarker(90, MARKER_PLAIN);
    EXPECT_EQ(doc.GetMarkerName(3), "Cue out 0");
    EXPECT_EQ(doc.GetMarkerName(4), "Marker 1") << "the number marker 1 left";
    doc.AddMarker(95, MARKER_PLAIN);
    EXPECT_EQ(doc.GetMarkerName(5), "Marker 3") << "numbers never repeat";
    // Type 7 shares the name pattern of plain markers but counts its numbers separately, so a
    // second "Marker 0" may stand beside the plain one.
    doc.AddMarker(1, 7);
    EXPECT_EQ(doc.GetMarkerName(6), "Marker 0") << "unknown types use the marker pattern and number on their own";
    EXPECT_TRUE(doc.IsModified());

    // A moved marker keeps its kind, number and name and its place in the list.
    doc.RenameMarker(1, "Verse");
    MarkerRecord taken{};
    // Taking a marker up removes it from the list and hands back its index and record. Both are
    // needed to put it back in the same place later.
    ASSERT_EQ(doc.TakeMarkerNear(41, taken), 1);
    EXPECT_EQ(doc.GetMarkerCount(), 6);
    doc.AddMarker(20, MARKER_CUE_IN);
    EXPECT_EQ(doc.GetMarkerName(6), "Cue in 0") << "while it is taken up, its number is free";
    // The marker comes back as number 1 because the one added at 20 now holds 0. Its own name
    // "Verse" is left alone.
    ASSERT_TRUE(doc.PutMarker(1, taken, 70));
    EXPECT_EQ(doc.GetMarkerName(1), "Verse");
    EXPECT_EQ(doc.GetMarkerPosition(1), 70u);
    EXPECT_EQ(doc.GetMarkerType(1), MARKER_CUE_IN);
    EXPECT_EQ(doc.GetMarkers()[1].number, 1) << "a number taken meanwhile is not given twice";
    EXPECT_EQ(doc.TakeMarkerNear(300, taken), -1);
    // Four markers remain after these removals, so indexes 9 and 5 below both lie outside the
    // list.
    doc.RemoveMarkerNear(70);
    doc.RemoveMarkerNear(20);
    doc.RemoveMarkerNear(1);
    doc.RemoveMarkerNear(95);

    doc.RenameMarker(0, std::string(150, 'x'));
    EXPECT_EQ(doc.GetMarkerName(0), std::string(99, 'x'));
    // Indexes outside the list are harmless: renaming does nothing, and the getters return an
    // empty name, position 0 or the plain type.
    doc.RenameMarker(9, "nobody");
    EXPECT_EQ(doc.GetMarkerName(9), "");
    EXPECT_EQ(doc.GetMarkerPosition(-1), 0u);
    EXPECT_EQ(doc.GetMarkerType(5), MARKER_PLAIN);
}

TEST_F(Doc, FindMarkerNearUsesTheFirstViewsScale)
{
    doc.AddView(&view);
    view.pixelsPerFrame = 0.5;
    doc.AddMarker(100, MARKER_PLAIN);
    // The reach is measured on screen, not in frames. At half a pixel per frame, 9 frames make 4.5
    // pixels and still hit, while 10 make 5 and miss.
    EXPECT_EQ(doc.FindMarkerNear(109), 0) << "9 frames = 4 pixels";
    EXPECT_EQ(doc.FindMarkerNear(110), -1) << "10 frames = 5 pixels";
    EXPECT_EQ(doc.FindMarkerNear(91), 0);
    doc.AddMarker(104, MARKER_PLAIN);
    doc.AddMarker(96, MARKER_PLAIN);
    view.pixelsPerFrame = 1.0;
    EXPECT_EQ(doc.FindMarkerNear(100), 0);
    // Frame 102 is two away from both 100 and 104. The marker at 100 was added first and wins; at
    // 103 the one at 104 is nearer.
    EXPECT_EQ(doc.FindMarkerNear(102), 0) << "equal distance: the earlier in the list wins";
    EXPECT_EQ(doc.FindMarkerNear(103), 1);

    // Index 2 is the marker at 96. Index 3 does not exist, so the second call must leave the play
    // head and the scrolling alone.
    doc.GotoMarker(2);
    doc.GotoMarker(3);
    ASSERT_EQ(view.playHeads, std::vector<uint32_t>{96});
    EXPECT_EQ(view.ensureVisible, 1);
    doc.RemoveView(&view);
}

// The steps run in order on one document, each starting from what the one before left. The markers
// begin at 50 and 80, move to 40 and 70 when frames 0 to 9 go, and after frame 40 is erased only
// the second is left, at 69.
TEST_F(Doc, EveryChangeOfTheMarkerListIsReportedOnce)
{
    Fill(100);
    doc.AddView(&view);
    CRecordingView second;
    doc.AddView(&second);
    ClipBlock block = MakeBlock(table.get(), Range(0, 9));
    // Each step with whether it changes the marker list.
    const struct {
        const char* what;
        std::function<void()> step;
        bool changes;
    } steps[] = {
        {"add", [&] { doc.AddMarker(50, MARKER_PLAIN); }, true},
        {"add another", [&] { doc.AddMarker(80, MARKER_CUE_IN); }, true},
        {"rename", [&] { doc.RenameMarker(0, "Verse"); }, true},
        {"rename outside the list", [&] { doc.RenameMarker(5, "x"); }, false},
        {"remove nothing near", [&] { doc.RemoveMarkerNear(20); }, false},
        {"find", [&] { doc.FindMarkerNear(50); }, false},
        {"erase behind the markers", [&] { doc.EraseRange(90, 95); }, false},
        {"erase in front: both move", [&] { doc.EraseRange(0, 9); }, true},
        {"erase the marker at 40", [&] { doc.EraseRange(40, 40); }, true},
        {"paste behind them", [&] { doc.Paste(block, 80); }, false},
        {"paste in front", [&] { doc.Paste(block, 0); }, true},
        {"undo the paste in front", [&] { doc.Undo(); }, true},
        {"undo the paste behind", [&] { doc.Undo(); }, false},
        {"erase outside around the markers", [&] { doc.EraseOutside(30, 80); }, true},
        {"fade", [&] { doc.FadeIn(0, 20); }, false},
        {"remove", [&] { doc.RemoveMarkerNear(doc.GetMarkerPosition(0)); }, true},
    };
    for (const auto& s : steps) {
        // Counting from here separates the step's own reports from earlier ones, so a missing
        // report shows up as well as a doubled one.
        const int before = view.markerUpdates;
        s.step();
        EXPECT_EQ(view.markerUpdates - before, s.changes ? 1 : 0) << s.what;
        EXPECT_EQ(second.markerUpdates, view.markerUpdates) << s.what << ": every view hears it";
    }
    FreeClip(block);
}

TEST_F(Doc, FadeExamples)
{
    CTableHolder flat(10, 200, LAYER_III, 0);  // every frame at level 200
    ClipBlock block = MakeBlock(flat.get(), Range(0, 9));
    doc.Paste(block, 0);
    FreeClip(block);
    auto levels = [&] {
        std::vector<int16_t> out;
        for (uint32_t i = 0; i < 5; ++i)
            out.push_back(doc.GetEntry(i).Level());
        return out;
    };
    // At the default depth of 2 % the first frame loses 0.02 and the loss shrinks evenly to
    // nothing at the last. On level 200 that gives 196 to 200 in steps of one.
    doc.FadeIn(0, 4);
    EXPECT_EQ(Gains(0, 4), (std::vector<float>{0.98f, 0.985f, 0.99f, 0.995f, 1.0f}));
    EXPECT_EQ(levels(), (std::vector<int16_t>{196, 197, 198, 199, 200}));
    // A fade subtracts from the gain already there: 0.98 - 0.02 = 0.96.
    doc.FadeIn(0, 4);
    EXPECT_FLOAT_EQ(doc.GetEntry(0).gain, 0.96f) << "repeated fade-ins deepen the fade";

    doc.ClearFade(0, 9);
    EXPECT_EQ(levels(), (std::vector<int16_t>{200, 200, 200, 200, 200}));
    doc.FadeOut(0, 4);
    EXPECT_EQ(Gains(0, 4), (std::vector<float>{1.0f, 0.995f, 0.99f, 0.985f, 0.98f}));

    doc.ClearFade(0, 9);
    // A fade spreads over the distance between first and last frame, which is zero here, so there
    // is nothing to spread and the gain stays at 1.
    doc.FadeIn(3, 3);
    EXPECT_EQ(doc.GetEntry(3).gain, 1.0f) << "one frame: no fade";
    doc.FadeLevelDown(3, 3);
    EXPECT_FLOAT_EQ(doc.GetEntry(3).gain, 0.98f) << "the level steps act on one frame";
}

TEST_F(Doc, LevelsAreSourceTimesGainTruncated)
{
    Fill(5);  // source levels 200..204
    // Products are cut off, not rounded: 201 * 0.985 = 197.985 becomes 197, and 202 * 0.99 =
    // 199.98 becomes 199.
    doc.FadeIn(0, 4);
    // 200 * 0.98, 201 * 0.985, 202 * 0.99, 203 * 0.995, 204 * 1
    EXPECT_EQ(doc.GetEntry(0).Level(), 196);
    EXPECT_EQ(doc.GetEntry(1).Level(), 197);
    EXPECT_EQ(doc.GetEntry(2).Level(), 199);
    EXPECT_EQ(doc.GetEntry(3).Level(), 201);
    EXPECT_EQ(doc.GetEntry(4).Level(), 204);
    // The mask removes the top bit of the display level, which carries the cut flag. Frames 0 and
    // 4 have it set as the ends of the pasted block.
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(doc.GetDisplayLevel(i) & 0x7FFF, doc.GetEntry(i).Level());
}

TEST_F(Doc, LevelStepsClampAndProfileIsReadEachTime)
{
    Fill(4);
    profile.WriteInt("Settings", "fade DEPTH", 50);  // names without regard to case
    doc.FadeLevelDown(0, 0);
    EXPECT_FLOAT_EQ(doc.GetEntry(0).gain, 0.5f);
    doc.FadeLevelDown(0, 0);
    // The gain went from 1 to 0.5 to 0 in the two steps before; this third one would reach -0.5
    // and is held at 0.
    doc.FadeLevelDown(0, 0);
    EXPECT_EQ(doc.GetEntry(0).gain, 0.0f);
    EXPECT_EQ(doc.GetEntry(0).Level(), 0);
    profile.WriteInt("Settings", "Fade depth", 2);
    // The new depth counts at once, and a frame faded to silence can be raised again, here from 0
    // to 0.02.
    doc.FadeLevelUp(0, 0);
    EXPECT_FLOAT_EQ(doc.GetEntry(0).gain, 0.02f);
    doc.ClearFade(1, 1);
    doc.FadeLevelDown(1, 1);
    doc.FadeLevelUp(1, 1);
    doc.FadeLevelUp(1, 1);
    EXPECT_EQ(doc.GetEntry(1).gain, 1.0f) << "clamped at 1";
    // The level returns to exactly 201 because it is worked out from the table's level and the
    // gain each time, so truncation does not build up over repeated steps.
    EXPECT_EQ(doc.GetEntry(1).Level(), 201);
}

// The leads are cut to the range. For 100 to 110 both leads of 20 exceed the distance of 10, so
// both fades cover the whole range and overlap. For 10 to 40 the fade-in ends at 10 + 5 = 15 and
// the fade-out starts at 40 - 8 = 32.
TEST_F(Doc, AutoFadeLeadLengths)
{
    struct Case {
        uint32_t first, last;
        int leadIn, leadOut;
        uint32_t inEnd, outStart;
    } cases[] = {
        {100, 110, 20, 20, 110, 100},
        {0, 1000, 20, 20, 20, 980},
        {10, 40, 5, 8, 15, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        // Every case needs its own document, since fades add up and gains left by one case would
        // spoil the next.
        CTestDoc d(services, profile);
        ClipBlock block = MakeBlock(table.get(), Range(0, 1099));
        d.Paste(block, 0);
        FreeClip(block);
        profile.WriteInt("Settings", "Lead in", c.leadIn);
        profile.WriteInt("Settings", "Lead out", c.leadOut);
        d.AutoFade(c.first, c.last);
        // The expected gains: a fade-in over first..inEnd, then a fade-out
        // over outStart..last, both linear at depth 2.
        for (uint32_t i = c.first; i <= c.last; ++i) {
            // Worked out here independently of the document, with the fade-out taken from the gain
            // the fade-in left. In the overlapping case frame 105 gets 1 - 0.01 - 0.01 = 0.98.
            float g = 1.0f;
            if (i <= c.inEnd)
                g -= 0.02f * (1.0f - static_cast<float>(i - c.first) / static_cast<float>(c.inEnd - c.first));
            if (i >= c.outStart) {
                const float r = 0.02f * static_cast<float>(i - c.outStart) / static_cast<float>(c.last - c.outStart);
                g = r >= g ? 0.0f : g - r;
            }
            // A small tolerance allows for the order of the float operations differing. The check
            // stops the test at the first wrong frame instead of listing hundreds.
            ASSERT_NEAR(d.GetEntry(i).gain, g, 1e-6) << i;
        }
        // The frames next to the range must stay at full gain. A range starting at 0 has no frame
        // before it, and first - 1 would wrap around.
        if (c.first > 0) {
            EXPECT_EQ(d.GetEntry(c.first - 1).gain, 1.0f);
        }
        EXPECT_EQ(d.GetEntry(c.last + 1).gain, 1.0f);
    }
}

TEST_F(Doc, CurvesRiseFromZeroToOne)
{
    // Kinds 0 to 3 must all meet 0 and 1 exactly at the ends, or a fade would start or finish with
    // a jump.
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_FLOAT_EQ(CMireltaDoc::FadeCurveValue(kind, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(CMireltaDoc::FadeCurveValue(kind, 1.0f), 1.0f);
    }
    // With 0.5 to the fifth power = 0.03125, kind 1 rises fast at first and kind 3 is its mirror
    // image; kind 2 uses the cube, 1 - 0.125. A kind without a formula of its own, such as 9, is a
    // straight line.
    EXPECT_FLOAT_EQ(CMireltaDoc::FadeCurveValue(1, 0.5f), 1.0f - 0.03125f);
    EXPECT_FLOAT_EQ(CMireltaDoc::FadeCurveValue(2, 0.5f), 0.875f);
    EXPECT_FLOAT_EQ(CMireltaDoc::FadeCurveValue(3, 0.5f), 0.03125f);
    EXPECT_FLOAT_EQ(CMireltaDoc::FadeCurveValue(9, 0.3f), 0.3f);

    Fill(5);
    // The paste in Fill has marked the document modified, so the flag is cleared to show that
    // SetFadeCurve leaves it alone.
    doc.SetModifiedFlag(false);
    doc.SetFadeCurve(3);
    EXPECT_TRUE(doc.IsFadeCurve(3));
    EXPECT_FALSE(doc.IsModified()) << "choosing a curve changes no frame";
    doc.FadeOut(0, 4);
    // Frame 2 is halfway through 0 to 4, where curve 3 has reached just 0.03125, so it loses that
    // share of the 2 % depth and ends at 0.999375.
    EXPECT_FLOAT_EQ(doc.GetEntry(2).gain, 1.0f - 0.02f * 0.03125f);
}

} // namespace
