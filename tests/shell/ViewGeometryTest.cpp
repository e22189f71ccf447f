// Zoom and scrolling of the view: the frame/pixel mapping, the zoom steps
// with their limits, and the scroll bar's codes, driven through the real
// scroll bar.
#include <gtest/gtest.h>

#include "LevelScale.h"
#include "ShellTestUtil.h"

namespace {

// Checks how a view turns frames into pixel columns, how zooming changes the number of visible
// frames, and where scrolling may stop. Each test builds a ViewRig, whose wave area starts out 600
// pixels wide behind a 50-pixel margin, and then reads the state back through the view's getters.
// Zoom and scroll steps add up within one rig, so their order matters. The expected numbers come
// from the last frame L and the visible frames v. Bar heights play no part, so this one constant
// level serves all the rigs.
uint16_t Flat(uint32_t)
{
    return 175;
}

void Trigger(CMireltaView& view, QAbstractSlider::SliderAction action)
{
    // Goes through the slider's own action handling, so the view has to react to its scroll bar as
    // it would for a user.
    view.GetScrollBar().triggerAction(action);
}

TEST(ViewGeometry, NewViewOfThousandFramesInSixHundredPixels)
{
    ViewRig rig(1000, Flat);
    CMireltaView& v = *rig.view;
    EXPECT_EQ(v.GetWaveWidth(), 600);
    EXPECT_EQ(v.GetWaveHeight(), 180);
    EXPECT_EQ(v.GetLastFrame(), 999u);
    EXPECT_EQ(v.GetVisibleFrames(), 600u);
    EXPECT_FALSE(v.IsZoomOutDisabled());
    EXPECT_FALSE(v.IsZoomInDisabled());
    EXPECT_TRUE(v.GetScrollBar().isEnabled());
    // Starting both at -1 shows that GetRange really wrote them, since 0 is an expected result.
    int32_t min = -1, max = -1;
    v.GetScrollBar().GetRange(min, max);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 400) << "last frame 999 - 600 visible + 1";
    EXPECT_EQ(v.GetWaveRect(), QRect(50, 0, 600, 180));

    // 600 pixels at half a pixel per frame hold 1200 frames, more than the 1000 there are, so
    // zooming out ends here and nothing is left to scroll.
    v.ZoomOut();
    EXPECT_EQ(v.GetPixelsPerFrame(), 0.5);
    EXPECT_EQ(v.GetVisibleFrames(), 1200u);
    EXPECT_TRUE(v.IsZoomOutDisabled());
    EXPECT_FALSE(v.GetScrollBar().isEnabled());
    EXPECT_EQ(v.GetFirstFrame(), 0u);

    v.ZoomOut();  // greyed: nothing changes
    EXPECT_EQ(v.GetPixelsPerFrame(), 0.5);

    v.ZoomNormal();
    EXPECT_EQ(v.GetPixelsPerFrame(), 1.0);
    EXPECT_EQ(v.GetVisibleFrames(), 600u);
    EXPECT_FALSE(v.IsZoomOutDisabled());
    EXPECT_TRUE(v.GetScrollBar().isEnabled());
}

TEST(ViewGeometry, ZoomInStopsBelowTwentyVisibleFrames)
{
    ViewRig rig(1000, Flat);
    CMireltaView& v = *rig.view;
    const struct {
        double pixelsPerFrame;
        uint32_t visible;
        bool zoomInDisabled;
    } steps[] = {{2, 300, false}, {4, 150, false}, {8, 75, false}, {16, 37, false}, {32, 18, true}};
    // One view takes all the steps, each doubling the last. Visible frames round down: 600 / 16
    // gives 37, still enough to zoom on, while 600 / 32 gives 18, which is under twenty and ends
    // it.
    for (const auto& s : steps) {
        v.ZoomIn();
        EXPECT_EQ(v.GetPixelsPerFrame(), s.pixelsPerFrame);
        EXPECT_EQ(v.GetVisibleFrames(), s.visible) << s.pixelsPerFrame;
        EXPECT_EQ(v.IsZoomInDisabled(), s.zoomInDisabled) << s.pixelsPerFrame;
    }
    v.ZoomIn();
    EXPECT_EQ(v.GetPixelsPerFrame(), 32.0) << "Zoom in is greyed at its limit";
}

