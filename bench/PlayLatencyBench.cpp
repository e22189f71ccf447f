// How long the play head on the screen lags behind the sound: the editor's
// view plays a file through SDL2 (with SDL_AUDIODRIVER=disk at playing
// speed), the document notes when each buffer has played, the view notes
// every paint and the play head it shows; for every buffer the delay to the
// first paint that shows its frame is taken. Prints the median, the 99th
// percentile and the largest delay, in milliseconds and in frame durations.
//
//   play_latency_bench FILE [SECONDS]     (default 60 s of play)
//
// Runs on Qt's offscreen platform with a 1920-pixel wave area at 1 pixel
// per frame, the information bars included.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "AudioBar.h"
#include "Clipboard.h"
#include "InfoBar.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "QuietServices.h"
#include "SdlWaveOut.h"
#include "ViewHost.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the time each played buffer comes back.
class CTimedDoc : public CMireltaDoc {
public:
    using CMireltaDoc::CMireltaDoc;
    std::vector<Clock::time_point> Done()
    {
        std::lock_guard lock(m_mutex);
        return m_done;
    }

protected:
    void OnBufferDone() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_done.push_back(Clock::now());
        }
        CMireltaDoc::OnBufferDone();
    }

private:
    std::mutex m_mutex;
    std::vector<Clock::time_point> m_done;
};

class CBenchHost : public CViewHost {
public:
    CAudioBar audio;
    CInfoBar info;
    CInProcessClipboard clipboard;
    CAudioBarSink* GetAudioBar() override { return &audio; }
    CInfoBarSink* GetInfoBar() override { return &info; }
    bool HasActiveChild() const override { return true; }
    CClipboard& GetClipboard() override { return clipboard; }
    void OnViewStateChanged(CMireltaView*) override {}
};

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: play_latency_bench FILE [SECONDS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;

    CQuietServices services;
    CMemoryProfile profile;
    CSdlWaveOut output;
    CBenchHost host;
    CTimedDoc doc(services, profile, output);
    if (!doc.OnOpenDocument(argv[1])) {
        std::fprintf(stderr, "play_latency_bench: cannot open %s\n", argv[1]);
        return 1;
    }
    CMireltaView view(doc, host);
    view.resize(1920 + CMireltaView::kLeftMargin, 400);
    view.OnInitialUpdate();
    view.show();
    QApplication::processEvents();

    struct Paint {
        Clock::time_point at;
        uint32_t head;
    };
    std::vector<Paint> paints;
    paints.reserve(200000);
    view.SetPaintObserver([&](uint32_t head) { paints.push_back({Clock::now(), head}); });
    if (!view.PlayAll()) {
        std::fprintf(stderr, "play_latency_bench: playback did not start\n");
        return 1;
    }
    QTimer::singleShot(seconds * 1000, &app, [&] { QApplication::quit(); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (view.GetPlayState() == PLAY_STOPPED)
            QApplication::quit();
    });
    poll.start(100);
    app.exec();
    view.Stop();
    view.SetPaintObserver(nullptr);

    // Buffer k (from 1) moves the head to frame k of a play from frame 0.
    const std::vector<Clock::time_point> done = doc.Done();
    std::vector<double> delays;
    size_t p = 0;
    for (size_t k = 1; k <= done.size(); ++k) {
        while (p < paints.size() && (paints[p].at < done[k - 1] || paints[p].head < k))
            ++p;
        if (p == paints.size())
            break;
        delays.push_back(Ms(paints[p].at - done[k - 1]));
    }
    if (delays.empty()) {
        std::fprintf(stderr, "play_latency_bench: no paint followed a buffer\n");
        return 1;
    }
    std::sort(delays.begin(), delays.end());
    const double frameMs = 1152.0 * 1000.0 / doc.GetFrameSampleRate(0);
    auto at = [&](double q) { return delays[std::min(delays.size() - 1, static_cast<size_t>(q * delays.size()))]; };
    std::printf("buffers %zu, paints %zu, frame %.1f ms\n", done.size(), paints.size(), frameMs);
    const auto late = std::count_if(delays.begin(), delays.end(), [&](double d) { return d > frameMs; });
    std::printf("delay buffer done -> paint: median %.2f ms (%.3f frames), p90 %.2f ms, p99 %.2f ms (%.3f frames), "
                "max %.2f ms; %ld of %zu later than one frame\n",
                at(0.5), at(0.5) / frameMs, at(0.9), at(0.99), at(0.99) / frameMs, delays.back(),
                static_cast<long>(late), delays.size());
    return 0;
}
