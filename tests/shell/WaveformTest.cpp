// The waveform, the dBFS scale and the overview, used as a person uses
// them: the View menu clicked, the overview clicked and dragged; what shows
// is read back from the window's pixels.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QTest>

#include "AppRig.h"
#include "MenuClicks.h"
#include "CommandIds.h"
#include "LevelScale.h"
#include "OverviewStrip.h"
#include "ShellTestUtil.h"
#include "TempDir.h"

namespace {

// 4 s of a 440 Hz tone at -6 dBFS, then 4 s of digital silence, then 4 s of
// the tone again: stereo, lame at 128 kbit/s.
std::string ToneSilenceTone(const CTempDir& dir)
{
    const std::string tone = dir / "tone.wav", silence = dir / "silence.wav", all = dir / "all.wav";
    const std::string mp3 = dir / "tone-silence.mp3";
    const std::string command = "sox -D -R -n -r 44100 -c 2 -b 16 '" + tone + "' synth 4 sine 440 vol 0.5 && " +
                                "sox -D -R -n -r 44100 -c 2 -b 16 '" + silence + "' trim 0 4 && " + "sox -D '" +
                                tone + "' '" + silence + "' '" + tone + "' '" + all + "' && " +
                                "lame --quiet --noreplaygain -b 128 '" + all + "' '" + mp3 + "'";
    return std::system(command.c_str()) == 0 ? mp3 : std::string();
}

bool WaitForPeaks(CMireltaDoc& doc)
{
    return QTest::qWaitFor([&] { return doc.PeaksComplete(); }, 20000);
}

COverviewStrip* OverviewOf(AppRig& rig)
{
    return rig.Frame().ActiveChild() ? rig.Frame().ActiveChild()->Overview() : nullptr;
}

// Rows of column x in the given colour.
int RowsOf(const QImage& image, int x, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += image.pixelColor(x, y) == color;
    return n;
}

} // namespace

TEST(Waveform, ViewMenuShowsAToneAsABandAndSilenceAsNothing)
{
    CTempDir dir;
    const std::string path = ToneSilenceTone(dir);
    ASSERT_FALSE(path.empty());
    AppRig rig({QString::fromStdString(path)});
    ASSERT_TRUE(rig.started);
    CMireltaView* view = rig.View();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->IsWaveform()) << "level bars are the default";
    ChooseFromMenu(rig, "&View", ID_VIEW_WAVEFORM);
    ASSERT_TRUE(view->IsWaveform());
    EXPECT_FALSE(view->GetLevelScale()->isVisible()) << "the dBFS scale takes the level scale's place";
    ASSERT_TRUE(WaitForPeaks(view->GetDocument()));
    QTest::qWait(400);  // the next look for peaks redraws
    AppRig::Settle();
    const QImage image = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor wave = Color(g_viewColors.streamAmplitude);
    const QColor background = Color(g_viewColors.streamBackground);
    const int h = view->GetWaveHeight();
    const QImage wavePart = image.copy(0, 0, image.width(), h);
    // One pixel per frame, 38.3 frames a second.
    const int toneX = CMireltaView::kLeftMargin + 2 * 38, silenceX = CMireltaView::kLeftMargin + 6 * 38;
    // The tone at -6 dBFS: half of each lane's half height above and below
    // its centre, in both lanes.
    const int rows = RowsOf(wavePart, toneX, wave);
    EXPECT_NEAR(rows, h / 2, h / 10) << "a band of half the height";
    const int laneCenter = h / 4;
    EXPECT_EQ(wavePart.pixelColor(toneX, laneCenter), wave);
    EXPECT_EQ(wavePart.pixelColor(toneX, laneCenter + h / 2), wave);
    EXPECT_EQ(wavePart.pixelColor(toneX, 2), background);
    EXPECT_EQ(RowsOf(wavePart, silenceX, wave), 0) << "digital silence draws nothing";
    EXPECT_EQ(RowsOf(wavePart, silenceX, background), h);
    // Where the lanes meet, the upper lane's bottom "0" and the lower
    // lane's top "0" are two labels with a clear row between them, not one
    // blot of ink: runs of rows with text near the boundary.
    int runs = 0;
    bool inText = false;
    for (int y = h / 2 - 16; y <= h / 2 + 16; ++y) {
        bool text = false;
        for (int x = 0; x < CMireltaView::kLeftMargin - 8; ++x)
            text = text || qGray(image.pixel(x, y)) < 128;
        runs += text && !inText;
        inText = text;
    }
    EXPECT_EQ(runs, 2) << "the labels where the lanes meet";

    // The logarithmic scale lifts the tone towards the top: -6 dBFS is 90 %
    // of the way up from -60 dBFS.
    ChooseFromMenu(rig, "&View", ID_VIEW_LOG_SCALE);
    const QImage logImage = view->grab().toImage().convertToFormat(QImage::Format_RGB32).copy(0, 0, image.width(), h);
    EXPECT_GT(RowsOf(logImage, toneX, wave), rows * 3 / 2);
    EXPECT_EQ(RowsOf(logImage, silenceX, wave), 0);

    // The choice is kept; Level bars goes back.
    EXPECT_EQ(rig.app->Profile().GetInt("Settings", "Waveform", 0), 1);
    ChooseFromMenu(rig, "&View", ID_VIEW_LEVEL_BARS);
    EXPECT_FALSE(view->IsWaveform());
    EXPECT_TRUE(view->GetLevelScale()->isVisible());
    EXPECT_EQ(rig.app->Profile().GetInt("Settings", "Waveform", 1), 0);
}