TEST(ViewGeometry, ZoomInBringsTheSelectionStartIntoView)
{
    // The view starts ten frames before the selection, so 500 gives 490 and 11 gives 1. With a
    // start of 10 or less it begins at the selection itself.
    const struct {
        uint32_t selStart;
        uint32_t firstFrame;
    } cases[] = {{5, 5}, {10, 10}, {500, 490}, {11, 1}};
    for (const auto& c : cases) {
        // A fresh rig per case, so that no zoom or scroll position carries over from the case
        // before.
        ViewRig rig(1000, Flat);
        DragSelect(*rig.view, c.selStart, c.selStart + 3);
        rig.view->ZoomIn();
        EXPECT_EQ(rig.view->GetFirstFrame(), c.firstFrame) << c.selStart;
        const CFrameScrollBar& bar = rig.view->GetScrollBar();
        EXPECT_EQ(bar.value(), static_cast<int>(c.firstFrame / bar.Scale())) << "the thumb follows";
    }
    // Near the end the first frame stays where it was.
    ViewRig rig(1000, Flat);
    // Frame 900 has to be on screen to be dragged over: from frame 0 its column would be x = 950,
    // past the wave area, but from frame 399 it is x = 551.
    Trigger(*rig.view, QAbstractSlider::SliderToMaximum);
    DragSelect(*rig.view, 900, 910);
    Trigger(*rig.view, QAbstractSlider::SliderToMinimum);
    ASSERT_EQ(rig.view->GetSelStart(), 900u);
    ASSERT_EQ(rig.view->GetFirstFrame(), 0u);
    // Starting at 900 - 10 = 890, the 300 frames visible at 2 pixels each would run past the last
    // frame, 999.
    rig.view->ZoomIn();
    EXPECT_EQ(rig.view->GetFirstFrame(), 0u);
}

