// The marker strip on its own over a view of a fed document: which frame a
// click at x means, what the mouse buttons do, and that the strip's pictures
// and the view's marker lines stand on the columns of their frames at every
// zoom and after scrolling. Everything through real mouse events.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "MarkerBar.h"
#include "MarkerLook.h"
#include "MarkerText.h"
#include "ShellTestUtil.h"

namespace {

const ViewColors kDefaults;

// A view and the strip over its wave area, as wide as it.
struct StripRig : ViewRig {
    int16_t kind = MARKER_PLAIN;
    std::unique_ptr<CMarkerBar> strip;

    StripRig(uint32_t frames, int waveWidth = 600)
        : ViewRig(frames, [](uint32_t) { return 175; }, waveWidth)
    {
        strip = std::make_unique<CMarkerBar>(view.get(), [this] { return kind; });
        strip->resize(waveWidth, CMarkerBar::kHeight);
        strip->show();
        QApplication::processEvents();
    }
    ~StripRig() { strip.reset(); }

    void Click(Qt::MouseButton button, int x) { QTest::mouseClick(strip.get(), button, {}, QPoint(x, 10)); }
    void Drag(int fromX, int toX, int toY = 10)
    {
        QTest::mousePress(strip.get(), Qt::LeftButton, {}, QPoint(fromX, 10));
        QTest::mouseRelease(strip.get(), Qt::LeftButton, {}, QPoint(toX, toY));
    }
    QImage GrabStrip() const { return strip->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    void LineRight(int times)
    {
        for (int i = 0; i < times; ++i)
            view->GetScrollBar().triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QApplication::processEvents();
    }
};

// The strip's bottom picture row at a column: where every picture is widest.
int PictureRow()
{
    return CMarkerBar::kHeight - 2;
}

TEST(MarkerStrip, AClickMeansTheFrameWhoseLeftEdgeIsNearest)
{
    StripRig rig(1000);
    rig.view->ZoomIn();
    rig.view->ZoomIn();
    ASSERT_EQ(rig.view->GetPixelsPerFrame(), 4.0);
    rig.LineRight(100);
    ASSERT_EQ(rig.view->GetFirstFrame(), 100u);
    // Each click removes the marker a press finds near its frame and sets a
    // new one where the button comes up, so one marker is left, at the
    // frame the click meant.
    const struct {
        int x;
        uint32_t frame;
    } cases[] = {{0, 100}, {1, 100}, {2, 101}, {5, 101}, {6, 102}, {9, 102}, {10, 103}};
    for (const auto& c : cases) {
        rig.Click(Qt::LeftButton, c.x);
        ASSERT_EQ(rig.doc.GetMarkerCount(), 1) << c.x;
        EXPECT_EQ(rig.doc.GetMarkerPosition(0), c.frame) << c.x;
    }
}

TEST(MarkerStrip, LeftButtonSetsReplacesAndMovesRightButtonPicks)
{
    StripRig rig(300);
    // A click on empty ground sets a marker of the current kind.
    rig.Click(Qt::LeftButton, 37);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 1);
    EXPECT_EQ(rig.doc.GetMarkerPosition(0), 37u);
    EXPECT_EQ(rig.doc.GetMarkerType(0), MARKER_PLAIN);
    EXPECT_EQ(rig.doc.GetMarkerName(0), "Marker 0");
    // The same click on it takes it up and puts it down where it was: it
    // stays the same marker, and another one gets the next free number.
    rig.Click(Qt::LeftButton, 37);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 1);
    EXPECT_EQ(rig.doc.GetMarkerPosition(0), 37u);
    EXPECT_EQ(rig.doc.GetMarkerName(0), "Marker 0");
    rig.Click(Qt::LeftButton, 150);
    rig.Click(Qt::LeftButton, 37);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 2);
    EXPECT_EQ(rig.doc.GetMarkerPosition(0), 37u);
    EXPECT_EQ(rig.doc.GetMarkerName(0), "Marker 0");
    EXPECT_EQ(rig.doc.GetMarkers()[1].number, 1);
    EXPECT_EQ(rig.doc.GetMarkerName(1), "Marker 1");
    // Dragged off the strip, up or down, a marker is gone.
    rig.Drag(150, 150, -20);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 1);
    EXPECT_EQ(rig.doc.GetMarkerPosition(0), 37u);
    // Pressed on it and released 40 pixels further right: moved 40 frames,
    // still the same marker whatever kind the mouse sets now.
    rig.kind = MARKER_CUE_OUT;
    rig.Drag(37, 77);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 1);
    EXPECT_EQ(rig.doc.GetMarkerPosition(0), 77u);
    EXPECT_EQ(rig.doc.GetMarkerType(0), MARKER_PLAIN);
    EXPECT_EQ(rig.doc.GetMarkerName(0), "Marker 0");
    // Replaced by a cue-out of the current kind.
    rig.Drag(77, 77, -20);
    rig.Click(Qt::LeftButton, 77);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 1);
    EXPECT_EQ(rig.doc.GetMarkerType(0), MARKER_CUE_OUT);
    EXPECT_EQ(rig.doc.GetMarkerName(0), "Cue out 0");
    // Near is less than 5 pixels: a press 5 frames away removes nothing.
    rig.kind = MARKER_CUE_IN;
    rig.Click(Qt::LeftButton, 82);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 2);
    EXPECT_EQ(rig.doc.GetMarkerName(1), "Cue in 0");
    // Right of the last frame the strip means the last frame.
    rig.kind = MARKER_PLAIN;
    rig.Click(Qt::LeftButton, 500);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 3);
    EXPECT_EQ(rig.doc.GetMarkerPosition(2), 299u);
    rig.Drag(299, 299, -20);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 2);
    rig.Drag(82, 120, CMarkerBar::kHeight + 30);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 1);
    rig.kind = MARKER_CUE_IN;
    rig.Click(Qt::LeftButton, 82);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 2);
    EXPECT_EQ(rig.doc.GetMarkerName(1), "Cue in 0");

    // Its name is the tool tip of its picture.
    QHelpEvent help(QEvent::ToolTip, QPoint(80, 10), rig.strip->mapToGlobal(QPoint(80, 10)));
    QApplication::sendEvent(rig.strip.get(), &help);
    EXPECT_EQ(QToolTip::text(), "Cue in 0");

    // The right button changes no marker; it picks the one near, which the
    // strip shows on the selection's grey.
    const std::vector<MarkerRecord> before = rig.doc.GetMarkers();
    rig.doc.SetModifiedFlag(false);
    QImage img = rig.GrabStrip();
    EXPECT_EQ(img.pixelColor(74, 4), QColor(Qt::white));
    rig.Click(Qt::RightButton, 79);
    EXPECT_EQ(rig.strip->PickedIndex(), 0);
    rig.Click(Qt::RightButton, 84);
    EXPECT_EQ(rig.strip->PickedIndex(), 1);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rig.doc.GetMarkers()[i].position, before[i].position);
        EXPECT_EQ(rig.doc.GetMarkerName(i), std::string(before[i].name));
    }
    EXPECT_FALSE(rig.doc.IsModified());
    img = rig.GrabStrip();
    EXPECT_EQ(img.pixelColor(74, 4), Color(kDefaults.markerBackground)) << "the picked marker's ground";
    EXPECT_EQ(img.pixelColor(82, 4), MarkerColor(MARKER_CUE_IN)) << "its picture on top";
    // The pick follows its marker when the one before it goes.
    rig.Click(Qt::LeftButton, 200);
    EXPECT_EQ(rig.strip->PickedIndex(), 1);
    rig.Drag(77, 250);
    EXPECT_EQ(rig.strip->PickedIndex(), 1) << "the cue-out moved, keeping its place in the list";
    rig.Click(Qt::RightButton, 150);
    EXPECT_EQ(rig.strip->PickedIndex(), -1) << "nothing near";
}

