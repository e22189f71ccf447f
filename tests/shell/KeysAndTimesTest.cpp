// Finding a time by keys and by typing it, and the time ruler as a person
// sees it: Go to time, the movement keys with and without Shift, select
// all, zoom that stays where the pointer is, and ruler ticks standing over
// the frames that play at their times.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "AppRig.h"
#include "CommandIds.h"
#include "ShellTestUtil.h"
#include "TempDir.h"
#include "TimeRuler.h"

namespace {

const char kJoint[] = "mpeg1-l3-44100-joint-128k.mp3";
constexpr double kFrameSeconds = 1152.0 / 44100.0;  // every frame of the fixture

// The fixture's frames `copies` times over: 41 frames, about a second, each
// time (the stream has no tag to get in the way).
std::string LongFile(const CTempDir& dir, int copies, const char* fixture = kJoint)
{
    std::ifstream in(Fixture(fixture), std::ios::binary);
    const std::string one((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string path = dir.Path() + "/long.mp3";
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < copies; ++i)
        out << one;
    return path;
}

void Activate(CMainFrame& frame)
{
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
}

void Keys(AppRig& rig, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(rig.View(), static_cast<Qt::Key>(key), modifiers);
    AppRig::Settle();
}

// Types `text` into the Go to time dialog when it comes up and presses
// Return; `problem` gets what the dialog says when it stays open. The
// dialog's exec runs events before it shows, so it is waited for.
void AnswerGoTo(const QString& text, QString* problem = nullptr, int triesLeft = 500)
{
    QTimer::singleShot(triesLeft == 500 ? 0 : 20, [text, problem, triesLeft] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                AnswerGoTo(text, problem, triesLeft - 1);
            else
                ADD_FAILURE() << "no dialog came up";
            return;
        }
        auto* field = dialog->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        if (dialog->isVisible()) {
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->isVisible() && label->text().contains(text) && problem)
                    *problem = label->text();
            dialog->reject();
        }
    });
}

// A document of `Copies()` times the fixture, about that many seconds.
struct LongDocument : testing::Test {
    CTempDir dir;
    std::unique_ptr<AppRig> rig;

    virtual int Copies() const { return 100; }
    void SetUp() override
    {
        rig = std::make_unique<AppRig>(QStringList{QString::fromStdString(LongFile(dir, Copies()))});
        ASSERT_TRUE(rig->started);
        Activate(rig->Frame());
        ASSERT_EQ(View().GetDocument().GetFrameCount(), 41u * Copies());
    }
    CMireltaView& View() const { return *rig->View(); }
};

// Long enough that 1/64 of a pixel per frame still scrolls: 41000 frames,
// about 18 minutes.
struct VeryLongDocument : LongDocument {
    int Copies() const override { return 1000; }
};

TEST_F(LongDocument, GoToTimeTakesTheFormsOfTheCommandLine)
{
    const struct {
        const char* typed;
        double seconds;
    } cases[] = {
        {"1:23.456", 83.456},
        {"83.5", 83.5},
        {"12s", 12.0},
        {"0:01:40.004", 100.004},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The window is active again after the dialog, as on a desktop.
        Activate(rig->Frame());
        AnswerGoTo(c.typed);
        Keys(*rig, Qt::Key_G, Qt::ControlModifier);
        // Frame 0 is the fixture's Info frame, which plays no time.
        const auto expected = static_cast<uint32_t>(std::floor(c.seconds / kFrameSeconds)) + 1;
        EXPECT_EQ(View().GetPlayHead(), expected);
        // Scrolled into view.
        EXPECT_GE(View().GetPlayHead(), View().GetFirstFrame());
        EXPECT_LT(View().GetPlayHead(), View().GetFirstFrame() + View().GetVisibleFrames());
    }
    // Not a time, or past the end: refused in the dialog, nothing moves.
    const uint32_t head = View().GetPlayHead();
    for (const char* bad : {"1:75", "abc", "200", "1:2:3"}) {
        SCOPED_TRACE(bad);
        QString problem;
        Activate(rig->Frame());
        AnswerGoTo(bad, &problem);
        Keys(*rig, Qt::Key_G, Qt::ControlModifier);
        EXPECT_EQ(View().GetPlayHead(), head);
        EXPECT_FALSE(problem.isEmpty()) << "the dialog says what is wrong";
    }
    EXPECT_TRUE(rig->messages.isEmpty());
}

