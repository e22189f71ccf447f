// The editor's costs on a ten-hour document: a full repaint of a
// 1920-pixel-wide view at 1/64, 1 and 32 pixels per frame (it must cost in
// proportion to the width, never to the document's length), the same with
// the waveform drawn from decoded peaks, and, when a file is given, the time
// the editor takes to open it.
//
//   view_bench [Google Benchmark flags] [FILE]
//   MIRELTA_BENCH_FILE=FILE view_bench
//
// Without a file the repaints run on a document of 1,378,125 frames (ten
// hours of 44.1 kHz frames) made in memory. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

#include "AudioBar.h"
#include "Clipboard.h"
#include "FrameHeader.h"
#include "InfoBar.h"
#include "MainFrame.h"
#include "MemoryProfile.h"
#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "QtProfile.h"
#include "QuietServices.h"
#include "ViewHost.h"

namespace {

std::string g_file;


// Ten hours of frames, handed in as the scan would.
class CTenHourDoc : public CMireltaDoc {
public:
    static constexpr uint32_t kFrames = 1378125;

    CTenHourDoc(CUserServices& services, CProfile& profile) : CMireltaDoc(services, profile)
    {
        auto* table = new CFrameTable;
        table->SetLayerCode(LAYER_III);
        for (uint32_t k = 0; k < kFrames; ++k) {
            const auto level = static_cast<uint16_t>(140 + (k * 7919u) % 80);
            const FrameInfo info{k * 3344ull, 44100, static_cast<uint32_t>((k + 1) * 26.122), level, 1, 128, 26};
            table->AppendFrame(info);
            OnFrame(table, k + 1, level, info.position, 44100, 1, 128, 26, info.timeMs);
        }
        OnScanEnd();
    }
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

struct RepaintRig {
    CQuietServices services;
    CMemoryProfile profile;
    CBenchHost host;
    std::unique_ptr<CMireltaDoc> doc;
    std::unique_ptr<CMireltaApp> app;  // when a file was given
    CMireltaView* view = nullptr;
    std::unique_ptr<CMireltaView> ownView;