// A renamed marker moved with the mouse keeps its name, kind and number; a
// new one takes the lowest number free for its kind, so no two markers of
// a kind share a name.
TEST(MarkerStrip, AMovedMarkerKeepsItsNameAndNumbersDoNotRepeat)
{
    StripRig rig(300);
    for (int x : {20, 40, 60})
        rig.Click(Qt::LeftButton, x);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 3);
    rig.doc.RenameMarker(1, "Verse");
    rig.Drag(40, 100);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 3);
    EXPECT_EQ(rig.doc.GetMarkerName(1), "Verse");
    EXPECT_EQ(rig.doc.GetMarkerPosition(1), 100u);
    EXPECT_EQ(rig.doc.GetMarkerType(1), MARKER_PLAIN);
    EXPECT_EQ(rig.doc.GetMarkers()[1].number, 1);
    rig.kind = MARKER_CUE_IN;
    rig.Drag(100, 130);
    EXPECT_EQ(rig.doc.GetMarkerName(1), "Verse");
    EXPECT_EQ(rig.doc.GetMarkerType(1), MARKER_PLAIN) << "a move keeps the kind";

    // Marker 0 dragged off; the next plain marker is number 0 again, the
    // next after it number 3, and a cue-in starts its own numbers.
    rig.kind = MARKER_PLAIN;
    rig.Drag(20, 20, -20);
    rig.Click(Qt::LeftButton, 200);
    rig.Click(Qt::LeftButton, 220);
    rig.kind = MARKER_CUE_IN;
    rig.Click(Qt::LeftButton, 240);
    std::vector<std::string> names;
    for (int i = 0; i < rig.doc.GetMarkerCount(); ++i)
        names.push_back(rig.doc.GetMarkerName(i));
    EXPECT_EQ(names, (std::vector<std::string>{"Verse", "Marker 2", "Marker 0", "Marker 3", "Cue in 0"}));
    for (int i = 0; i < rig.doc.GetMarkerCount(); ++i)
        for (int k = i + 1; k < rig.doc.GetMarkerCount(); ++k)
            EXPECT_FALSE(rig.doc.GetMarkerType(i) == rig.doc.GetMarkerType(k) &&
                         rig.doc.GetMarkers()[i].number == rig.doc.GetMarkers()[k].number)
                << i << " and " << k;
}

