// The play commands of the view against the recording audio output: the
// ranges each command asks the document for (seen as the frames the player
// read), pause, stop, loop mode and Replay, the play head that follows the
// played buffers and pages the view, the jump to a marker, and the sound
// the window plays compared with libmpg123's decode of what saving writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>

#include "PlayTestUtil.h"
#include "ShellTestUtil.h"

namespace {

const char* const kBusy = "mpeg1-l3-44100-stereo-128k-busy.mp3";

// A view of a fixture made `frames` long by copies of itself, on the
// recording output (automatic: buffers finish as soon as they are queued;
// manual: the test finishes them).
struct PlayRig {
    CRecordingServices services;
    CMemoryProfile profile;
    CRecordingWaveOut output;
    CTestHost host;
    std::unique_ptr<CPlayDoc> doc;
    std::unique_ptr<CMireltaView> view;

    explicit PlayRig(uint32_t frames, bool automatic = true, int waveWidth = 600) : output(automatic)
    {
        g_viewColors = ViewColors{};
        doc = std::make_unique<CPlayDoc>(services, profile, output);
        EXPECT_TRUE(doc->OnOpenDocument(FixturePath(kBusy)));
        view = std::make_unique<CMireltaView>(*doc, host);
        view->resize(waveWidth + CMireltaView::kLeftMargin, 180 + CMireltaView::kScrollBarHeight);
        view->OnInitialUpdate();
        while (doc->GetFrameCount() < frames)
            AppendFrames(*doc, *doc, 0, std::min(doc->GetFrameCount(), frames - doc->GetFrameCount()) - 1);
        doc->UpdateAllViews();
        view->show();
        QApplication::processEvents();
    }
    ~PlayRig()
    {
        view.reset();
        doc.reset();
    }

