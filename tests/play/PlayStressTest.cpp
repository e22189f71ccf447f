// Play commands in random order while another thread fades: run under
// ThreadSanitizer this finds unguarded sharing between the user-interface
// thread, the player's worker thread and the audio output; a deadlock
// hangs the test; a buffer that never comes back stays outstanding.
#include <atomic>
#include <random>
#include <thread>

#include "PlayTestUtil.h"

namespace {

TEST(PlayStress, RandomPlayCommandsWithFadesOnAnotherThread)
{
    CRecordingServices services;
    CMemoryProfile profile;
    CRecordingWaveOut output;
    CPlayView view;
    auto one = OpenFixture("mpeg1-l3-44100-stereo-128k-busy.mp3", services, profile, output);
    auto two = OpenFixture("mpeg2-l3-22050-joint-64k.mp3", services, profile, output);
    ASSERT_TRUE(one && two);
    CPlayDoc doc(services, profile, output);
    for (int i = 0; i < 3; ++i) {
        AppendFrames(doc, *one, 0, one->GetFrameCount() - 1);
        AppendFrames(doc, *two, 5, 30);  // another rate: the device reopens
    }
    doc.AddView(&view);
    const uint32_t n = doc.GetFrameCount();

    std::atomic<bool> done{false};
    std::thread fader([&] {
        std::minstd_rand rng(7);
        auto next = [&](uint32_t below) { return static_cast<uint32_t>(rng() % below); };
        while (!done) {
            const uint32_t a = next(n), b = std::min(n - 1, a + 1 + next(40));
            switch (next(3)) {
            case 0: doc.FadeIn(a, b); break;
            case 1: doc.FadeOut(a, b); break;
            default: doc.ClearFade(a, b); break;
            }
        }
    });

    std::minstd_rand rng(12345);
    auto next = [&](uint32_t below) { return static_cast<uint32_t>(rng() % below); };
    int started = 0;
    for (int step = 0; step < 400; ++step) {
        const uint32_t a = next(n), b = std::min(n - 1, a + next(120));
        switch (next(6)) {
        case 0:
            view.SetLoopRestarts(next(2) ? CPlayView::kForever : 0);
            started += doc.PlayRange(a, b);
            break;
        case 1:
            started += doc.PlayAround(a, b, std::min(n - 1, b + 5), std::min(n - 1, b + 5 + next(60)));
            break;
        case 2: doc.Pause(); break;
        case 3: doc.Resume(); break;
        case 4: doc.StopPlay(); break;
        default: break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(next(3000)));
    }
    doc.StopPlay();
    done = true;
    fader.join();
    EXPECT_GT(started, 50);

    // Every buffer comes back to the player's pool and the device closes.
    for (int i = 0; i < 100000 && (doc.GetBuffersOutstanding() > 1 || output.OpenDevices() > 0); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(doc.GetBuffersOutstanding(), 1u);
    EXPECT_EQ(output.Queued(), 0u);
    EXPECT_EQ(output.OpenDevices(), 0);
    EXPECT_EQ(doc.GetPlayRequestStatus(), 0);
    EXPECT_TRUE(services.messages.empty());
}

} // namespace
