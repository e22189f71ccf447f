// The view plays while the user-interface thread selects, scrolls, zooms,
// pauses and stops in a loop, on an output that finishes every buffer as
// soon as it is queued (so notifications come as fast as the player can
// decode). Run under ThreadSanitizer this finds unguarded sharing between
// the view's thread and the playback threads; a deadlock hangs the test;
// the view is then destroyed while it plays, and no notification may reach
// it afterwards (AddressSanitizer sees a use after free).
#include <gtest/gtest.h>

#include <random>

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include "Clipboard.h"
#include "MireltaView.h"
#include "PlayTestUtil.h"
#include "ViewColors.h"
#include "ViewHost.h"

namespace {

// A window without bars.
class CBareHost : public CViewHost {
public:
    CAudioBarSink* GetAudioBar() override { return nullptr; }
    CInfoBarSink* GetInfoBar() override { return nullptr; }
    bool HasActiveChild() const override { return true; }
    CClipboard& GetClipboard() override { return m_clipboard; }
    void OnViewStateChanged(CMireltaView*) override {}

private:
    CInProcessClipboard m_clipboard;
};

void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, int x)
{
    const QPointF at(x, 40);
    QMouseEvent e(type, at, w.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

TEST(ViewPlayStress, PlaysWhileTheWindowSelectsScrollsZoomsAndStops)
{
    CRecordingServices services;
    CMemoryProfile profile;
    CRecordingWaveOut output;
    CBareHost host;
    g_viewColors = ViewColors{};
    CPlayDoc doc(services, profile, output);
    ASSERT_TRUE(doc.OnOpenDocument(FixturePath("mpeg1-l3-44100-stereo-128k-busy.mp3")));
    auto view = std::make_unique<CMireltaView>(doc, host);
    view->resize(650, 195);
    view->OnInitialUpdate();
    while (doc.GetFrameCount() < 3000)
        AppendFrames(doc, doc, 0, doc.GetFrameCount() - 1);
    doc.UpdateAllViews();
    view->show();

    std::minstd_rand rng(2024);
    auto next = [&](int below) { return static_cast<int>(rng() % static_cast<unsigned>(below)); };
    int started = 0;
    for (int step = 0; step < 1500; ++step) {
        CMireltaView& v = *view;
        switch (next(12)) {
        case 0: started += v.PlayAll(); break;
        case 1: started += v.PlaySelection(); break;
        case 2: started += v.PlayAroundSelection(); break;
        case 3: started += v.PlayFromHead(); break;
        case 4: v.Stop(); break;
        case 5: v.PauseResume(); break;
        case 6: v.ToggleLoopMode(); break;
        case 7: next(2) ? v.ZoomIn() : v.ZoomOut(); break;
        case 8: v.GetScrollBar().triggerAction(next(2) ? QAbstractSlider::SliderPageStepAdd
                                                       : QAbstractSlider::SliderPageStepSub);
            break;
        default: {
            const int a = 50 + next(600), b = 50 + next(600);
            SendMouse(v, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, a);
            SendMouse(v, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, b);
            SendMouse(v, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, b);
            break;
        }
        }
        QApplication::processEvents();
    }
    EXPECT_GT(started, 100);

    // Destroyed while playing: afterwards nothing reaches it.
    if (view->GetPlayState() == PLAY_PAUSED)
        view->PauseResume();
    view->PlayAll();
    view.reset();
    for (int i = 0; i < 50; ++i)
        QApplication::processEvents();
    EXPECT_EQ(doc.GetPlayRequestStatus(), 0);
    for (int i = 0; i < 10000 && (doc.GetBuffersOutstanding() > 1 || output.OpenDevices() > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(output.OpenDevices(), 0);
    EXPECT_TRUE(services.messages.empty());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
