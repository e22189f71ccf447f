// The play commands in the whole window: their enable and check rules
// while playing, paused and stopped, in a first and a second window of a
// document; Space; the edit commands that wait for the stop; and the
// player's device message, once, in the user's language.
#include <gtest/gtest.h>

#include <functional>

#include <QMenu>
#include <QTest>

#include "AppRig.h"
#include "CommandIds.h"
#include "PlayTestUtil.h"
#include "ShellTestUtil.h"

namespace {

// Runs the play commands in a full editor window whose sound goes to a recording output, and
// compares the command states with the view's play state and with what the output received. Each
// test builds a PlayingApp, which starts the editor on the fixture file, then acts through
// commands, keys or the mouse and reads the result from the same three places. The output
// completes no buffer by itself, so playing holds still between two checks. One test removes the
// output's devices, and the last one closes a changed document while it plays.
const char* const kFile = "mpeg1-l3-44100-joint-128k.mp3";
const int kPlayIds[] = {ID_PLAY_TO_SELECTION, ID_PLAY_AROUND_SELECTION, ID_PLAY_BEHIND_SELECTION,
                        ID_PLAY_SELECTION,    ID_PLAY_FROM_HEAD,        ID_PLAY_ALL};

// The editor on an output whose buffers finish only when the test says.
struct PlayingApp {
    // Declared before rig because members are built in this order and destroyed in reverse: the
    // output exists when rig receives its address and is still there while rig shuts down.
    CRecordingWaveOut output{false};
    AppRig rig;
    explicit PlayingApp(const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates),
                        bool withDevice = true)
        : rig(QStringList{QString::fromStdString(Fixture(kFile))}, locale, Prepare(output, withDevice))
    {
    }
    // Called while rig is being initialised, so it is static and touches only the finished output.
    // The device list is emptied here, before the editor starts.
    static CWaveOut* Prepare(CRecordingWaveOut& output, bool withDevice)
    {
        if (!withDevice)
            output.devices.clear();
        return &output;
    }
    CCommandManager& Commands() { return rig.Commands(); }
    CMireltaView& View() { return *rig.View(); }
    // Runs the event loop until the view reports the stop. The limit of 20000 rounds turns a
    // player that never stops into a failed check instead of a hanging test.
    bool WaitStopped()
    {
        for (int i = 0; i < 20000 && View().GetPlayState() != PLAY_STOPPED; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return View().GetPlayState() == PLAY_STOPPED;
    }
};

TEST(PlayCommands, EnableAndCheckRulesWhilePlayingAndPaused)
{
    PlayingApp app;
    ASSERT_TRUE(app.rig.started);
    CCommandManager& c = app.Commands();
    CMireltaView& view = app.View();
    CMireltaDoc& doc = view.GetDocument();
    // Nothing has been dragged yet, and still all six are enabled, including those named for a
    // selection.
    for (int id : kPlayIds)
        EXPECT_TRUE(c.IsEnabled(id)) << id;
    EXPECT_FALSE(c.IsEnabled(ID_PLAY_STOP));
    EXPECT_FALSE(c.IsEnabled(ID_PLAY_PAUSE));

    DragSelect(view, 10, 30);
    ASSERT_TRUE(c.Execute(ID_PLAY_SELECTION));
    EXPECT_TRUE(c.IsChecked(ID_PLAY_SELECTION));
    EXPECT_TRUE(c.IsEnabled(ID_PLAY_STOP));
    EXPECT_TRUE(c.IsEnabled(ID_PLAY_PAUSE));
    EXPECT_EQ(view.GetPlayHead(), 10u);

    // Erase and Undo wait for the stop; Cut copies, the erase is refused,
    // and the selection stays where it is.
    const uint32_t frames = doc.GetFrameCount();
    c.Execute(ID_EDIT_CLEAR);
    EXPECT_EQ(doc.GetFrameCount(), frames);
    EXPECT_EQ(view.GetSelEnd(), 30u);
    c.Execute(ID_EDIT_CUT);
    EXPECT_EQ(doc.GetFrameCount(), frames);
    EXPECT_EQ(view.GetSelStart(), 10u);
    EXPECT_EQ(view.GetSelEnd(), 30u);

    // The same command pauses and resumes: the check mark moves from the play command to Pause and
    // then back again.
    ASSERT_TRUE(c.Execute(ID_PLAY_PAUSE));
    EXPECT_TRUE(c.IsChecked(ID_PLAY_PAUSE));
    EXPECT_FALSE(c.IsChecked(ID_PLAY_SELECTION));
    EXPECT_TRUE(app.output.Paused());
    ASSERT_TRUE(c.Execute(ID_PLAY_PAUSE));
    EXPECT_FALSE(c.IsChecked(ID_PLAY_PAUSE));
    EXPECT_TRUE(c.IsChecked(ID_PLAY_SELECTION));

    // A second window of the document greys the six play commands; Stop
    // and Pause follow that window's own state.
    ASSERT_TRUE(c.Execute(ID_WINDOW_NEW));
    AppRig::Settle();
    // From here the commands answer for the new window, while the reference `view` still means the
    // one that plays.
    ASSERT_NE(app.rig.View(), &view);
    for (int id : kPlayIds)
        EXPECT_FALSE(c.IsEnabled(id)) << id;
    EXPECT_FALSE(c.IsEnabled(ID_PLAY_STOP));
    EXPECT_FALSE(c.IsEnabled(ID_PLAY_PAUSE));
    EXPECT_TRUE(c.IsEnabled(ID_PLAY_LOOP));

    // Stopped through the first view itself, since the Stop command is disabled in the window now
    // active.
    view.Stop();
    EXPECT_EQ(doc.GetPlayRequestStatus(), 0);
}

TEST(PlayCommands, UnselectLeavesOneFrameAndGreysWhatNeedsARange)
{
    PlayingApp app;
    ASSERT_TRUE(app.rig.started);
    CCommandManager& c = app.Commands();
    CMireltaView& view = app.View();
    DragSelect(view, 10, 30);
    for (int id : {ID_EDIT_CLEAR_ALL, ID_EDIT_UNSELECT, ID_FADE_IN, ID_FADE_OUT, ID_FADE_AUTO, ID_FADE_DELETE})
        EXPECT_TRUE(c.IsEnabled(id)) << id;
    ASSERT_TRUE(c.Execute(ID_EDIT_UNSELECT));
    // The end frame belongs to the selection, so equal ends mean one frame, not an empty
    // selection.
    EXPECT_EQ(view.GetSelStart(), 10u);
    EXPECT_EQ(view.GetSelEnd(), 10u);
    for (int id : {ID_EDIT_CLEAR_ALL, ID_EDIT_UNSELECT, ID_FADE_IN, ID_FADE_OUT, ID_FADE_AUTO, ID_FADE_DELETE})
        EXPECT_FALSE(c.IsEnabled(id)) << id;
}

TEST(PlayCommands, SpacePlaysFromThePlayHeadAndStops)
{
    PlayingApp app;
    ASSERT_TRUE(app.rig.started);
    CMireltaView& view = app.View();
    // In the Play menu right after "from position".
    const QList<QAction*> items = app.Commands().Menu("&Play")->actions();
    // indexOf gives -1 for an action that is not in the menu; the two asserts keep items[at + 1]
    // inside the list.
    const qsizetype at = items.indexOf(app.Commands().Action(ID_PLAY_FROM_HEAD));
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, items.size());
    EXPECT_EQ(items[at + 1], app.Commands().Action(ID_PLAY_OR_STOP));
    EXPECT_EQ(items[at + 1]->shortcut(), QKeySequence(Qt::Key_Space));