    // Runs the event loop until the view is stopped again.
    bool WaitStopped()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (view->GetPlayState() != PLAY_STOPPED) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    // Runs the event loop until `done` holds.
    bool WaitFor(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    void RightClick(uint32_t frame)
    {
        CMouse mouse(*view);
        mouse.Click(Qt::RightButton, view->XOfFrame(frame));
    }
};

std::vector<uint32_t> Frames(std::initializer_list<std::pair<uint32_t, uint32_t>> ranges)
{
    std::vector<uint32_t> out;
    for (auto [first, last] : ranges)
        for (uint32_t f = first; f <= last; ++f)
            out.push_back(f);
    return out;
}

TEST(ViewPlay, EachCommandPlaysItsRange)
{
    enum Command { ToSel, Around, Behind, Sel, FromHead, All };
    const struct {
        const char* name;
        uint32_t frames;
        Command command;
        uint32_t selStart, selEnd;  // selected with the mouse unless both are 0
        uint32_t head;              // placed with the right button unless 0
        std::vector<uint32_t> played;
        uint32_t headAtStart;
    } cases[] = {
        {"around 1000..1500 of 10000", 10000, Around, 1000, 1500, 0, Frames({{800, 1000}, {1500, 1700}}), 800},
        {"around from frame 150", 10000, Around, 150, 400, 0, Frames({{0, 150}, {400, 600}}), 0},
        {"around up to frame 9900", 10000, Around, 9000, 9900, 0, Frames({{8800, 9000}, {9900, 9999}}), 8800},
        {"to an empty selection at frame 0", 600, ToSel, 0, 0, 0, Frames({{0, 0}}), 0},
        {"to the selection", 600, ToSel, 40, 100, 0, Frames({{0, 40}}), 0},
        {"behind the selection", 600, Behind, 40, 100, 0, Frames({{100, 599}}), 100},
        {"the selection", 600, Sel, 40, 100, 0, Frames({{40, 100}}), 40},
        {"from the play head", 600, FromHead, 40, 100, 250, Frames({{250, 599}}), 250},
        {"complete", 600, All, 40, 100, 250, Frames({{0, 599}}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A wide view: up to 1600 frames at 1 pixel each.
        PlayRig rig(c.frames, true, 1600);
        CMireltaView& v = *rig.view;
        ASSERT_EQ(rig.doc->GetFrameCount(), c.frames);
        if (c.selEnd > 0) {
            if (c.selStart >= v.GetFirstFrame() + v.GetVisibleFrames())
                v.GetScrollBar().triggerAction(QAbstractSlider::SliderToMaximum);
            DragSelect(v, c.selStart, c.selEnd);
        }
        ASSERT_EQ(v.GetSelStart(), c.selStart);
        ASSERT_EQ(v.GetSelEnd(), c.selEnd);
        if (c.head > 0)
            rig.RightClick(c.head);
        ASSERT_EQ(v.GetPlayHead(), c.head);
        bool (CMireltaView::*play)() = nullptr;
        int32_t state = PLAY_STOPPED;
        switch (c.command) {
        case ToSel: play = &CMireltaView::PlayToSelection, state = PLAY_TO_SELECTION; break;
        case Around: play = &CMireltaView::PlayAroundSelection, state = PLAY_AROUND_SELECTION; break;
        case Behind: play = &CMireltaView::PlayBehindSelection, state = PLAY_BEHIND_SELECTION; break;
        case Sel: play = &CMireltaView::PlaySelection, state = PLAY_SELECTION; break;
        case FromHead: play = &CMireltaView::PlayFromHead, state = PLAY_FROM_HEAD; break;
        case All: play = &CMireltaView::PlayAll, state = PLAY_ALL; break;
        }
        ASSERT_TRUE((v.*play)());
        EXPECT_EQ(v.GetLastPlayMode(), state);
        EXPECT_EQ(v.GetPlayStart(), c.headAtStart);
        ASSERT_TRUE(rig.WaitStopped());
        EXPECT_EQ(rig.doc->AskedFrames(), c.played);
        EXPECT_EQ(v.GetLastPlayMode(), PLAY_STOPPED);
        EXPECT_EQ(rig.output.BuffersWritten(), c.played.size());
        EXPECT_TRUE(rig.services.messages.empty());
    }
}

TEST(ViewPlay, PauseResumeStopAndAnotherCommandWhilePlaying)
{
    PlayRig rig(600, false);
    CMireltaView& v = *rig.view;
    DragSelect(v, 40, 100);
    ASSERT_TRUE(v.PlayAll());
    ASSERT_TRUE(rig.output.WaitQueued(5));
    rig.output.Complete(3);
    ASSERT_TRUE(rig.WaitFor([&] { return v.GetPlayHead() == 3; }));

    v.PauseResume();
    EXPECT_EQ(v.GetPlayState(), PLAY_PAUSED);
    EXPECT_TRUE(rig.output.Paused());
    v.PauseResume();
    EXPECT_EQ(v.GetPlayState(), PLAY_ALL) << "the same mode again";
    EXPECT_FALSE(rig.output.Paused());

    // The right button seeks while playing: playback goes on from there.
    rig.RightClick(300);
    EXPECT_EQ(v.GetPlayHead(), 300u);
    EXPECT_EQ(v.GetPlayState(), PLAY_FROM_HEAD) << "on to the end from there";

    // Another command stops the play and starts at its range's start.
    ASSERT_TRUE(v.PlaySelection());
    EXPECT_EQ(v.GetPlayState(), PLAY_SELECTION);
    EXPECT_EQ(v.GetPlayHead(), 40u);
    ASSERT_TRUE(rig.output.WaitQueued(5));
    rig.output.Complete(2);
    ASSERT_TRUE(rig.WaitFor([&] { return v.GetPlayHead() == 42; })) << v.GetPlayHead() << " queued "
                                                                     << rig.output.Queued();

    v.PauseResume();
    v.Stop();
    EXPECT_EQ(v.GetPlayState(), PLAY_STOPPED);
    EXPECT_EQ(rig.doc->GetPlayRequestStatus(), 0);
    EXPECT_EQ(v.GetPlayHead(), 42u) << "the play head stays";
    // Notices of the stopped play that were still queued change nothing.
    QApplication::processEvents();
    EXPECT_EQ(v.GetPlayHead(), 42u);
    EXPECT_EQ(rig.output.Queued(), 0u);
}

TEST(ViewPlay, LoopModeRestartsTheRangeAndReplaysANewSelection)
{
    PlayRig rig(600, false);
    CMireltaView& v = *rig.view;
    v.ToggleLoopMode();
    DragSelect(v, 10, 20);
    ASSERT_TRUE(v.PlaySelection());
    // Three passes: the head goes back to 10 each time.
    std::vector<uint32_t> heads;
    while (heads.size() < 33) {
        ASSERT_TRUE(rig.output.WaitQueued(1));
        rig.output.Complete(1);
        const uint32_t before = static_cast<uint32_t>(heads.size());
        ASSERT_TRUE(rig.WaitFor([&] { return v.GetPlayHead() != (before == 0 ? 10u : heads.back()); }));
        heads.push_back(v.GetPlayHead());
    }
    std::vector<uint32_t> expected;
    for (int pass = 0; pass < 3; ++pass)
        for (uint32_t f = 11; f <= 21; ++f)
            expected.push_back(f == 21 ? 10 : f);
    EXPECT_EQ(heads, expected);
    EXPECT_EQ(v.GetPlayState(), PLAY_SELECTION);

    // A new selection made while looping restarts the play on it.
    const size_t asked = rig.doc->AskedFrames().size();
    DragSelect(v, 30, 35);
    EXPECT_EQ(v.GetPlayState(), PLAY_SELECTION);
    EXPECT_EQ(v.GetPlayStart(), 30u);
    EXPECT_EQ(v.GetPlayHead(), 30u);
    ASSERT_TRUE(rig.output.WaitQueued(6));
    // A refill of the old play may still have been under way when the
    // selection ended; the stop waits for it, so its frames come first.
    const std::vector<uint32_t> all = rig.doc->AskedFrames();
    const auto restart = std::find(all.begin() + static_cast<long>(asked), all.end(), 30u);
    ASSERT_GE(all.end() - restart, 6);
    const std::vector<uint32_t> after(restart, restart + 6);
    EXPECT_EQ(after, Frames({{30, 35}}));
    v.Stop();

    // Without loop mode a finished selection does not restart anything.
    v.ToggleLoopMode();
    ASSERT_TRUE(v.PlaySelection());
    DragSelect(v, 50, 55);
    ASSERT_TRUE(rig.output.WaitQueued(6));
    const std::vector<uint32_t> later = rig.doc->AskedFrames();
    EXPECT_EQ(std::find(later.begin(), later.end(), 50u), later.end());
    EXPECT_EQ(v.GetPlayState(), PLAY_SELECTION);
    v.Stop();
}

TEST(ViewPlay, PlayHeadPagesAtTheFirstMultipleOfFiveBeyondTheRightEdge)
{
    PlayRig rig(2000, false, 600);
    CMireltaView& v = *rig.view;
    ASSERT_TRUE(v.PlayAll());
    uint32_t firstAt604 = ~0u;
    while (v.GetPlayHead() < 605) {
        ASSERT_TRUE(rig.output.WaitQueued(1));
        rig.output.Complete(1);
        const uint32_t before = v.GetPlayHead();
        ASSERT_TRUE(rig.WaitFor([&] { return v.GetPlayHead() != before; }));
        if (v.GetPlayHead() == 604)
            firstAt604 = v.GetFirstFrame();
    }
    EXPECT_EQ(firstAt604, 0u) << "the head runs past the edge first";
    EXPECT_EQ(v.GetFirstFrame(), 600u);
    EXPECT_EQ(v.GetPlayHead(), 605u);
    v.Stop();
}

// Scrolled away to the right while playing, the view brings the head back
// in at its left edge on the next multiple of 5.
TEST(ViewPlay, PlayHeadLeftOfTheViewIsBroughtBackIntoView)
{
    PlayRig rig(2000, false, 600);
    CMireltaView& v = *rig.view;
    auto playTo = [&](uint32_t frame) {
        while (v.GetPlayHead() < frame) {
            if (!rig.output.WaitQueued(1))
                return false;
            rig.output.Complete(1);
            const uint32_t before = v.GetPlayHead();
            if (!rig.WaitFor([&] { return v.GetPlayHead() != before; }))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(v.PlayAll());
    ASSERT_TRUE(playTo(12));
    v.GetScrollBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    v.GetScrollBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(v.GetFirstFrame(), 1200u);
    ASSERT_TRUE(playTo(14));
    EXPECT_EQ(v.GetFirstFrame(), 1200u) << "the view waits for the beat of 5";
    ASSERT_TRUE(playTo(15));
    EXPECT_EQ(v.GetFirstFrame(), 15u);
    ASSERT_TRUE(playTo(21));
    EXPECT_EQ(v.GetFirstFrame(), 15u) << "inside the view it stays";
    v.Stop();
}

TEST(ViewPlay, JumpToAMarkerScrollsItIntoViewAndRestartsPlaying)
{
    PlayRig rig(10000, false, 600);
    CMireltaView& v = *rig.view;
    rig.doc->AddMarker(5000, 2);
    rig.doc->AddMarker(5, 2);
    rig.doc->AddMarker(1200, 2);
    auto index = [&](uint32_t at) {
        for (int i = 0; i < rig.doc->GetMarkerCount(); ++i)
            if (rig.doc->GetMarkerPosition(i) == at)
                return i;
        return -1;
    };
    v.GotoMarkerIndex(index(5000));
    EXPECT_EQ(v.GetPlayHead(), 5000u);
    EXPECT_EQ(v.GetFirstFrame(), 4990u);

    v.GetScrollBar().triggerAction(QAbstractSlider::SliderToMinimum);
    v.GetScrollBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    v.GetScrollBar().triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(v.GetFirstFrame(), 1200u);
    v.GotoMarkerIndex(index(1200));
    EXPECT_EQ(v.GetFirstFrame(), 1200u) << "inside the window: no scrolling";
    v.GotoMarkerIndex(index(5));
    EXPECT_EQ(v.GetFirstFrame(), 0u);
    EXPECT_EQ(v.GetPlayState(), PLAY_STOPPED) << "stopped stays stopped";

    ASSERT_TRUE(v.PlayAll());
    ASSERT_TRUE(rig.output.WaitQueued(3));
    v.GotoMarkerIndex(index(5000));
    EXPECT_EQ(v.GetPlayState(), PLAY_FROM_HEAD);
    EXPECT_EQ(v.GetPlayStart(), 5000u);
    EXPECT_EQ(v.GetFirstFrame(), 4990u);
    ASSERT_TRUE(rig.output.WaitQueued(3));
    const std::vector<uint32_t> asked = rig.doc->AskedFrames();
    EXPECT_NE(std::find(asked.begin(), asked.end(), 5000u), asked.end()) << "playing from the marker";
    v.Stop();
}

TEST(ViewPlay, SecondViewOfTheDocumentCannotPlay)
{
    PlayRig rig(600, false);
    CMireltaView second(*rig.doc, rig.host);
    second.resize(650, 195);
    second.OnInitialUpdate();
    EXPECT_TRUE(rig.view->IsFirstViewOfDocument());
    EXPECT_FALSE(second.IsFirstViewOfDocument());
}

TEST(ViewPlay, WindowPlaysWhatSavingWritesAcrossACutAndAFade)
{
    PlayRig rig(60);
    CMireltaView& v = *rig.view;
    // Erase 30..40 and fade in over 10..25 with the mouse and the commands,
    // then play 5..45 of what is left.
    DragSelect(v, 30, 40);
    v.OnEditErase();
    DragSelect(v, 10, 25);
    v.OnFadeIn();
    DragSelect(v, 5, 45);
    ASSERT_TRUE(v.PlaySelection());
    ASSERT_TRUE(rig.WaitStopped());

    CScratchFile saved("kept.mp3");
    const std::string command = std::string(MIRELTA_CLI) + " edit " + FixturePath(kBusy) + " -o " + saved.Path() +
                                " --erase 30-40 --fade-in 10-25 --keep 5-45 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const DecodedAudio reference = DecodeMpegFile(saved.Path());
    ASSERT_TRUE(reference.opened);
    const std::vector<int16_t> expected = AsStereo(reference);
    const std::vector<int16_t> played = rig.output.Pcm();
    EXPECT_EQ(rig.output.BuffersWritten(), 41u);
    EXPECT_EQ(played.size(), expected.size());
    const auto differing = DifferingPairs(played, expected);
    EXPECT_TRUE(differing.empty()) << differing.size() << " sample pairs differ, the first at " << differing.front();
}

} // namespace
