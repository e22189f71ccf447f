// The mouse on the view as a person uses it: the left button selects from
// an anchor or grabs an edge of the selection, the right button places
// and drags the play head, moves beyond the wave area are ignored. At 1
// pixel per frame from frame 0, frame f lies at x = 50 + f.
#include <gtest/gtest.h>

#include "ShellTestUtil.h"

namespace {

// Drives a view with synthetic mouse and wheel events and checks the selection, play head, pointer
// shape, zoom and scroll position that result. Tests build their own rig, a document of 1000
// frames that all have one level, so nothing carries over from one test to the next. Most send
// events through a mouse helper and read the view's getters straight afterwards, while one also
// reads the info bar's text and the painted pixels. The last test puts two views on one document,
// and there the order of the steps matters: the second view must select before the first one
// erases.
uint16_t Flat(uint32_t)
{
    return 175;
}

// Holds only while the view's first frame is 0 and a frame is one pixel wide. Once a view has
// scrolled, XOfFrame has to be used instead.
int X(uint32_t frame)
{
    return CMireltaView::kLeftMargin + static_cast<int>(frame);
}

// One step of a mouse script and what the view holds after it.
struct Step {
    enum Kind { LeftDown, RightDown, Move, LeftUp, RightUp } kind;
    int x;
    bool shift;
    // Expected state after this step. Steps build on each other, so a value the step leaves alone
    // is repeated from the row before.
    uint32_t selStart, selEnd, playHead;
};

struct Script {
    const char* name;
    std::vector<Step> steps;
};

TEST(ViewMouse, SelectionAndPlayHeadScripts)
{
    using S = Step;
    const int beyond = CMireltaView::kLeftMargin + 600 + 30;  // right of the wave area
    // Selections include both ends, and the end opposite the pointer stays fixed: from anchor 100,
    // a move to 40 gives 40..100 and a move to 130 gives 100..130. In the two edge scripts the
    // same press at 70 inside 40..100 selects nothing new; the direction of the drag decides which
    // edge moves, and only once the pointer has passed it. So 90 changes nothing, 150 gives
    // 40..150, and 20 gives 20..100.
    const Script scripts[] = {
        {"drag left from the click, then back past it",
         {{S::LeftDown, X(100), false, 100, 100, 0},
          {S::Move, X(40), false, 40, 100, 0},
          {S::Move, X(130), false, 100, 130, 0},
          {S::LeftUp, X(130), false, 100, 130, 0}}},
        {"press inside and release",
         {{S::LeftDown, X(40), false, 40, 40, 0},
          {S::Move, X(100), false, 40, 100, 0},
          {S::LeftUp, X(100), false, 40, 100, 0},
          {S::LeftDown, X(70), false, 40, 100, 0},
          {S::LeftUp, X(70), false, 40, 100, 0}}},
        {"grab the right edge",
         {{S::LeftDown, X(40), false, 40, 40, 0},
          {S::LeftUp, X(100), false, 40, 100, 0},
          {S::LeftDown, X(70), false, 40, 100, 0},
          {S::Move, X(90), false, 40, 100, 0},
          {S::Move, X(100), false, 40, 100, 0},
          {S::Move, X(150), false, 40, 150, 0},
          {S::LeftUp, X(150), false, 40, 150, 0}}},
        {"grab the left edge",
         {{S::LeftDown, X(40), false, 40, 40, 0},
          {S::LeftUp, X(100), false, 40, 100, 0},
          {S::LeftDown, X(70), false, 40, 100, 0},
          {S::Move, X(60), false, 40, 100, 0},
          {S::Move, X(40), false, 40, 100, 0},
          {S::Move, X(20), false, 20, 100, 0},
          {S::LeftUp, X(20), false, 20, 100, 0}}},
        {"moves beyond the right end are ignored, left of the area selects from the first frame",
         {{S::LeftDown, X(100), false, 100, 100, 0},
          {S::Move, X(580), false, 100, 580, 0},
          {S::Move, beyond, false, 100, 580, 0},
          {S::LeftUp, beyond, false, 100, 580, 0},
          {S::LeftDown, X(590), false, 590, 590, 0},
          {S::Move, 10, false, 0, 590, 0},
          {S::LeftUp, 10, false, 0, 590, 0}}},
        {"the right button places and drags the play head, never the selection",
         {{S::LeftDown, X(40), false, 40, 40, 0},
          {S::LeftUp, X(100), false, 40, 100, 0},
          {S::RightDown, X(300), false, 40, 100, 300},
          {S::Move, X(350), false, 40, 100, 350},
          {S::Move, beyond, false, 40, 100, 350},
          {S::RightUp, X(360), false, 40, 100, 360},
          {S::Move, X(500), false, 40, 100, 360},
          {S::RightDown, 20, false, 40, 100, 360}}},
        {"a right drag with Shift changes the selection from the anchor",
         {{S::LeftDown, X(40), false, 40, 40, 0},
          {S::LeftUp, X(100), false, 40, 100, 0},
          {S::RightDown, X(200), true, 40, 100, 200},
          {S::Move, X(250), true, 40, 250, 200},
          {S::Move, X(10), true, 10, 40, 200},
          {S::RightUp, X(10), true, 10, 40, 10}}},
    };
    for (const Script& script : scripts) {
        // A fresh rig for each script, because the first rows expect a play head of 0 and no
        // earlier selection.
        ViewRig rig(1000, Flat);
        CMireltaView& v = *rig.view;
        CMouse mouse(v);
        int n = 0;
        for (const Step& s : script.steps) {
            // Set again on every step, so Shift from one step can't leak into the next.
            mouse.modifiers = s.shift ? Qt::ShiftModifier : Qt::NoModifier;
            switch (s.kind) {
            case S::LeftDown: mouse.Press(Qt::LeftButton, s.x); break;
            case S::RightDown: mouse.Press(Qt::RightButton, s.x); break;
            case S::Move: mouse.Move(s.x); break;
            case S::LeftUp: mouse.Release(Qt::LeftButton, s.x); break;
            case S::RightUp: mouse.Release(Qt::RightButton, s.x); break;
            }
            ++n;
            EXPECT_EQ(v.GetSelStart(), s.selStart) << script.name << ", step " << n;
            EXPECT_EQ(v.GetSelEnd(), s.selEnd) << script.name << ", step " << n;
            EXPECT_EQ(v.GetPlayHead(), s.playHead) << script.name << ", step " << n;
        }
    }
}

TEST(ViewMouse, MovesWithoutAPressAndClicksBelowTheWaveChangeNothing)
{
    ViewRig rig(1000, Flat);
    CMireltaView& v = *rig.view;
    CMouse mouse(v);
    mouse.Move(X(200));
    mouse.Move(X(300));
    EXPECT_EQ(v.GetSelEnd(), 0u);
    // The scroll bar's row lies below the wave area.
    CMouse low(v, v.GetWaveHeight() + 5);
    low.Press(Qt::LeftButton, X(100));
    low.Move(X(200));
    low.Release(Qt::LeftButton, X(200));
    EXPECT_EQ(v.GetSelStart(), 0u);
    EXPECT_EQ(v.GetSelEnd(), 0u);
}

TEST(ViewMouse, SelectionShowsInTheBarsWhileDragging)
{
    ViewRig rig(1000, Flat);
    CMireltaView& v = *rig.view;
    CMouse mouse(v);
    mouse.Press(Qt::LeftButton, X(100));
    mouse.Move(X(150));
    // Frames last 26 ms: start 2.600 s, length 51 frames.
    EXPECT_EQ(rig.host.info.FieldText(CInfoBar::IDC_SELSTART), "00:02.600");
    // Both end frames count: 100..150 is 51 frames, and 51 * 26 ms = 1326 ms.
    EXPECT_EQ(rig.host.info.FieldText(CInfoBar::IDC_SELLENGTH), "00:01.326");
    // Grabbed before the release, so the colours prove that the selection is painted during the
    // drag.
    const QImage img = rig.Grab();
    EXPECT_TRUE(ColumnIs(img, X(120), 0, 10, Color(ViewColors{}.markerBackground)));
    EXPECT_TRUE(ColumnIs(img, X(160), 0, 10, Color(ViewColors{}.streamBackground)));
    mouse.Release(Qt::LeftButton, X(150));
}

TEST(ViewMouse, ResizePointerOverTheSelectionsEdges)
{
    ViewRig rig(1000, Flat);
    CMireltaView& v = *rig.view;
    DragSelect(v, 100, 200);
    CMouse mouse(v);
    const struct {
        int x;
        // The zone that grabs an edge lies inside the selection: 102 and 198 count, while 99, one
        // pixel outside the left edge, does not.
        bool resize;
    } cases[] = {{X(100), true}, {X(102), true}, {X(110), false}, {X(150), false},
                 {X(198), true}, {X(200), true}, {X(99), false},  {X(205), false}};
    for (const auto& c : cases) {
        mouse.Move(c.x);
        EXPECT_EQ(v.cursor().shape() == Qt::SizeHorCursor, c.resize) << c.x;
    }
    // A press just inside the left edge and a drag to the left grabs it.
    mouse.Press(Qt::LeftButton, X(102));
    mouse.Move(X(80));
    mouse.Release(Qt::LeftButton, X(80));
    EXPECT_EQ(v.GetSelStart(), 80u);
    EXPECT_EQ(v.GetSelEnd(), 200u);
}

TEST(ViewMouse, CtrlWheelZoomsWithTheZoomLimits)
{
    ViewRig rig(1000, Flat);
    CMireltaView& v = *rig.view;
    // A delta of 120 is one wheel notch. sendEvent delivers at once, so the zoom can be checked on
    // the next line.
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods) {
        QWheelEvent e(QPointF(X(100), 40), v.mapToGlobal(QPointF(X(100), 40)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&v, &e);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(v.GetPixelsPerFrame(), 2.0);
    wheel(60, Qt::ControlModifier);
    EXPECT_EQ(v.GetPixelsPerFrame(), 2.0) << "half a notch";
    // The two halves add up to a full notch, 60 + 60 = 120, and only then does the zoom double
    // from 2 to 4.
    wheel(60, Qt::ControlModifier);
    EXPECT_EQ(v.GetPixelsPerFrame(), 4.0);
    // Three notches in one event halve the zoom three times: 4, 2, 1, 0.5. At 0.5 the 1000 frames
    // need just 500 pixels, so the next notch out has no effect.
    wheel(-120 * 3, Qt::ControlModifier);
    EXPECT_EQ(v.GetPixelsPerFrame(), 0.5);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(v.GetPixelsPerFrame(), 0.5) << "zoom out is greyed once the whole file fits";
    // Without Ctrl the wheel scrolls.
    v.ZoomNormal();
    // At one pixel per frame the 1000 frames no longer fit, which leaves room to scroll.
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(v.GetPixelsPerFrame(), 1.0);
    EXPECT_GT(v.GetFirstFrame(), 0u);
}

TEST(ViewMouse, SelectionBeyondAShortenedDocumentIsBroughtBackInside)
{
    ViewRig rig(1000, Flat);
    CMireltaView second(rig.doc, rig.host);
    second.resize(650, 195);
    second.OnInitialUpdate();
    second.show();
    // The second window selects near the end and puts its play head there;
    // the first erases everything from frame 500 on.
    second.GetScrollBar().triggerAction(QAbstractSlider::SliderToMaximum);
    // Needs the scroll to the end just before it, as frame 900 is out of view when the window
    // starts at frame 0.
    DragSelect(second, 900, 950);
    CMouse(second).Click(Qt::RightButton, second.XOfFrame(960));
    ASSERT_EQ(second.GetPlayHead(), 960u);
    g_activeView = rig.view.get();
    rig.view->GetScrollBar().triggerAction(QAbstractSlider::SliderToMaximum);
    // Frames 500..999 are 500 frames, so erasing them leaves 0..499.
    DragSelect(*rig.view, 500, 999);
    ASSERT_EQ(rig.view->GetSelStart(), 500u);
    ASSERT_EQ(rig.view->GetSelEnd(), 999u);
    rig.view->OnEditErase();
    ASSERT_EQ(rig.doc.GetFrameCount(), 500u);
    EXPECT_EQ(second.GetSelStart(), 900u) << "the other window keeps its selection until it acts";

    // Its commands act on the last frame instead.
    g_activeView = &second;
    // The command first pulls 900..950 and the play head at 960 back to 499, the last frame left.
    second.OnFadeIn();
    EXPECT_EQ(second.GetSelStart(), 499u);
    EXPECT_EQ(second.GetSelEnd(), 499u);
    EXPECT_EQ(second.GetPlayHead(), 499u);
    // 499..499 is a selection of one frame, not an empty one, so copy and paste add one frame: 500
    // becomes 501.
    second.OnEditCopy();
    second.OnEditPaste();
    EXPECT_EQ(rig.doc.GetFrameCount(), 501u);
    EXPECT_EQ(second.GetSelStart(), 499u);
    EXPECT_EQ(second.GetSelEnd(), 499u);
}

} // namespace