    app.rig.Frame().activateWindow();
    view.setFocus();
    CMouse mouse(view);
    // Frame 20 rather than 0, so that the start checked below shows that Space began at the play
    // head and not at the beginning of the file.
    mouse.Click(Qt::RightButton, view.XOfFrame(20));
    ASSERT_EQ(view.GetPlayHead(), 20u);
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(view.GetPlayState(), PLAY_FROM_HEAD);
    EXPECT_EQ(view.GetPlayStart(), 20u);
    // With three buffers queued first, the zero at the end shows that stopping emptied the queue,
    // not that nothing had arrived yet.
    ASSERT_TRUE(app.output.WaitQueued(3));
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_EQ(view.GetPlayState(), PLAY_STOPPED);
    EXPECT_EQ(app.output.Queued(), 0u);
}

TEST(PlayCommands, WithoutADeviceTheMessageComesOnceAndTheViewStops)
{
    const struct {
        QLocale locale;
        const char* text;
    } cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "No valid audio devices!"},
                 {QLocale(QLocale::German, QLocale::Germany), "Keine gültigen Audiogeräte!"}};
    for (const auto& c : cases) {
        PlayingApp app(c.locale, false);
        ASSERT_TRUE(app.rig.started);
        // The command itself succeeds without a device; the failure shows only afterwards, as a
        // message and a stop, hence the wait.
        ASSERT_TRUE(app.Commands().Execute(ID_PLAY_ALL));
        EXPECT_TRUE(app.WaitStopped());
        AppRig::Settle();
        // Comparing the whole list also proves the count: a repeated message would make it longer
        // than one entry.
        EXPECT_EQ(app.rig.messages, QStringList{QString::fromUtf8(c.text)});
        EXPECT_FALSE(app.Commands().IsEnabled(ID_PLAY_STOP));
        // Editing goes on.
        DragSelect(app.View(), 5, 9);
        ASSERT_TRUE(app.Commands().Execute(ID_EDIT_CLEAR));
        // Both ends are erased: frames 5 to 9 are five, so 41 become 36.
        EXPECT_EQ(app.View().GetDocument().GetFrameCount(), 41u - 5u);
    }
}