TEST_F(LongDocument, MovementKeysWithAndWithoutShift)
{
    CMireltaView& v = View();
    const uint32_t last = 4099;
    const uint32_t page = v.GetVisibleFrames();
    const uint32_t second = static_cast<uint32_t>(std::ceil(1.0 / kFrameSeconds));  // 39 frames
    Keys(*rig, Qt::Key_End);
    EXPECT_EQ(v.GetPlayHead(), last);
    EXPECT_GT(v.GetFirstFrame() + v.GetVisibleFrames(), last) << "the last frame is in view";
    Keys(*rig, Qt::Key_Home);
    EXPECT_EQ(v.GetPlayHead(), 0u);
    EXPECT_EQ(v.GetFirstFrame(), 0u);
    Keys(*rig, Qt::Key_Left);
    EXPECT_EQ(v.GetPlayHead(), 0u) << "nothing before the first frame";
    Keys(*rig, Qt::Key_Right);
    Keys(*rig, Qt::Key_Right);
    EXPECT_EQ(v.GetPlayHead(), 2u);
    Keys(*rig, Qt::Key_Right, Qt::AltModifier);
    EXPECT_NEAR(v.GetPlayHead(), 2 + second, 1);
    // A second back from the start of that frame: the frames' times round
    // the way back down by up to a frame.
    Keys(*rig, Qt::Key_Left, Qt::AltModifier);
    EXPECT_NEAR(v.GetPlayHead(), 2, 1);
    Keys(*rig, Qt::Key_Home);
    Keys(*rig, Qt::Key_Right);
    Keys(*rig, Qt::Key_Right);
    ASSERT_EQ(v.GetPlayHead(), 2u);
    Keys(*rig, Qt::Key_PageDown);
    EXPECT_EQ(v.GetPlayHead(), 2 + page);
    Keys(*rig, Qt::Key_PageUp);
    EXPECT_EQ(v.GetPlayHead(), 2u);
    EXPECT_EQ(v.GetSelStart(), v.GetSelEnd()) << "moves alone select nothing";

    // Shift extends from where the head stood before.
    Keys(*rig, Qt::Key_Right, Qt::ShiftModifier);
    Keys(*rig, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(v.GetSelStart(), 2u);
    EXPECT_EQ(v.GetSelEnd(), 4u);
    Keys(*rig, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(v.GetSelStart(), 2u);
    EXPECT_NEAR(v.GetSelEnd(), 4 + second, 1);
    Keys(*rig, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(v.GetSelStart(), 0u) << "across the anchor";
    EXPECT_EQ(v.GetSelEnd(), 2u);
    Keys(*rig, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(v.GetSelStart(), 2u);
    EXPECT_EQ(v.GetSelEnd(), last);
    EXPECT_EQ(v.GetPlayHead(), last);

    // Ctrl+A and Escape.
    Keys(*rig, Qt::Key_Escape);
    EXPECT_EQ(v.GetSelStart(), v.GetSelEnd());
    Keys(*rig, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(v.GetSelStart(), 0u);
    EXPECT_EQ(v.GetSelEnd(), last);
    EXPECT_TRUE(rig->messages.isEmpty());
}

TEST_F(VeryLongDocument, CtrlWheelKeepsTheFrameUnderThePointer)
{
    CMireltaView& v = View();
    auto wheel = [&](int x, int delta) {
        QWheelEvent e(QPointF(x, 40), v.mapToGlobal(QPointF(x, 40)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&v, &e);
        AppRig::Settle();
    };
    // Somewhere in the middle, so that scrolling can keep it in place.
    Keys(*rig, Qt::Key_Down, Qt::ControlModifier);  // Zoom > normal
    ASSERT_EQ(v.GetPixelsPerFrame(), 1.0);
    for (int page = 0; page < 18; ++page)
        Keys(*rig, Qt::Key_PageDown);
    ASSERT_GT(v.GetFirstFrame(), 16000u);
    for (int x : {CMireltaView::kLeftMargin + 300, CMireltaView::kLeftMargin + 37}) {
        SCOPED_TRACE(x);
        const uint32_t frame = v.FrameAtX(x);
        for (int delta : {120, -120}) {
            for (int step = 0; step < 10; ++step) {
                wheel(x, delta);
                // The pointer stays over the frame's bar, or within a column
                // of it.
                const int left = v.XOfFrame(frame), right = left + v.ColumnsOfFrame(frame) - 1;
                EXPECT_TRUE(x >= left - 1 && x <= right + 1)
                    << "step " << step << " at " << v.GetPixelsPerFrame() << " px per frame: the frame spans "
                    << left << ".." << right;
            }
        }
    }
}

// Columns of the grab where the ruler has a tick: dark pixels in the row
// just above its base line.
std::vector<int> TickColumns(const QImage& grab)
{
    std::vector<int> columns;
    const int y = grab.height() - 3;
    for (int x = 0; x < grab.width(); ++x)
        if (qGray(grab.pixel(x, y)) < 96)
            columns.push_back(x);
    return columns;
}

// The ruler as grabbed: a tick for each tick step's time over the columns
// of the frame that plays then (from the frame length alone), and no tick
// anywhere else.
void ExpectTicksOverTheirFrames(const CMireltaView& v, CTimeRuler& ruler, double frameSeconds)
{
    const double ppf = v.GetPixelsPerFrame();
    const QImage grab = ruler.grab().toImage();
    const std::vector<int> ticks = TickColumns(grab);
    const uint64_t step = ruler.TickStepMs();
    const double firstSeconds = v.GetFirstFrame() * frameSeconds;
    int checked = 0;
    for (uint64_t t = static_cast<uint64_t>(std::ceil(firstSeconds * 1000 / step)) * step;; t += step) {
        const auto frame = static_cast<uint32_t>(std::floor(t / 1000.0 / frameSeconds));
        if (frame >= v.GetDocument().GetFrameCount())
            break;
        const double left = (static_cast<double>(frame) - v.GetFirstFrame()) * ppf;
        if (left > grab.width() - 2)
            break;
        const double right = left + std::max(1.0, ppf);
        const bool found = std::any_of(ticks.begin(), ticks.end(), [&](int x) {
            return x >= std::floor(left) - 1 && x <= right + 1;
        });
        EXPECT_TRUE(found) << "no tick for " << t << " ms over columns " << left << ".." << right;
        ++checked;
    }
    EXPECT_GE(checked, 3);
    for (int x : ticks) {
        const double frame = v.GetFirstFrame() + x / ppf;
        const double ms = frame * frameSeconds * 1000;
        const double near = std::round(ms / step) * step;
        EXPECT_LE(std::abs(ms - near), frameSeconds * 1000 * std::max(1.0, 1.5 / ppf) + 1)
            << "a tick at column " << x << " stands for " << ms << " ms";
    }
}

TEST_F(VeryLongDocument, RulerTicksStandOverTheFramesThatPlayAtTheirTimes)
{
    CMireltaView& v = View();
    CTimeRuler* ruler = rig->Frame().ActiveChild()->TimeRuler();
    ASSERT_NE(ruler, nullptr);
    ASSERT_TRUE(ruler->isVisible());
    ASSERT_EQ(ruler->mapTo(&rig->Frame(), QPoint(0, 0)).x(),
              v.mapTo(&rig->Frame(), QPoint(CMireltaView::kLeftMargin, 0)).x())
        << "the ruler starts where the wave area starts";
    // 1/64 of a pixel per frame, 1, and 32 (also scrolled).
    const struct {
        int zoomSteps;
        int scrollPages;
    } cases[] = {{-6, 0}, {0, 0}, {0, 3}, {5, 0}, {5, 40}};
    for (const auto& c : cases) {
        v.ZoomNormal();
        for (int s = c.zoomSteps; s < 0; ++s)
            v.ZoomOut();
        for (int s = 0; s < c.zoomSteps; ++s)
            v.ZoomIn();
        for (int p = 0; p < c.scrollPages; ++p)
            v.OnHScroll(ScrollCode::PageRight, 0);
        AppRig::Settle();
        const double ppf = v.GetPixelsPerFrame();
        SCOPED_TRACE(testing::Message() << ppf << " px per frame, first frame " << v.GetFirstFrame());
        ASSERT_EQ(ppf, std::pow(2.0, c.zoomSteps));
        ExpectTicksOverTheirFrames(v, *ruler, kFrameSeconds);
    }
}

// Printing draws the bars twice as large, and the ruler under them alike:
// each tick of the shown ruler comes out at twice its column.
TEST_F(LongDocument, PrintedRulerStandsUnderThePrintedBars)
{
    CMireltaView& v = View();
    CTimeRuler* ruler = rig->Frame().ActiveChild()->TimeRuler();
    ASSERT_NE(ruler, nullptr);
    Keys(*rig, Qt::Key_Down, Qt::ControlModifier);  // Zoom > normal
    const std::vector<int> shown = TickColumns(ruler->grab().toImage());
    ASSERT_GE(shown.size(), 3u);
    const int bottom = v.GetWaveHeight() * 2 + CTimeRuler::kHeight * 2;
    QImage page(CMireltaView::kLeftMargin + v.GetWaveWidth() * 2, bottom + 2, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    v.OnPrint(painter);
    painter.end();
    // Dark pixels two rows above the printed ruler's base line.
    std::vector<int> printed;
    for (int x = CMireltaView::kLeftMargin; x < page.width(); ++x)
        if (qGray(page.pixel(x, bottom - 3)) < 96)
            printed.push_back((x - CMireltaView::kLeftMargin) / 2);
    printed.erase(std::unique(printed.begin(), printed.end()), printed.end());
    for (int x : shown)
        EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [x](int p) { return std::abs(p - x) <= 1; }))
            << "no printed tick for column " << x;
    EXPECT_EQ(printed.size(), shown.size());
}

// 8 kHz mono at 8 kbit/s: 37 frames of 72 ms, no tag and no Info frame;
// 1350 copies play about an hour in 3.6 MB.
const char kSmall[] = "mpeg25-l3-8000-mono-8k.mp3";
constexpr double kSmallFrameSeconds = 576.0 / 8000.0;

// Fit as a person sees it, with everything selected (by the caller, before
// the window changed size, so that only the resize can have fitted the
// view): every column of the wave area shows the selection (none is left
// over past the last frame), the play head at the last frame ends in the
// last column, a click on a column selects the frame that lies as far into
// the document, and the ruler's ticks stand over their frames.
void ExpectFitFillsTheWidth(AppRig& rig, CMireltaView& v)
{
    constexpr int kLeft = CMireltaView::kLeftMargin;
    const uint32_t frames = v.GetDocument().GetFrameCount();
    const int width = v.GetWaveWidth();
    SCOPED_TRACE(testing::Message() << frames << " frames in " << width << " columns");
    EXPECT_TRUE(v.IsFit());
    EXPECT_FALSE(v.GetScrollBar().isEnabled()) << "nothing to scroll";
    EXPECT_EQ(v.GetFirstFrame(), 0u);
    Keys(rig, Qt::Key_End);
    const QImage grab = v.grab().toImage();
    const QColor head = Color(g_viewColors.playHead);
    const QColor selected[] = {Color(g_viewColors.markerBackground), Color(g_viewColors.markerAmplitude)};
    int lastHeadColumn = -1;
    std::vector<int> unselected;
    for (int x = kLeft; x < kLeft + width; ++x) {
        const QColor c = grab.pixelColor(x, 1);
        if (c == head)
            lastHeadColumn = x;
        else if (c != selected[0] && c != selected[1])
            unselected.push_back(x);
    }
    EXPECT_TRUE(unselected.empty()) << unselected.size() << " columns show no selection, the first "
                                    << unselected.front();
    EXPECT_GE(lastHeadColumn, kLeft + width - 2) << "the last frame stands in the last column";

    Keys(rig, Qt::Key_Escape);
    CMouse mouse(v);
    const double perColumn = static_cast<double>(frames) / width;
    for (int x : {kLeft, kLeft + 1, kLeft + width / 3, kLeft + width / 2 + 7, kLeft + width - 1}) {
        mouse.Click(Qt::LeftButton, x);
        AppRig::Settle();
        // The frames left of the column take up as much of the document as
        // the columns left of it take of the width.
        const double before = (x - kLeft) * perColumn;
        EXPECT_GT(v.GetSelStart() + 1.0, before) << "click at " << x;
        EXPECT_LT(v.GetSelStart(), before + std::max(1.0, perColumn)) << "click at " << x;
    }
    EXPECT_LT(v.GetSelStart() + std::max(1.0, perColumn), frames + 1.0) << "the last column: the last frames";

    CTimeRuler* ruler = rig.Frame().ActiveChild()->TimeRuler();
    ASSERT_NE(ruler, nullptr);
    ExpectTicksOverTheirFrames(v, *ruler, kSmallFrameSeconds);
}

TEST(FitZoom, TheWholeDocumentInTheFullWidthThroughResizes)
{
    for (int copies : {1, 1350}) {
        SCOPED_TRACE(testing::Message() << copies << " copies");
        CTempDir dir;
        AppRig rig(QStringList{QString::fromStdString(LongFile(dir, copies, kSmall))});
        ASSERT_TRUE(rig.started);
        Activate(rig.Frame());
        CMireltaView& v = *rig.View();
        ASSERT_EQ(v.GetDocument().GetFrameCount(), 37u * copies);
        Keys(rig, Qt::Key_F, Qt::ControlModifier);  // View > Fit document
        Keys(rig, Qt::Key_A, Qt::ControlModifier);
        ExpectFitFillsTheWidth(rig, v);
        // Larger and smaller windows keep showing all of it.
        for (int grow : {300, -500}) {
            const int before = v.GetWaveWidth();
            Keys(rig, Qt::Key_A, Qt::ControlModifier);
            rig.Frame().resize(rig.Frame().width() + grow, rig.Frame().height());
            AppRig::Settle();
            ASSERT_NE(v.GetWaveWidth(), before) << "the view follows the window";
            ExpectFitFillsTheWidth(rig, v);
        }
        // Zoom in goes on from the next step closer than Fit.
        const double fit = v.GetPixelsPerFrame();
        Keys(rig, Qt::Key_Right, Qt::ControlModifier);
        EXPECT_FALSE(v.IsFit());
        EXPECT_GT(v.GetPixelsPerFrame(), fit);
        EXPECT_LE(v.GetPixelsPerFrame(), 2 * fit);
        EXPECT_EQ(std::exp2(std::round(std::log2(v.GetPixelsPerFrame()))), v.GetPixelsPerFrame()) << "a step";
        EXPECT_TRUE(rig.messages.isEmpty());
    }
}

} // namespace
