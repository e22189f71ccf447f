// What the view shows: which pixels have which colour, read back from the
// view as it is painted.
#include <gtest/gtest.h>

#include "ShellTestUtil.h"

namespace {

const ViewColors kDefaults;

TEST(ViewDraw, BarHeightFollowsTheLevelWindow)
{
    // Start window 130..220 on a 180-pixel wave area: 2 pixels per level.
    const struct {
        uint16_t level;
        int firstBarRow;  // 180: no bar at all
    } cases[] = {{175, 90}, {130, 180}, {100, 180}, {131, 178}, {219, 2}, {220, 0}, {255, 0}};
    for (const auto& c : cases) {
        ViewRig rig(50, [&](uint32_t) { return c.level; });
        rig.view->SetPlayHead(40);
        const QImage img = rig.Grab();
        const int x = 50 + 10;  // frame 10
        if (c.firstBarRow > 0) {
            EXPECT_TRUE(ColumnIs(img, x, 0, c.firstBarRow - 1, Color(kDefaults.streamBackground))) << c.level;
        }
        if (c.firstBarRow < 180) {
            EXPECT_TRUE(ColumnIs(img, x, c.firstBarRow, 179, Color(kDefaults.streamAmplitude))) << c.level;
        }
    }
}

TEST(ViewDraw, SelectionAndCutEdgesHaveTheirColours)
{
    ViewRig rig(50, [](uint32_t) { return 175; });
    DragSelect(*rig.view, 40, 49);
    rig.view->SetPlayHead(20);
    const QImage img = rig.Grab();
    // Frame 10: outside the selection.
    EXPECT_TRUE(ColumnIs(img, 60, 0, 89, Color(kDefaults.streamBackground)));
    EXPECT_TRUE(ColumnIs(img, 60, 90, 179, Color(kDefaults.streamAmplitude)));
    // Frame 45: inside.
    EXPECT_TRUE(ColumnIs(img, 95, 0, 89, Color(kDefaults.markerBackground)));
    EXPECT_TRUE(ColumnIs(img, 95, 90, 179, Color(kDefaults.markerAmplitude)));
    // Frame 49, the last, is a cut edge inside the selection; frame 0 one outside.
    EXPECT_TRUE(ColumnIs(img, 99, 0, 89, Color(kDefaults.markerBackground)));
    EXPECT_TRUE(ColumnIs(img, 99, 90, 179, Color(kDefaults.cutEdge)));
    EXPECT_TRUE(ColumnIs(img, 50, 0, 89, Color(kDefaults.streamBackground)));
    EXPECT_TRUE(ColumnIs(img, 50, 90, 179, Color(kDefaults.cutEdge)));
    // The play head at frame 20, one pixel wide at one pixel per frame.
    EXPECT_TRUE(ColumnIs(img, 70, 0, 179, Color(kDefaults.playHead)));
    EXPECT_TRUE(ColumnIs(img, 71, 90, 179, Color(kDefaults.streamAmplitude)));
    // Right of the last frame: background over the full height.
    for (int x : {100, 300, 649})
        EXPECT_TRUE(ColumnIs(img, x, 0, 179, Color(kDefaults.streamBackground))) << x;
}

TEST(ViewDraw, HalfAPixelPerFrameDrawsEverySecondFrame)
{
    // Even frames fill their column, odd ones draw no bar.
    ViewRig rig(3000, [](uint32_t k) { return static_cast<uint16_t>(k % 2 == 0 ? 220 : 130); });
    rig.view->ZoomOut();
    ASSERT_EQ(rig.view->GetPixelsPerFrame(), 0.5);
    rig.view->SetPlayHead(2990);
    QImage img = rig.Grab();
    for (int x : {51, 52, 200, 649})
        EXPECT_TRUE(ColumnIs(img, x, 0, 179, Color(kDefaults.streamAmplitude))) << x;
    // Scrolled, the groups still start at even frames.
    rig.view->GetScrollBar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(rig.view->GetFirstFrame(), 2u);
    img = rig.Grab();
    for (int x : {51, 300, 649})
        EXPECT_TRUE(ColumnIs(img, x, 0, 179, Color(kDefaults.streamAmplitude))) << x;
}

TEST(ViewDraw, BarsAndPlayHeadWidenWithTheZoom)
{
    ViewRig rig(50, [](uint32_t) { return 175; });
    rig.view->ZoomIn();
    rig.view->ZoomIn();  // 4 pixels per frame
    rig.view->SetPlayHead(3);
    QImage img = rig.Grab();
    for (int x = 62; x < 66; ++x)
        EXPECT_TRUE(ColumnIs(img, x, 0, 179, Color(kDefaults.playHead))) << x;
    EXPECT_TRUE(ColumnIs(img, 61, 90, 179, Color(kDefaults.streamAmplitude)));
    EXPECT_TRUE(ColumnIs(img, 66, 90, 179, Color(kDefaults.streamAmplitude)));
    // Moving it puts the bars back under the old place at once.
    rig.view->SetPlayHead(10);
    img = rig.Grab();
    for (int x = 62; x < 66; ++x)
        EXPECT_TRUE(ColumnIs(img, x, 90, 179, Color(kDefaults.streamAmplitude))) << x;
    for (int x = 90; x < 94; ++x)
        EXPECT_TRUE(ColumnIs(img, x, 0, 179, Color(kDefaults.playHead))) << x;
    // 50 frames of 4 pixels end at x = 250; background after them.
    EXPECT_TRUE(ColumnIs(img, 249, 0, 179, Color(kDefaults.cutEdge)) ||
                ColumnIs(img, 249, 90, 179, Color(kDefaults.cutEdge)));
    EXPECT_TRUE(ColumnIs(img, 250, 0, 179, Color(kDefaults.streamBackground)));
}

TEST(ViewDraw, EmptyAndOneFrameDocumentsShowOnlyBackground)
{
    for (uint32_t frames : {0u, 1u}) {
        ViewRig rig(frames, [](uint32_t) { return 255; });
        const QImage img = rig.Grab();
        // The play head sits at frame 0 (x = 50); everything else is background.
        for (int x : {51, 300, 649})
            EXPECT_TRUE(ColumnIs(img, x, 0, 179, Color(kDefaults.streamBackground))) << frames << " " << x;
    }
}

TEST(ViewDraw, ColoursFollowTheProcessWideValues)
{
    ViewRig rig(50, [](uint32_t) { return 175; });
    rig.view->SetPlayHead(40);
    g_viewColors.streamAmplitude = 0x000000FF;  // red
    rig.view->RebuildBrushes();
    const QImage img = rig.Grab();
    EXPECT_TRUE(ColumnIs(img, 60, 90, 179, QColor(255, 0, 0)));
    g_viewColors = ViewColors{};
}

TEST(ViewDraw, ActiveViewPushesTheValuesUnderThePlayHead)
{
    ViewRig rig(100, [](uint32_t) { return 175; });
    rig.view->SetPlayHead(10);
    EXPECT_EQ(rig.host.audio.FieldText(CAudioBar::IDC_VERSION), "1");
    EXPECT_EQ(rig.host.audio.FieldText(CAudioBar::IDC_LAYER), "3");
    EXPECT_EQ(rig.host.audio.FieldText(CAudioBar::IDC_MODE), "joint stereo");
    EXPECT_EQ(rig.host.audio.FieldText(CAudioBar::IDC_BITRATE), "128");
    EXPECT_EQ(rig.host.audio.FieldText(CAudioBar::IDC_SAMPLERATE), "44100");
    EXPECT_EQ(rig.host.info.FieldText(CInfoBar::IDC_POSITION), "00:00.260");
    EXPECT_EQ(rig.host.info.FieldText(CInfoBar::IDC_TOTAL), "00:02.600");
    DragSelect(*rig.view, 20, 29);
    EXPECT_EQ(rig.host.info.FieldText(CInfoBar::IDC_SELSTART), "00:00.520");
    EXPECT_EQ(rig.host.info.FieldText(CInfoBar::IDC_SELLENGTH), "00:00.260") << "the end frame counts";
    // Without an active document window every field is blank.
    rig.host.activeChild = false;
    rig.view->ShowAllBarValues();
    for (int id : {CAudioBar::IDC_VERSION, CAudioBar::IDC_LAYER, CAudioBar::IDC_MODE, CAudioBar::IDC_BITRATE,
                   CAudioBar::IDC_SAMPLERATE})
        EXPECT_EQ(rig.host.audio.FieldText(id), "") << id;
    for (int id : {CInfoBar::IDC_POSITION, CInfoBar::IDC_TOTAL, CInfoBar::IDC_SELSTART, CInfoBar::IDC_SELLENGTH})
        EXPECT_EQ(rig.host.info.FieldText(id), "") << id;
}

} // namespace