TEST(Waveform, OverviewClickCentresAndDraggingItsFrameScrolls)
{
    CTempDir dir;
    const std::string path = ToneSilenceTone(dir);
    ASSERT_FALSE(path.empty());
    AppRig rig({QString::fromStdString(path)});
    ASSERT_TRUE(rig.started);
    CMireltaView* view = rig.View();
    COverviewStrip* overview = OverviewOf(rig);
    ASSERT_TRUE(view && overview);
    ASSERT_TRUE(overview->isVisible()) << "the overview shows by default";
    const uint32_t frames = view->GetDocument().GetFrameCount();
    // Zoomed in until a fraction of the file shows.
    while (view->GetVisibleFrames() * 4 > frames && !view->IsZoomInDisabled())
        QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    ASSERT_LT(view->GetVisibleFrames() * 4, frames);
    const uint32_t visible = view->GetVisibleFrames();

    // A click at three quarters centres the view there.
    const int x = overview->width() * 3 / 4;
    QTest::mouseClick(overview, Qt::LeftButton, {}, QPoint(x, overview->height() / 2));
    AppRig::Settle();
    const uint32_t target = overview->FrameAtX(x);
    const uint32_t first = view->GetFirstFrame();
    EXPECT_LE(first, target);
    EXPECT_NEAR(static_cast<double>(first + visible / 2), target, visible / 4.0 + frames / overview->width() + 1);

    // Dragging the frame 40 pixels to the left scrolls back by as much.
    const int grab = overview->XOfFrame(first + visible / 2);
    QTest::mousePress(overview, Qt::LeftButton, {}, QPoint(grab, overview->height() / 2));
    QTest::mouseMove(overview, QPoint(grab - 20, overview->height() / 2));
    QTest::mouseMove(overview, QPoint(grab - 40, overview->height() / 2));
    QTest::mouseRelease(overview, Qt::LeftButton, {}, QPoint(grab - 40, overview->height() / 2));
    AppRig::Settle();
    const double moved = static_cast<double>(first) - view->GetFirstFrame();
    const double expected = 40.0 * frames / overview->width();
    EXPECT_NEAR(moved, expected, expected / 4 + 2);

    // View > Overview hides it, and the profile keeps that.
    ChooseFromMenu(rig, "&View", ID_VIEW_OVERVIEW);
    EXPECT_FALSE(overview->isVisible());
    EXPECT_EQ(rig.app->Profile().GetInt("Settings", "Overview", 1), 0);
}
