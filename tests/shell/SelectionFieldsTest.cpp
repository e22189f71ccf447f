// The info bar's selection fields as a person uses them: a click into the
// field, a typed time and Enter select the frames that play at those times
// (checked against the frame table), a bad time is refused with the field
// marked and the selection left alone, Escape puts back the value shown,
// the fields follow the selection while nobody types in them, and a loop
// over the selection moves to the typed one.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "AppRig.h"
#include "CommandIds.h"
#include "InfoBar.h"
#include "PlayTestUtil.h"
#include "ShellTestUtil.h"
#include "TempDir.h"
#include "TimeFormat.h"

namespace {

// 37 frames of 72 ms each (MPEG-2.5, 8000 Hz) without a tag.
const char kShort8k[] = "mpeg25-l3-8000-mono-8k.mp3";
const char kJoint[] = "mpeg1-l3-44100-joint-128k.mp3";

// A recording over an hour long: the 8000 Hz file 1400 times over,
// 51 800 frames of 72 ms, 1:02:09.600 in all.
std::string WriteLongFile(const CTempDir& dir)
{
    std::ifstream in(Fixture(kShort8k), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string path = dir / "long.mp3";
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 1400; ++i)
        out << bytes;
    return path;
}

void Activate(CMainFrame& frame)
{
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
}

QLineEdit* SelectionField(AppRig& rig, int id)
{
    return rig.Frame().InfoBar()->findChild<QLineEdit*>(QStringLiteral("field%1").arg(id));
}

// A click into the field, all of its text selected, the text typed over
// it, and a last key.
void Type(QLineEdit* field, const QString& text, Qt::Key last = Qt::Key_Return)
{
    QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, last);
    AppRig::Settle();
}

// The oracle: the frame whose stretch of the frame table's running times
// holds `ms`, by walking the table from the start.
uint32_t FramePlayingAt(const CMireltaDoc& doc, uint64_t ms)
{
    uint32_t n = 0;
    while (n + 1 < doc.GetFrameCount() && doc.GetTimeAt(n + 1) <= ms)
        ++n;
    return n;
}

// Pixels of the field's ground in the light red that marks a refused text
// (not the text cursor, drawn in orange over a selected text).
int MarkedPixels(QLineEdit* field)
{
    const QImage image = field->grab().toImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 235 && c.red() - c.green() > 50 && c.red() - c.blue() > 50;
        }
    return n;
}

TEST(SelectionFields, TypedStartAndLengthSelectTheFramesThatPlayThen)
{
    CTempDir dir;
    AppRig rig({QString::fromStdString(WriteLongFile(dir))});
    ASSERT_TRUE(rig.started);
    Activate(rig.Frame());
    CMireltaView* view = rig.View();
    ASSERT_NE(view, nullptr);
    const CMireltaDoc& doc = view->GetDocument();
    ASSERT_EQ(doc.GetFrameCount(), 51800u);
    ASSERT_EQ(doc.GetTimeAt(1), 72u);
    const uint64_t total = doc.GetTimeAt(doc.GetFrameCount());
    ASSERT_EQ(total, 3729600u);
    QLineEdit* start = SelectionField(rig, CInfoBar::IDC_SELSTART);
    QLineEdit* length = SelectionField(rig, CInfoBar::IDC_SELLENGTH);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(length, nullptr);

    const struct {
        const char* start;
        const char* length;
        uint64_t startMs;
        uint64_t lengthMs;
    } rows[] = {
        {"83.5", "10", 83500, 10000},                 // seconds, inside frames
        {"1:23.456", "0:01.5", 83456, 1500},           // m:ss.mmm
        {"83.5s", "2.0001", 83500, 2000},              // the command line's "s"; digits past ms cut
        {"01:00.000", "0.072", 60000, 72},             // inside frame 833; its 72 ms: it alone
        {"59.976", "0.073", 59976, 73},                // a millisecond more: the next one too
        {"0", "0", 0, 0},                              // no length: the start's frame alone
        {"1:02:03.004", "1:00", 3723004, 60000},       // h:mm:ss.mmm, clipped to the end
        {"1:02:09.599", "5", 3729599, 5000},           // the last millisecond
        {"00:30.000", "1:00:00", 30000, 3600000},      // an hour long
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.start) + " + " + r.length);
        Type(start, r.start);
        EXPECT_FALSE(start->toolTip().contains("not")) << start->toolTip().toStdString();
        Type(length, r.length);
        // The length counts from the start shown, the start of its frame.
        const uint32_t first = FramePlayingAt(doc, r.startMs);
        const uint64_t begin = doc.GetTimeAt(first);
        const uint64_t end = std::min(begin + r.lengthMs, total);
        const uint32_t last = end > begin ? FramePlayingAt(doc, end - 1) : first;
        EXPECT_EQ(view->GetSelStart(), first);
        EXPECT_EQ(view->GetSelEnd(), last);
        EXPECT_TRUE(view->hasFocus()) << "the keys go back to the window";
        // The fields show what the selection became: snapped to frames.
        EXPECT_EQ(start->text().toStdString(), FormatTime(doc.GetTimeAt(first)));
        EXPECT_EQ(length->text().toStdString(), FormatTime(doc.GetTimeAt(last + 1) - doc.GetTimeAt(first)));
        // The selection's start is in view.
        EXPECT_GE(first, view->GetFirstFrame());
        EXPECT_LE(first, view->GetFirstFrame() + view->GetVisibleFrames());
    }

    // A new start keeps the length shown; Enter on the shown values
    // changes nothing.
    Type(start, "10:00");
    Type(length, "3");
    const uint32_t first = FramePlayingAt(doc, 600000);
    const uint32_t last = FramePlayingAt(doc, doc.GetTimeAt(first) + 3000 - 1);
    EXPECT_EQ(view->GetSelStart(), first);
    EXPECT_EQ(view->GetSelEnd(), last);
    const uint64_t shownLength = doc.GetTimeAt(last + 1) - doc.GetTimeAt(first);
    Type(start, "20:00");
    EXPECT_EQ(view->GetSelStart(), FramePlayingAt(doc, 1200000));
    EXPECT_EQ(view->GetSelEnd(), FramePlayingAt(doc, 1200000 + shownLength - 1));
    const uint32_t selStart = view->GetSelStart(), selEnd = view->GetSelEnd();
    for (QLineEdit* field : {start, length}) {
        Type(field, field->text());
        EXPECT_EQ(view->GetSelStart(), selStart);
        EXPECT_EQ(view->GetSelEnd(), selEnd);
    }
}

