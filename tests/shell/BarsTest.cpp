// The information bars: time texts, the format fields, the remaining-time
// switch, and setters that leave the screen alone when nothing changed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "AudioBar.h"
#include "InfoBar.h"
#include "ProgressDialog.h"
#include "QtPrinters.h"
#include "TimeFormat.h"

namespace {

// Checks the text that time values and the two bars show, and the behaviour of the progress
// dialog. The bar tests build a widget on its own, feed it through its setters and read the result
// back as text by field id, so no document or main window is needed. A widget keeps its state
// between calls, so the order of calls inside a test is part of what is checked. The first table
// sits at the switch points: 3599999 ms still reads as minutes, 3600000 gains an hour field, hours
// may grow to three digits, and a negative time reads as zero.
TEST(FormatTime, MinutesBelowAnHourHoursFromThere)
{
    const struct {
        int64_t ms;
        const char* text;
    } cases[] = {
        {0, "00:00.000"},          {59999, "00:59.999"},          {60000, "01:00.000"},
        {83456, "01:23.456"},      {3599999, "59:59.999"},        {3600000, "01:00:00.000"},
        {3723004, "01:02:03.004"}, {360000000, "100:00:00.000"}, {-5, "00:00.000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatTime(c.ms), c.text) << c.ms;
}

// Layer and mode go in as codes, not as the text shown: layer code 1 reads "3" and mode 1 reads
// "joint stereo". The version field has no setter of its own here; it follows from the sample
// rate.
TEST(AudioBar, FieldsFromTheFrameValues)
{
    CAudioBar bar;
    bar.SetSampleRate(44100);
    bar.SetMode(1);
    bar.SetBitrate(128);
    bar.SetLayer(1);
    EXPECT_EQ(bar.FieldText(CAudioBar::IDC_VERSION), "1");
    EXPECT_EQ(bar.FieldText(CAudioBar::IDC_LAYER), "3");
    EXPECT_EQ(bar.FieldText(CAudioBar::IDC_MODE), "joint stereo");
    EXPECT_EQ(bar.FieldText(CAudioBar::IDC_BITRATE), "128");
    EXPECT_EQ(bar.FieldText(CAudioBar::IDC_SAMPLERATE), "44100");

    // The limit between versions 1 and 2 is pinned at 32000 by its neighbour 31999. 16000 still
    // counts as 2, while 11025 is already 2.5. A rate of -1 blanks both fields.
    const struct {
        int32_t hz;
        const char* version;
        const char* rate;
    } rates[] = {{48000, "1", "48000"}, {32000, "1", "32000"}, {31999, "2", "31999"}, {22050, "2", "22050"},
                 {16000, "2", "16000"}, {11025, "2.5", "11025"}, {8000, "2.5", "8000"}, {-1, "", ""}};
    for (const auto& r : rates) {
        bar.SetSampleRate(r.hz);
        EXPECT_EQ(bar.FieldText(CAudioBar::IDC_VERSION), r.version) << r.hz;
        EXPECT_EQ(bar.FieldText(CAudioBar::IDC_SAMPLERATE), r.rate) << r.hz;
    }
    // Codes outside 0 to 3 blank the field. The closing row with mode 1 shows that a blanked field
    // fills again.
    const struct {
        int32_t mode;
        const char* text;
    } modes[] = {{0, "stereo"}, {2, "dual channel"}, {3, "mono"}, {4, ""}, {-1, ""}, {1, "joint stereo"}};
    for (const auto& m : modes) {
        bar.SetMode(m.mode);
        EXPECT_EQ(bar.FieldText(CAudioBar::IDC_MODE), m.text) << m.mode;
    }
    // For codes 1 to 3 the text is 4 minus the code, so 3 gives "1"; other codes leave the field
    // empty.
    const struct {
        int16_t code;
        const char* text;
    } layers[] = {{2, "2"}, {3, "1"}, {0, ""}, {-1, ""}, {1, "3"}};
    for (const auto& l : layers) {
        bar.SetLayer(l.code);
        EXPECT_EQ(bar.FieldText(CAudioBar::IDC_LAYER), l.text) << l.code;
    }
    // The field still holds 128 from the start of the test, so this proves that -1 clears old
    // text.
    bar.SetBitrate(-1);
    EXPECT_EQ(bar.FieldText(CAudioBar::IDC_BITRATE), "");
}

TEST(AudioBar, SameValueTwiceLeavesTheFieldAlone)
{
    CAudioBar bar;
    bar.SetBitrate(128);
    // The label is found by its object name, "field" followed by the id, so a change to that
    // naming breaks this lookup.
    auto* field = bar.findChild<QLabel*>(QStringLiteral("field%1").arg(CAudioBar::IDC_BITRATE));
    ASSERT_NE(field, nullptr);
    // The text is changed behind the bar's back. It survives the second 128 only if the setter
    // compares with the value it remembers and skips the label.
    field->setText("marked");
    bar.SetBitrate(128);
    EXPECT_EQ(field->text(), "marked");
    bar.SetBitrate(64);
    EXPECT_EQ(field->text(), "64");
}

// The switch has to recompute the position at once, without waiting for a new one: 200000 - 50000
// = 150000 ms, which is 02:30.000.
TEST(InfoBar, RemainingTimeSwitch)
{
    CInfoBar bar;
    bar.SetTotal(200000);
    bar.SetPosition(50000);
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_POSITION), "00:50.000");
    bar.RemainingSwitch()->click();
    EXPECT_TRUE(bar.IsRemainingTime());
    EXPECT_TRUE(bar.RemainingSwitch()->isChecked());
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_POSITION), "02:30.000");
    // A new total alone does not recompute the remaining time; the next
    // position does.
    bar.SetTotal(100000);
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_POSITION), "02:30.000");
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_TOTAL), "01:40.000");
    // Now the new total counts: 100000 - 40000 = 60000 ms. Switching back below shows the plain
    // 40000 again, so the bar must keep the position itself and not just the difference.
    bar.SetPosition(40000);
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_POSITION), "01:00.000");
    bar.RemainingSwitch()->click();
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_POSITION), "00:40.000");
}