// The strip's picture and the view's dashed line stand on the column of
// the marker's frame: the strip's column c is the view's column 50 + c.
void ExpectAligned(StripRig& rig, uint32_t frame, int16_t type, int column, const char* what)
{
    const QColor color = MarkerColor(type);
    const QImage strip = rig.GrabStrip();
    const QImage view = rig.Grab();
    // The straight edge of a wedge, the tip of the triangle.
    EXPECT_EQ(strip.pixelColor(column, PictureRow()), color) << what << " frame " << frame;
    const int top = CMarkerBar::kHeight - CMarkerBar::kPictureHeight - 1;
    EXPECT_EQ(strip.pixelColor(column, top + 2), color) << what << " frame " << frame;
    if (type == MARKER_CUE_IN) {
        EXPECT_EQ(strip.pixelColor(column + 1, PictureRow()), QColor(Qt::white)) << what;
    }
    if (type == MARKER_CUE_OUT) {
        EXPECT_EQ(strip.pixelColor(column - 1, PictureRow()), QColor(Qt::white)) << what;
    }
    const int x = CMireltaView::kLeftMargin + column;
    EXPECT_TRUE(ColumnIs(view, x, 0, 3, color)) << what << " line at " << x;
    EXPECT_TRUE(ColumnIs(view, x, 6, 9, color)) << what << " second dash";
    EXPECT_FALSE(ColumnIs(view, x, 4, 5, color)) << what << " a gap between dashes";
    EXPECT_FALSE(ColumnIs(view, x - 1, 0, 3, color)) << what;
    EXPECT_FALSE(ColumnIs(view, x + 1, 0, 3, color)) << what;
}