TEST(SelectionFields, BadTimesAreRefusedAndLeaveTheSelection)
{
    AppRig rig({QString::fromStdString(Fixture(kJoint))});
    ASSERT_TRUE(rig.started);
    Activate(rig.Frame());
    CMireltaView* view = rig.View();
    const CMireltaDoc& doc = view->GetDocument();
    DragSelect(*view, 5, 20);
    ASSERT_EQ(view->GetSelStart(), 5u);
    ASSERT_EQ(view->GetSelEnd(), 20u);
    QLineEdit* start = SelectionField(rig, CInfoBar::IDC_SELSTART);
    QLineEdit* length = SelectionField(rig, CInfoBar::IDC_SELLENGTH);
    const QString startShown = start->text();
    const QString lengthShown = length->text();
    const QString end = QString::fromStdString(FormatTime(doc.GetTimeAt(doc.GetFrameCount())));
    ASSERT_EQ(MarkedPixels(start), 0);

    const struct {
        QLineEdit* field;
        QString text;
        QString why;   // a part of the tool tip
    } rows[] = {
        {start, "1:61", "is not a time"},
        {start, "abc", "is not a time"},
        {start, "1:5", "is not a time"},
        {start, "-2", "cannot be negative"},
        {length, "-0.5", "cannot be negative"},
        {length, "1:2:3", "is not a time"},
        {start, "1:00", "the document ends at " + end},
        {start, end, "the document ends at " + end},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.toStdString());
        Type(r.field, r.text);
        EXPECT_EQ(view->GetSelStart(), 5u);
        EXPECT_EQ(view->GetSelEnd(), 20u);
        EXPECT_EQ(r.field->text(), r.text) << "the refused text stays to be mended";
        EXPECT_TRUE(r.field->hasFocus());
        EXPECT_TRUE(r.field->toolTip().contains(r.why)) << r.field->toolTip().toStdString();
        EXPECT_GT(MarkedPixels(r.field), r.field->width()) << "the field is marked";
        // Escape puts back the value shown, unmarked, and leaves the
        // selection alone (Escape elsewhere clears it).
        QTest::keyClick(r.field, Qt::Key_Escape);
        AppRig::Settle();
        EXPECT_EQ(start->text(), startShown);
        EXPECT_EQ(length->text(), lengthShown);
        EXPECT_EQ(MarkedPixels(r.field), 0);
        EXPECT_EQ(view->GetSelEnd(), 20u);
    }

    // Mending a refused text takes its mark away at the first key.
    Type(start, "x");
    EXPECT_GT(MarkedPixels(start), 0);
    QTest::keyClick(start, Qt::Key_Backspace);
    EXPECT_EQ(MarkedPixels(start), 0);
    QTest::keyClicks(start, "0.3");
    QTest::keyClick(start, Qt::Key_Return);
    EXPECT_EQ(view->GetSelStart(), FramePlayingAt(doc, 300));
}