    RepaintRig()
    {
        doc = std::make_unique<CTenHourDoc>(services, profile);
        ownView = std::make_unique<CMireltaView>(*doc, host);
        view = ownView.get();
        view->resize(1920 + CMireltaView::kLeftMargin, 600 + CMireltaView::kScrollBarHeight);
        view->OnInitialUpdate();
        view->show();
        QApplication::processEvents();
    }
};

RepaintRig& Rig()
{
    static RepaintRig rig;
    return rig;
}

// Argument: the zoom as a power of two (-6: 1/64 pixel per frame).
void BM_Repaint(benchmark::State& state)
{
    CMireltaView& view = *Rig().view;
    view.ZoomNormal();
    for (int i = 0; i < state.range(0); ++i)
        view.ZoomIn();
    for (int i = 0; i > state.range(0); --i)
        view.ZoomOut();
    // Somewhere in the middle of the document.
    view.OnHScroll(ScrollCode::ThumbPosition, CFrameScrollBar::kNativeMax / 2);
    view.SetPlayHead(view.GetFirstFrame() + view.GetVisibleFrames() / 3);
    for (auto _ : state)
        view.repaint();
    state.counters["px_per_frame"] = view.GetPixelsPerFrame();
    state.counters["frames_in_view"] = view.GetVisibleFrames();
    state.counters["doc_frames"] = view.GetDocument().GetFrameCount();
    state.counters["width_px"] = view.GetWaveWidth();
}
BENCHMARK(BM_Repaint)->Arg(-6)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// The same views as waveforms. Every frame's peaks are known (made up here,
// as varied as decoded ones): a column sums up all of its frames' peaks.
void BM_RepaintWaveform(benchmark::State& state)
{
    CMireltaView& view = *Rig().view;
    CFrameTable* table = view.GetDocument().GetEntry(0).Table();
    if (!table->GetPeaks()) {
        CPeakStore& store = table->MakePeaks();
        for (uint32_t k = 0; k < store.Count(); ++k) {
            const auto loud = static_cast<uint8_t>(60 + (k * 7919u) % 60);
            store.Set(k, PackPeaks(0x80 | loud, loud, 0x80 | (loud - 3), loud - 2));
        }
        store.SetDone(store.Count());
    }
    view.SetWaveform(true);
    BM_Repaint(state);
    view.SetWaveform(false);
}
BENCHMARK(BM_RepaintWaveform)->Arg(-6)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// The View menu's drawing choices as the profile keeps them: 1 draws the
// waveform with the overview strip (the peaks decoded behind the scan), 0
// the level bars alone (nothing decoded).
void SetWaveDisplay(CMireltaApp& app, bool on)
{
    app.Profile().WriteInt("Settings", "Waveform", on ? 1 : 0);
    app.Profile().WriteInt("Settings", "Overview", on ? 1 : 0);
}

bool StartEditor(benchmark::State& state, CMireltaApp& app)
{
    app.SetMessageHook([](const QString&, MessageIcon, MessageButtons) { return MessageAnswer::Ok; });
    if (!app.InitInstance({}, QLocale(QLocale::English))) {
        state.SkipWithError("the editor did not start");
        return false;
    }
    SetWaveDisplay(app, state.range(0) != 0);
    return true;
}

// From File Open's call to a view showing the loaded document; the argument
// chooses waveform (1) or level bars (0).
void BM_OpenInEditor(benchmark::State& state)
{
    if (g_file.empty()) {
        state.SkipWithError("no file given");
        return;
    }
    uint32_t frames = 0;
    for (auto _ : state) {
        CMireltaApp app;
        if (!StartEditor(state, app))
            return;
        const auto start = std::chrono::steady_clock::now();
        CMireltaDoc* doc = app.OpenDocumentFile(QString::fromStdString(g_file));
        QApplication::processEvents();
        const auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        frames = doc ? doc->GetFrameCount() : 0;
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_OpenInEditor)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Scrolling while the peaks are decoded behind it: a timer asks every 10 ms
// for the view to scroll one step and be drawn again, and each wait between
// two ticks beyond the 10 ms is time the event loop was kept from the user.
// Runs for the first three seconds of the decoding (or until it ends).
void BM_EventWaitsWhileDecoding(benchmark::State& state)
{
    if (g_file.empty()) {
        state.SkipWithError("no file given");
        return;
    }
    constexpr int kTickMs = 10;
    for (auto _ : state) {
        CMireltaApp app;
        if (!StartEditor(state, app))
            return;
        CMireltaDoc* doc = app.OpenDocumentFile(QString::fromStdString(g_file));
        CMireltaView* view = app.MainFrame() ? app.MainFrame()->ActiveView() : nullptr;
        if (!doc || !view) {
            state.SkipWithError("the file did not open");
            return;
        }
        std::vector<double> waits;
        auto last = std::chrono::steady_clock::now();
        const auto end = last + std::chrono::seconds(3);
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = std::chrono::steady_clock::now();
            waits.push_back(std::max(0.0, std::chrono::duration<double, std::milli>(now - last).count() - kTickMs));
            last = now;
            if (now >= end || doc->PeaksComplete())
                loop.quit();
            view->OnHScroll(ScrollCode::PageRight, 0);
        });
        tick.start(kTickMs);
        loop.exec();
        std::sort(waits.begin(), waits.end());
        state.counters["ticks"] = static_cast<double>(waits.size());
        state.counters["max_wait_ms"] = waits.empty() ? 0 : waits.back();
        state.counters["p99_wait_ms"] = waits.empty() ? 0 : waits[waits.size() * 99 / 100];
        state.counters["peaks_done"] = doc->PeaksComplete() ? 1 : 0;
    }
}
BENCHMARK(BM_EventWaitsWhileDecoding)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The editor's profile goes to a folder of its own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (argc > 1)
        g_file = argv[1];
    else if (const char* file = std::getenv("MIRELTA_BENCH_FILE"))
        g_file = file;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