TEST(MarkerStrip, PicturesAndLinesStandOnTheirFramesColumns)
{
    StripRig rig(40000);
    // 1/64 pixel per frame: a column stands for 64 frames.
    for (int i = 0; i < 6; ++i)
        rig.view->ZoomOut();
    ASSERT_EQ(rig.view->GetPixelsPerFrame(), 1.0 / 64);
    rig.kind = MARKER_CUE_IN;
    rig.Click(Qt::LeftButton, 200);
    ASSERT_EQ(rig.doc.GetMarkerCount(), 1);
    EXPECT_EQ(rig.doc.GetMarkerPosition(0), 200u * 64);
    ExpectAligned(rig, 200 * 64, MARKER_CUE_IN, 200, "1/64");
    // Scrolled by one column's frames, the marker stands one column left.
    rig.LineRight(1);
    ASSERT_EQ(rig.view->GetFirstFrame(), 64u);
    ExpectAligned(rig, 200 * 64, MARKER_CUE_IN, 199, "1/64 scrolled");

    // 1 pixel per frame, scrolled to frame 12700: frame 12800 at column 100.
    rig.view->ZoomNormal();
    rig.kind = MARKER_PLAIN;
    rig.LineRight(12700 - static_cast<int>(rig.view->GetFirstFrame()));
    ASSERT_EQ(rig.view->GetFirstFrame(), 12700u);
    ExpectAligned(rig, 12800, MARKER_CUE_IN, 100, "1");
    rig.Click(Qt::LeftButton, 300);
    EXPECT_EQ(rig.doc.GetMarkerPosition(1), 13000u);
    ExpectAligned(rig, 13000, MARKER_PLAIN, 300, "1, a plain marker");

    // 32 pixels per frame: the line and the picture at the left edge of
    // the frame's 32 columns.
    for (int i = 0; i < 5; ++i)
        rig.view->ZoomIn();
    ASSERT_EQ(rig.view->GetPixelsPerFrame(), 32.0);
    const uint32_t first = rig.view->GetFirstFrame();
    rig.kind = MARKER_CUE_OUT;
    rig.Click(Qt::LeftButton, 6 * 32 + 20);  // nearer the next frame's edge
    const uint32_t frame = rig.doc.GetMarkerPosition(2);
    EXPECT_EQ(frame, first + 7);
    ExpectAligned(rig, frame, MARKER_CUE_OUT, 7 * 32, "32");
    rig.LineRight(2);
    ExpectAligned(rig, frame, MARKER_CUE_OUT, 5 * 32, "32 scrolled");
}

TEST(MarkerStrip, ThePlayHeadStaysOnTopOfAMarkerLine)
{
    StripRig rig(100);
    rig.Click(Qt::LeftButton, 30);
    rig.view->SetPlayHead(30);
    EXPECT_TRUE(ColumnIs(rig.Grab(), 80, 0, 179, Color(kDefaults.playHead)));
    // Moved on, the line comes back under the old place.
    rig.view->SetPlayHead(60);
    const QImage img = rig.Grab();
    EXPECT_TRUE(ColumnIs(img, 80, 0, 3, MarkerColor(MARKER_PLAIN)));
    EXPECT_TRUE(ColumnIs(img, 80, 94, 95, Color(kDefaults.streamAmplitude))) << "the bar between the dashes";
}

TEST(MarkerText, NamesAreUtf8CutAtACharacterOrLatin1FromElsewhere)
{
    EXPECT_EQ(MarkerNameText("Intro"), "Intro");
    EXPECT_EQ(MarkerNameText("Gr\xc3\xbc\xc3\x9f" "e"), QString::fromUtf8("Grüße"));
    EXPECT_EQ(MarkerNameText("Gr\xfc\xdf" "e"), QString::fromUtf8("Grüße")) << "not UTF-8: Latin-1";
    EXPECT_EQ(MarkerNameBytes(QString(120, 'a')), std::string(99, 'a'));
    // 98 ASCII characters and an umlaut of two bytes: the umlaut goes whole.
    const std::string cut = MarkerNameBytes(QString(98, 'a') + QString::fromUtf8("ü"));
    EXPECT_EQ(cut, std::string(98, 'a'));
    EXPECT_EQ(MarkerNameBytes(QString(97, 'a') + QString::fromUtf8("ü")).size(), 99u);
}

} // namespace