TEST(ViewGeometry, EndThenLineRightMovesOneFrameFurtherAndStops)
{
    ViewRig rig(1000, Flat);
    CMireltaView& v = *rig.view;
    Trigger(v, QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(v.GetFirstFrame(), 399u) << "L - v";
    // From 399 the 600 columns show frames 399 to 998, so this extra step is what brings frame 999
    // into view.
    Trigger(v, QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.GetFirstFrame(), 400u) << "L - v + 1";
    Trigger(v, QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.GetFirstFrame(), 400u);
    Trigger(v, QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(v.GetFirstFrame(), 399u) << "the end is L - v, also from beyond it";
    Trigger(v, QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(v.GetFirstFrame(), 0u);
    Trigger(v, QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(v.GetFirstFrame(), 0u);
}

TEST(ViewGeometry, PagesMoveByTheVisibleFramesWithinTheEnds)
{
    ViewRig rig(2000, Flat);  // L = 1999, v = 600, L - v = 1399
    CMireltaView& v = *rig.view;
    const struct {
        QAbstractSlider::SliderAction action;
        uint32_t firstFrame;
    } steps[] = {
        {QAbstractSlider::SliderPageStepAdd, 600},  {QAbstractSlider::SliderPageStepAdd, 1200},
        {QAbstractSlider::SliderPageStepAdd, 1399}, {QAbstractSlider::SliderPageStepAdd, 1399},
        {QAbstractSlider::SliderPageStepSub, 799},  {QAbstractSlider::SliderPageStepSub, 199},
        {QAbstractSlider::SliderPageStepSub, 0},
    };
    // The third page would reach 1800 and is held at 1399. Going back, the steps count from 1399,
    // not from a multiple of 600, and the last one stops at 0 instead of passing below it.
    for (const auto& s : steps) {
        Trigger(v, s.action);
        EXPECT_EQ(v.GetFirstFrame(), s.firstFrame);
    }
}

TEST(ViewGeometry, QuarterPixelPerFrameScrollsInGroupsOfFour)
{
    ViewRig rig(10000, Flat);
    CMireltaView& v = *rig.view;
    v.ZoomOut();
    v.ZoomOut();
    ASSERT_EQ(v.GetPixelsPerFrame(), 0.25);
    ASSERT_EQ(v.GetVisibleFrames(), 2400u);
    // One pixel column stands for four frames here, so a single step moves by four to shift the
    // picture by one column.
    Trigger(v, QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.GetFirstFrame(), 4u);
    Trigger(v, QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(v.GetFirstFrame(), 8u);
    Trigger(v, QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(v.GetFirstFrame(), 4u);
    // Dragging the thumb anywhere lands on a multiple of four.
    for (int native : {1, 777, 12345, 20000, 32767}) {
        // With the slider down, Qt reports the new position as a drag, and letting go ends it as
        // releasing the mouse would.
        v.GetScrollBar().setSliderDown(true);
        v.GetScrollBar().setSliderPosition(native);
        v.GetScrollBar().setSliderDown(false);
        EXPECT_EQ(v.GetFirstFrame() % 4, 0u) << native;
        EXPECT_LE(v.GetFirstFrame(), 10000u - 2400u) << native;
    }
    Trigger(v, QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(v.GetFirstFrame(), 7596u) << "L - v = 7599, down to a multiple of 4";
}

TEST(ViewGeometry, ClickingTheThumbWithoutMovingItKeepsTheFirstFrame)
{
    // 700 positions over 32768 thumb places: frame 5 sits at thumb place
    // 234, which converts back to frame 4.
    ViewRig rig(1300, Flat);
    CMireltaView& v = *rig.view;
    for (int i = 0; i < 5; ++i)
        Trigger(v, QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(v.GetFirstFrame(), 5u);
    CFrameScrollBar& bar = v.GetScrollBar();
    // A press and release with no move between must not convert the thumb's place back into a
    // frame, or each plain click would lose one: 234 * 700 / 32768 is just under 5 and rounds down
    // to 4.
    bar.setSliderDown(true);
    bar.setSliderDown(false);
    EXPECT_EQ(v.GetFirstFrame(), 5u);
    bar.setSliderDown(true);
    // Place 235 converts to 5.02, which rounds down to 5, so a real move this small still changes
    // nothing.
    bar.setSliderPosition(bar.sliderPosition() + 1);
    bar.setSliderDown(false);
    EXPECT_EQ(v.GetFirstFrame(), 5u) << "the next thumb place still stands for frame 5";
    bar.setSliderDown(true);
    // A hundred places are worth about two frames, enough to show that a drag does scroll.
    bar.setSliderPosition(bar.sliderPosition() + 100);
    bar.setSliderDown(false);
    EXPECT_GT(v.GetFirstFrame(), 5u);
}

TEST(ViewGeometry, EmptyDocumentHasNothingToScrollOrZoomOut)
{
    ViewRig rig(0, Flat);
    // Zero is also the last frame of a document with one frame, so this value alone does not tell
    // that a document is empty.
    EXPECT_EQ(rig.view->GetLastFrame(), 0u);
    EXPECT_FALSE(rig.view->GetScrollBar().isEnabled());
    EXPECT_TRUE(rig.view->IsZoomOutDisabled());
}

TEST(ViewGeometry, GrowingTheWindowUntilAllFitsResetsTheScroll)
{
    ViewRig rig(1000, Flat);
    CMireltaView& v = *rig.view;
    Trigger(v, QAbstractSlider::SliderToMaximum);
    ASSERT_EQ(v.GetFirstFrame(), 399u);
    v.resize(1100, 195);  // 1050 pixels: everything fits
    // Lets any pending resize and layout work finish before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(v.GetFirstFrame(), 0u);
    EXPECT_FALSE(v.GetScrollBar().isEnabled());
    // The bar spans the full width of the view, including the 50 pixels left of the wave area.
    EXPECT_EQ(v.GetScrollBar().geometry(), QRect(0, 180, 1100, 15));
    v.resize(700, 195);  // 650 pixels: 350 frames beyond
    QApplication::processEvents();
    EXPECT_TRUE(v.GetScrollBar().isEnabled());
    EXPECT_EQ(v.GetVisibleFrames(), 650u);
}

TEST(ViewGeometry, FrameAtXClampsToTheWaveAreaAndTheLastFrame)
{
    ViewRig rig(100, Flat);
    CMireltaView& v = *rig.view;
    // x = 0 lies in the left margin and counts as the first frame. At the other end x = 500 would
    // be frame 450, which is held at 99.
    EXPECT_EQ(v.FrameAtX(0), 0u);
    EXPECT_EQ(v.FrameAtX(50), 0u);
    EXPECT_EQ(v.FrameAtX(60), 10u);
    EXPECT_EQ(v.FrameAtX(500), 99u);
    v.ZoomIn();
    v.ZoomIn();  // 4 pixels per frame
    // Columns 50 to 53 all belong to frame 0. The other way round, XOfFrame gives a frame's
    // leftmost column: 50 + 3 * 4 = 62.
    EXPECT_EQ(v.FrameAtX(53), 0u);
    EXPECT_EQ(v.FrameAtX(54), 1u);
    EXPECT_EQ(v.XOfFrame(3), 62);
}

TEST(ViewGeometry, LevelScaleHandlesSitOnTheFullScale)
{
    ViewRig rig(100, Flat);
    const CLevelScale* scale = rig.view->GetLevelScale();
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->geometry(), QRect(0, 0, 50, 180));
    // The handles are 63 rows and 90 levels apart, about 1.4 levels per row, so the 180 rows span
    // the whole level range and not just the window between the handles, which the bars are drawn
    // to.
    EXPECT_EQ(scale->UpperHandleY(), 25);
    EXPECT_EQ(scale->LowerHandleY(), 88);
    EXPECT_EQ(scale->UpperValue(), 219);
    EXPECT_EQ(scale->LowerValue(), 129);
}

} // namespace