// The question before a changed document closes comes with the sound
// paused; Cancel lets it go on, No closes the window and the sound ends.
TEST(PlayCommands, ClosingAChangedDocumentPausesPlayingWhileItAsks)
{
    const struct {
        const char* how;
        std::function<void(AppRig&)> close;
    } ways[] = {
        {"File > Close", [](AppRig& rig) { rig.Commands().Action(ID_FILE_CLOSE)->trigger(); }},
        {"the window's close box", [](AppRig& rig) { rig.Frame().ActiveChild()->close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        PlayingApp app;
        ASSERT_TRUE(app.rig.started);
        app.rig.Frame().activateWindow();
        app.View().setFocus();
        QTest::keyClick(&app.View(), Qt::Key_Up, Qt::ControlModifier);  // a marker: a change
        ASSERT_TRUE(app.View().GetDocument().IsModified());
        ASSERT_TRUE(app.Commands().Execute(ID_PLAY_ALL));
        ASSERT_TRUE(app.output.WaitQueued(2));
        bool pausedWhileAsked = false;
        // Sampled while the question is open, because after Cancel the output is running again and
        // the pause could no longer be seen.
        app.rig.whileMessage = [&](const QString&) { pausedWhileAsked = app.output.Paused(); };

        app.rig.answer = MessageAnswer::Cancel;
        way.close(app.rig);
        AppRig::Settle();
        ASSERT_EQ(app.rig.messages.size(), 1);
        EXPECT_TRUE(app.rig.messages[0].startsWith("Save changes to "));
        EXPECT_TRUE(pausedWhileAsked);
        EXPECT_FALSE(app.output.Paused()) << "Cancel: it plays on";
        EXPECT_EQ(app.View().GetPlayState(), PLAY_ALL);

        // Cleared so that the first round's true cannot satisfy the check of the second.
        pausedWhileAsked = false;
        app.rig.answer = MessageAnswer::No;
        way.close(app.rig);
        AppRig::Settle();
        // The list was not emptied after Cancel, so two means one question for each attempt to
        // close.
        EXPECT_EQ(app.rig.messages.size(), 2);
        EXPECT_TRUE(pausedWhileAsked);
        EXPECT_EQ(app.rig.DocumentCount(), 0u);
        // No view is left to ask for a play state, so the output has to show that its device was
        // closed.
        EXPECT_EQ(app.output.OpenDevices(), 0) << "the sound ended with the window";
    }
}

} // namespace
