// The level scale beside the bars: its handles, labels and ticks as they are
// painted, and dragging the handles with the mouse, which changes the view's
// level window and repaints the bars at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QTest>

#include "LevelScale.h"
#include "ShellTestUtil.h"

namespace {

const ViewColors kDefaults;

QImage GrabScale(const CLevelScale& scale)
{
    return const_cast<CLevelScale&>(scale).grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool AnyPixel(const QImage& image, const QRect& box, const QColor& color)
{
    for (int y = std::max(0, box.top()); y <= std::min(image.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(image.width() - 1, box.right()); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

// A press on the handle `grabDy` rows below its centre, then moves one row
// at a time to each row in `rows`, then the release: as a person drags.
void Drag(CLevelScale& scale, bool upper, int grabDy, const std::vector<int>& rows)
{
    const QRect handle = upper ? scale.UpperHandleRect() : scale.LowerHandleRect();
    QPoint at(handle.center().x(), handle.top() + 6 + grabDy);
    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, at);
    for (int y : rows) {
        while (at.y() != y) {
            at.ry() += y > at.y() ? 1 : -1;
            QMouseEvent move(QEvent::MouseMove, at, scale.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&scale, &move);
        }
    }
    QTest::mouseRelease(&scale, Qt::LeftButton, Qt::NoModifier, at);
}

TEST(LevelScale, StartsWithTheWindowOf130To220)
{
    ViewRig rig(100, [](uint32_t) { return 175; });
    CLevelScale& scale = *rig.view->GetLevelScale();
    EXPECT_EQ(scale.geometry(), QRect(0, 0, 50, 180));
    // 180 pixels: k = 0.703125, so the handles sit at 180 - trunc(221 k)
    // and 180 - trunc(131 k); the labels come from those rows, the bars
    // from the levels themselves.
    EXPECT_EQ(scale.UpperHandleY(), 25);
    EXPECT_EQ(scale.LowerHandleY(), 88);
    EXPECT_EQ(scale.UpperValue(), 219);
    EXPECT_EQ(scale.LowerValue(), 129);
    EXPECT_EQ(rig.view->GetLevelHigh(), 220);
    EXPECT_EQ(rig.view->GetLevelLow(), 130);
}

TEST(LevelScale, HandlePicturesAreEightByElevenOnBlack)
{
    const QImage upper = CLevelScale::HandleImage(true);
    const QImage lower = CLevelScale::HandleImage(false);
    ASSERT_EQ(upper.size(), QSize(8, 11));
    ASSERT_EQ(lower.size(), QSize(8, 11));
    const QColor grey(192, 192, 192), green(0, 255, 0), red(255, 0, 0), black(0, 0, 0);
    for (int x = 0; x < 8; ++x) {
        const QColor bar = x == 0 ? black : grey;
        EXPECT_EQ(upper.pixelColor(x, 0), bar) << x;
        EXPECT_EQ(upper.pixelColor(x, 1), bar) << x;
        EXPECT_EQ(lower.pixelColor(x, 10), bar) << x;
        EXPECT_EQ(upper.pixelColor(x, 2), black) << x;
        // The arrowhead's wide end: columns 1 to 7 at row 4 (row 6 upside down).
        EXPECT_EQ(upper.pixelColor(x, 4), x == 0 ? black : green) << x;
        EXPECT_EQ(lower.pixelColor(x, 6), x == 0 ? black : red) << x;
        // The tip: column 4 alone in row 10 (row 0).
        EXPECT_EQ(upper.pixelColor(x, 10), x == 4 ? green : black) << x;
        EXPECT_EQ(lower.pixelColor(x, 0), x == 4 ? red : black) << x;
    }
    // Each is the other upside down, colours aside.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(upper.pixelColor(x, y) == black, lower.pixelColor(x, 10 - y) == black) << x << "," << y;
}

TEST(LevelScale, PaintsHandlesTicksAndNineLabels)
{
    ViewRig rig(100, [](uint32_t) { return 175; });
    const QImage img = GrabScale(*rig.view->GetLevelScale());
    // The handles' pictures at x 10, from their centre row - 6.
    EXPECT_EQ(img.copy(10, 25 - 6, 8, 11), CLevelScale::HandleImage(true));
    EXPECT_EQ(img.copy(10, 88 - 6, 8, 11), CLevelScale::HandleImage(false));
    // Ticks in the last columns at rows 0, 20, ..., 160; none between.
    for (int y = 0; y < 180; ++y)
        EXPECT_EQ(img.pixelColor(48, y) == QColor(Qt::white), y % 20 == 0) << "row " << y;
    // A label beside every tick: white text in its box left of the tick.
    for (int y = 0; y < 180; y += 20)
        EXPECT_TRUE(AnyPixel(img, QRect(20, y - 4, 24, 20), QColor(Qt::white))) << "label at " << y;
    // No label runs under the handles' column.
    EXPECT_FALSE(AnyPixel(img, QRect(0, 0, 18, 180), QColor(Qt::white)));
}

TEST(LevelScale, DraggingTheUpperHandleKeepsTheGrabPointAndRepaintsTheBars)
{
    // Level 200 at the start window 130..220: 140 of 180 rows are bar.
    ViewRig rig(100, [](uint32_t) { return 200; });
    CMireltaView& view = *rig.view;
    CLevelScale& scale = *view.GetLevelScale();
    view.PlacePlayHead(30);
    const int frameX = 50 + 10;
    ASSERT_TRUE(ColumnIs(rig.Grab(), frameX, 0, 39, Color(kDefaults.streamBackground)));

    // Grabbed 3 rows above its centre and dragged to row 47: the handle's
    // centre follows to row 50, level trunc(256 * 130 / 180) - 1 = 183.
    Drag(scale, true, -3, {47});
    EXPECT_EQ(scale.UpperHandleY(), 50);
    EXPECT_EQ(view.GetLevelHigh(), 183);
    EXPECT_EQ(scale.UpperValue(), 183);
    // Window 130..183: 180 / 53 pixels per level, so 70 levels fill the column.
    const QImage img = rig.Grab();
    EXPECT_TRUE(ColumnIs(img, frameX, 0, 179, Color(kDefaults.streamAmplitude)));
    EXPECT_TRUE(ColumnIs(img, 50 + 30, 0, 179, Color(kDefaults.playHead))) << "the play head stays";
    EXPECT_EQ(GrabScale(scale).copy(10, 50 - 6, 8, 11), CLevelScale::HandleImage(true));
}

TEST(LevelScale, HandlesStopThreeLevelsApart)
{
    const struct {
        bool upper;
        std::vector<int> rows;  // the pointer's way
        int stopRow;
        int32_t high, low;
    } cases[] = {
        // Down towards the lower handle (130): row 85 is level 134, row 86
        // would be 132, within 2 of 130.
        {true, {170}, 85, 134, 130},
        // Up towards the upper handle (220): row 27 is level 216, row 26
        // would be 218.
        {false, {5}, 27, 220, 216},
        // Out of the strip and back: only rows inside count.
        {false, {179, 200, 170}, 170, 220, 13},
        {true, {-20, 0}, 0, 255, 130},
    };
    for (const auto& c : cases) {
        ViewRig rig(100, [](uint32_t) { return 175; });
        CLevelScale& scale = *rig.view->GetLevelScale();
        Drag(scale, c.upper, 0, c.rows);
        EXPECT_EQ(c.upper ? scale.UpperHandleY() : scale.LowerHandleY(), c.stopRow) << c.stopRow;
        EXPECT_EQ(rig.view->GetLevelHigh(), c.high) << c.stopRow;
        EXPECT_EQ(rig.view->GetLevelLow(), c.low) << c.stopRow;
        EXPECT_GE(rig.view->GetLevelHigh() - rig.view->GetLevelLow(), 3);
    }
}

TEST(LevelScale, ResizeReplacesTheHandlesForTheSameLevels)
{
    ViewRig rig(100, [](uint32_t) { return 175; });
    CMireltaView& view = *rig.view;
    view.resize(650, 360 + CMireltaView::kScrollBarHeight);
    QApplication::processEvents();
    CLevelScale& scale = *view.GetLevelScale();
    EXPECT_EQ(scale.geometry(), QRect(0, 0, 50, 360));
    // k = 1.40625: 360 - trunc(221 k) and 360 - trunc(131 k).
    EXPECT_EQ(scale.UpperHandleY(), 50);
    EXPECT_EQ(scale.LowerHandleY(), 176);
    EXPECT_EQ(view.GetLevelHigh(), 220);
    EXPECT_EQ(view.GetLevelLow(), 130);
    // A click beside the handles moves nothing.
    QTest::mouseClick(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(30, 100));
    EXPECT_EQ(scale.UpperHandleY(), 50);
    EXPECT_EQ(scale.LowerHandleY(), 176);
}

} // namespace