TEST(SelectionFields, FollowTheSelectionUnlessTyping)
{
    AppRig rig({QString::fromStdString(Fixture(kJoint))});
    ASSERT_TRUE(rig.started);
    Activate(rig.Frame());
    CMireltaView* view = rig.View();
    const CMireltaDoc& doc = view->GetDocument();
    QLineEdit* start = SelectionField(rig, CInfoBar::IDC_SELSTART);
    QLineEdit* length = SelectionField(rig, CInfoBar::IDC_SELLENGTH);
    const auto shows = [&](uint32_t first, uint32_t last) {
        EXPECT_EQ(start->text().toStdString(), FormatTime(doc.GetTimeAt(first)));
        EXPECT_EQ(length->text().toStdString(), FormatTime(doc.GetTimeAt(last + 1) - doc.GetTimeAt(first)));
    };
    DragSelect(*view, 3, 9);
    shows(3, 9);
    // Half typed: a new selection by mouse leaves the typing alone...
    QTest::mouseClick(start, Qt::LeftButton, Qt::NoModifier, start->rect().center());
    QTest::keyClicks(start, "0.5");
    DragSelect(*view, 12, 30);
    EXPECT_EQ(start->text(), "0.5");
    EXPECT_EQ(length->text().toStdString(), FormatTime(doc.GetTimeAt(31) - doc.GetTimeAt(12)));
    // ...and leaving the field shows the selection again.
    view->setFocus(Qt::MouseFocusReason);
    AppRig::Settle();
    shows(12, 30);
    // After Enter the field follows again.
    Type(start, "0.1");
    const uint32_t first = FramePlayingAt(doc, 100);
    EXPECT_EQ(view->GetSelStart(), first);
    DragSelect(*view, 32, 36);
    shows(32, 36);
}

TEST(SelectionFields, ALoopOverTheSelectionMovesToTheTypedOne)
{
    // An output whose buffers finish only when the test says.
    CRecordingWaveOut output{false};
    AppRig rig({QString::fromStdString(Fixture(kJoint))}, QLocale(QLocale::English, QLocale::UnitedStates), &output);
    ASSERT_TRUE(rig.started);
    Activate(rig.Frame());
    CMireltaView* view = rig.View();
    const CMireltaDoc& doc = view->GetDocument();
    view->ToggleLoopMode();
    DragSelect(*view, 5, 10);
    ASSERT_TRUE(rig.Commands().Execute(ID_PLAY_SELECTION));
    ASSERT_EQ(view->GetPlayState(), PLAY_SELECTION);
    Type(SelectionField(rig, CInfoBar::IDC_SELSTART), "0.5");
    const uint32_t first = FramePlayingAt(doc, 500);
    EXPECT_EQ(view->GetSelStart(), first);
    EXPECT_EQ(view->GetPlayState(), PLAY_SELECTION);
    EXPECT_EQ(view->GetPlayStart(), first);
    EXPECT_EQ(view->GetPlayHead(), first);
    EXPECT_EQ(view->GetPlayEnd(), view->GetSelEnd());
    view->Stop();
}

TEST(SelectionFields, ReadOnlyWhileNothingIsOpen)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    Activate(rig.Frame());
    QLineEdit* start = SelectionField(rig, CInfoBar::IDC_SELSTART);
    QLineEdit* length = SelectionField(rig, CInfoBar::IDC_SELLENGTH);
    for (QLineEdit* field : {start, length}) {
        Type(field, "1.5");
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->text(), "");
        EXPECT_EQ(MarkedPixels(field), 0);
    }
    ASSERT_TRUE(rig.app->OpenDocumentFile(QString::fromStdString(Fixture(kJoint))));
    AppRig::Settle();
    ASSERT_NE(rig.View(), nullptr);
    EXPECT_FALSE(start->isReadOnly());
    Type(length, "0.1");
    EXPECT_EQ(rig.View()->GetSelEnd(), FramePlayingAt(rig.View()->GetDocument(), 99));
    ASSERT_TRUE(rig.Commands().Execute(ID_FILE_CLOSE));
    AppRig::Settle();
    for (QLineEdit* field : {start, length}) {
        EXPECT_TRUE(field->isReadOnly());
        EXPECT_EQ(field->text(), "");
    }
}

} // namespace
