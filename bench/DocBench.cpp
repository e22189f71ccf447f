// What editing costs on a long document: a ten-hour file (1,378,125 frames
// of 44.1 kHz Layer III, 26.12 ms each) held as one run, as after loading,
// and the same file with about a thousand edit points.
//
// Every iteration leaves the document as it found it: the step that puts it
// back (the undo after an erase, the erase before an undo, clearing a fade)
// runs with the timer paused. Only the cut flags of the two frames beside an
// edit stay set, as they do after any undo; they are display marks.
//
//   build-release/bench/doc_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "FrameHeader.h"
#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "QuietServices.h"
#include "UserServices.h"

namespace {

constexpr uint32_t kTenHourFrames = 1'378'125;  // 36,000 s / (1152 / 44100 s)
constexpr uint32_t kEditPointSpacing = 1'380;   // one erased frame every 1,380: about 1,000 runs
constexpr uint32_t kPasteFrames = 10'000;
constexpr uint32_t kEraseFrames = 1'000;
constexpr uint32_t kFadeFrames = 100'000;


// The records a 128 kbit/s 44.1 kHz joint-stereo file gives: frames of 417
// or 418 bytes, running times truncated to the millisecond (steps of 26 or
// 27), durations of 26, levels wandering between about 130 and 200.
CFrameTable* MakeTenHourTable()
{
    auto* table = new CFrameTable;
    uint32_t noise = 12345;
    for (uint32_t k = 0; k < kTenHourFrames; ++k) {
        const uint64_t byteOffset = uint64_t{k} * 144 * 128000 / 44100;
        noise = noise * 1103515245u + 12345u;
        const auto level = static_cast<uint16_t>(150 + (k / 400) % 40 + (noise >> 16) % 12);
        table->AppendFrame(FrameInfo{byteOffset * 8, 44100, static_cast<uint32_t>((uint64_t{k} + 1) * 1152000 / 44100),
                                     level, 1, 128, 26});
    }
    table->SetLayerCode(LAYER_III);
    return table;
}

// A block of entries for the given source frames, as Copy would make.
ClipBlock MakeBlock(CFrameTable* table, uint32_t first, uint32_t last, uint32_t skipEvery = 0)
{
    ClipBlock block;
    block.layer = static_cast<int16_t>(table->GetLayerCode());
    block.frames = new CFrameList;
    for (uint32_t s = first; s <= last; ++s) {
        if (skipEvery != 0 && s % skipEvery == skipEvery / 2)
            continue;
        table->AddRef(1);
        block.frames->Add(FrameEntry(table, s, static_cast<int16_t>(table->GetLevel(s)), 0, 1.0f));
    }
    block.count = block.frames->Count();
    return block;
}

// Built once, on first use, outside every timing.
struct Bed {
    CQuietServices services;
    CMemoryProfile profile;
    CFrameTable* table = MakeTenHourTable();
    std::unique_ptr<CMireltaDoc> whole = std::make_unique<CMireltaDoc>(services, profile);  // one run, as loaded
    std::unique_ptr<CMireltaDoc> cut = std::make_unique<CMireltaDoc>(services, profile);    // ~1,000 runs
    ClipBlock pasteBlock = MakeBlock(table, 500'000, 500'000 + kPasteFrames - 1);

    Bed()
    {
        ClipBlock all = MakeBlock(table, 0, kTenHourFrames - 1);
        whole->Paste(all, 0);
        FreeClip(all);
        ClipBlock gaps = MakeBlock(table, 0, kTenHourFrames - 1, kEditPointSpacing);
        cut->Paste(gaps, 0);
        FreeClip(gaps);
    }
    ~Bed()
    {
        FreeClip(pasteBlock);
        whole.reset();
        cut.reset();
        table->Release(kTenHourFrames);  // the records' own uses: the table goes
    }
};

Bed& TheBed()
{
    static Bed bed;
    return bed;
}

void Describe(benchmark::State& state, const CMireltaDoc& doc)
{
    state.counters["frames"] = static_cast<double>(doc.GetFrameCount());
    state.counters["runs"] = static_cast<double>(doc.GetRuns().size());
}

CMireltaDoc& Pick(benchmark::State& state)
{
    return state.range(0) == 0 ? *TheBed().whole : *TheBed().cut;
}

void EraseRangeMiddle(benchmark::State& state)
{
    CMireltaDoc& doc = Pick(state);
    const uint32_t first = doc.GetFrameCount() / 2;
    for (auto _ : state) {
        doc.EraseRange(first, first + kEraseFrames - 1);
        state.PauseTiming();
        doc.Undo();
        state.ResumeTiming();
    }
    Describe(state, doc);
}

void UndoEraseRangeMiddle(benchmark::State& state)
{
    CMireltaDoc& doc = Pick(state);
    const uint32_t first = doc.GetFrameCount() / 2;
    for (auto _ : state) {
        state.PauseTiming();
        doc.EraseRange(first, first + kEraseFrames - 1);
        state.ResumeTiming();
        doc.Undo();
    }
    Describe(state, doc);
}

void PasteAtStart(benchmark::State& state)
{
    CMireltaDoc& doc = Pick(state);
    for (auto _ : state) {
        doc.Paste(TheBed().pasteBlock, 0);
        state.PauseTiming();
        doc.Undo();
        state.ResumeTiming();
    }
    Describe(state, doc);
}

void UndoPasteAtStart(benchmark::State& state)
{
    CMireltaDoc& doc = Pick(state);
    for (auto _ : state) {
        state.PauseTiming();
        doc.Paste(TheBed().pasteBlock, 0);
        state.ResumeTiming();
        doc.Undo();
    }
    Describe(state, doc);
}

void FadeIn(benchmark::State& state)
{
    CMireltaDoc& doc = Pick(state);
    const uint32_t first = doc.GetFrameCount() / 3;
    for (auto _ : state) {
        doc.FadeIn(first, first + kFadeFrames - 1);
        state.PauseTiming();
        doc.ClearFade(first, first + kFadeFrames - 1);  // every gain was 1
        state.ResumeTiming();
    }
    Describe(state, doc);
}

void RebuildRuns(benchmark::State& state)
{
    CMireltaDoc& doc = Pick(state);
    for (auto _ : state)
        doc.RebuildRuns();
    Describe(state, doc);
}

void TimeAtEnd(benchmark::State& state)
{
    CMireltaDoc& doc = Pick(state);
    uint32_t ms = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ms = doc.GetTimeAt(doc.GetFrameCount()));
    Describe(state, doc);
    state.counters["ms"] = ms;
}

// Argument 0: the document as loaded (one run); 1: with ~1,000 edit points.
void Both(benchmark::internal::Benchmark* b)
{
    b->ArgName("runs1000")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(EraseRangeMiddle)->Apply(Both);
BENCHMARK(UndoEraseRangeMiddle)->Apply(Both);
BENCHMARK(PasteAtStart)->Apply(Both);
BENCHMARK(UndoPasteAtStart)->Apply(Both);
BENCHMARK(FadeIn)->Apply(Both);
BENCHMARK(RebuildRuns)->Apply(Both);
BENCHMARK(TimeAtEnd)->Apply(Both)->Unit(benchmark::kMicrosecond);  // far below a millisecond

} // namespace

BENCHMARK_MAIN();