// Pixels dark enough to be a mark drawn on the button.
int DarkPixels(const QImage& image)
{
    int n = 0;
    // qGray weighs the three channels into one value from 0 to 255; the comparison adds 1 for a
    // pixel below 100.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 100;
    return n;
}

TEST(InfoBar, RemainingTimeSwitchShowsItsTick)
{
    CInfoBar bar;
    bar.show();
    QPushButton* button = bar.RemainingSwitch();
    // This picture, taken before the first click, is the baseline for both comparisons below.
    const QImage off = button->grab().toImage();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(bar.IsRemainingTime());
    const QImage on = button->grab().toImage();
    EXPECT_GE(DarkPixels(on), DarkPixels(off) + 5) << "a tick a person can see";
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(bar.IsRemainingTime());
    // The images are compared pixel by pixel, so nothing besides the tick may stay changed after
    // the second click either.
    EXPECT_EQ(button->grab().toImage(), off) << "and gone again when off";
}

TEST(InfoBar, SwitchingWithAnEmptyPositionKeepsItEmpty)
{
    CInfoBar bar;
    bar.SetTotal(200000);
    // Calls the handler directly, before a position was ever set. The switch must not turn "no
    // position" into a time.
    bar.OnRemainingSwitch();
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_POSITION), "");
    // Treated as a number, -1 would give 200000 + 1 ms, or 03:20.001. It has to be caught before
    // the subtraction.
    bar.SetPosition(-1);
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_POSITION), "");
    bar.SetPosition(1000);
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_POSITION), "03:19.000");
}

// The fields differ from FormatTime here: that function turns a negative time into zeros, while
// the setters must leave the field empty at -1.
TEST(InfoBar, SelectionAndTotalFieldsBlankAtMinusOne)
{
    CInfoBar bar;
    bar.SetSelStart(83456);
    bar.SetSelLength(3723004);
    bar.SetTotal(59999);
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_SELSTART), "01:23.456");
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_SELLENGTH), "01:02:03.004");
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_TOTAL), "00:59.999");
    bar.SetSelStart(-1);
    bar.SetSelLength(-1);
    bar.SetTotal(-1);
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_SELSTART), "");
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_SELLENGTH), "");
    EXPECT_EQ(bar.FieldText(CInfoBar::IDC_TOTAL), "");
}

TEST(ProgressDialog, ShowsTitleRangeAndTimesAndIgnoresCloseRequests)
{
    QWidget owner;
    // The owner gets a known place away from the screen's corner and is shown first, so that
    // centring on it can be told apart from a default position.
    owner.setGeometry(300, 200, 800, 600);
    owner.show();
    CProgressDialog dialog(&owner);
    EXPECT_FALSE(dialog.isVisible()) << "made hidden";
    EXPECT_EQ(dialog.ElapsedText(), "00:00:00");
    dialog.ShowProgress("Loading /music/a.mp3", 0, 1000);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Loading /music/a.mp3");
    EXPECT_EQ(dialog.Bar()->minimum(), 0);
    EXPECT_EQ(dialog.Bar()->maximum(), 1000);
    // The sum of the horizontal and vertical distance may reach 4 pixels, which leaves room for
    // rounding when sizes are halved.
    EXPECT_LE((dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4)
        << "centred on its owner";
    // Times not known yet read zero, from the moment the dialog shows.
    dialog.SetProgress(0, "", "");
    EXPECT_EQ(dialog.ElapsedText(), "00:00:00");
    EXPECT_EQ(dialog.RemainingText(), "00:00:00");
    dialog.SetProgress(250, "00:00:10", "00:00:30");
    EXPECT_EQ(dialog.Bar()->value(), 250);
    EXPECT_EQ(dialog.ElapsedText(), "00:00:10");
    EXPECT_EQ(dialog.RemainingText(), "00:00:30");
    // Both ways of dismissing a dialog are tried, since QDialog::reject can be reached without a
    // close event. HideProgress is what takes it down.
    dialog.close();
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible()) << "a close request does not end the load's dialog";
    dialog.HideProgress();
    EXPECT_FALSE(dialog.isVisible());
    // The next load finds it again.
    dialog.ShowProgress("Loading /music/b.mp3", 0, 5);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Loading /music/b.mp3");

    // An owner not shown yet: the middle of the screen, never its corner.
    QWidget hidden;
    CProgressDialog early(&hidden);
    early.ShowProgress("Loading /music/c.mp3", 0, 5);
    // The available geometry leaves out space reserved by the desktop, such as panels, so this can
    // differ from the centre of the full screen.
    const QPoint middle = early.screen()->availableGeometry().center();
    EXPECT_LE((early.frameGeometry().center() - middle).manhattanLength(), 4);
    // Centring needs the final size: a dialog placed first and laid out afterwards would grow away
    // from the middle.
    EXPECT_GE(early.width(), 200) << "laid out before it was placed";
}

} // namespace
