// Frame-walk throughput of the bitstream parser over one large file.
//
// Variants walk the same bytes so I/O and parsing can be told apart
// (argument: the input ring size, 32000 as in the editor):
//   ParseFile    reads through CDiskFile and the ring, with the whole side
//                information of every frame, as saving and playing do
//                (after the first iteration the file is in the page cache,
//                so this is syscalls and copies, not the disk);
//   ParseMemory  the same over a copy read into memory once (CMemoryFile);
//   ScanStream   what opening a file costs the engine: CMpegStream maps
//                the file, walks it in level-only mode and fills the frame
//                table, with no document behind it.
//
// The file comes from MIRELTA_BENCH_FILE or from the first argument left
// over after Google Benchmark has taken its own flags.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "InputFile.h"
#include "MpegParser.h"
#include "MpegStream.h"

namespace {

constexpr uint32_t kEditorRing = 32000;  // what the editor passes to CreateParser

struct WalkResult {
    uint64_t frames = 0;
    uint64_t layer3Frames = 0;
    uint64_t frameBits = 0;
    uint64_t levelSum = 0;  // keeps the side information live
};

// The canonical walk; the side information is touched per frame the way the
// level view will, so the compiler cannot drop the Layer III read.
bool Walk(CInputFile& file, uint32_t ringBytes, WalkResult& out)
{
    MpegParser* p = CreateParser(ringBytes);
    if (!p)
        return false;
    ReadInput(p, &file);
    for (;;) {
        const int r = ParseFrame(p);
        if (r == PARSE_NEED_INPUT) {
            if (!ReadInput(p, &file))
                break;
            continue;
        }
        if (r == PARSE_FRAME_READY) {
            ++out.frames;
            out.frameBits += p->header.frame_bits;
            if (p->header.layer == LAYER_III) {
                ++out.layer3Frames;
                out.levelSum += FrameLevel(p->header, p->side);
            }
        }
    }
    FreeParser(p);
    return true;
}

std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Report(benchmark::State& state, uint64_t fileBytes, const WalkResult& last)
{
    const auto iterations = static_cast<int64_t>(state.iterations());
    state.SetBytesProcessed(iterations * static_cast<int64_t>(fileBytes));
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(last.frames) * static_cast<double>(iterations),
                           benchmark::Counter::kIsRate);
    state.counters["frames"] = static_cast<double>(last.frames);
    state.counters["MB"] = static_cast<double>(fileBytes) / 1e6;
}

void ParseFile(benchmark::State& state, const std::string& path)
{
    uint64_t fileBytes = 0;
    WalkResult last;
    for (auto _ : state) {
        auto file = CDiskFile::OpenRead(path);
        if (!file) {
            state.SkipWithError(("cannot open " + path).c_str());
            return;
        }
        fileBytes = file->Size();
        WalkResult result;
        Walk(*file, static_cast<uint32_t>(state.range(0)), result);
        benchmark::DoNotOptimize(result.levelSum);
        last = result;
    }
    if (last.frames == 0) {
        state.SkipWithError("no frames found: is this an MPEG audio file?");
        return;
    }
    Report(state, fileBytes, last);
}

void ParseMemory(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    WalkResult last;
    for (auto _ : state) {
        CMemoryFile file(bytes);
        WalkResult result;
        Walk(file, static_cast<uint32_t>(state.range(0)), result);
        benchmark::DoNotOptimize(result.levelSum);
        last = result;
    }
    if (last.frames == 0) {
        state.SkipWithError("no frames found: is this an MPEG audio file?");
        return;
    }
    Report(state, bytes.size(), last);
}

void ScanStream(benchmark::State& state, const std::string& path)
{
    static std::vector<uint8_t> marks(kMarkBufferBytes);
    uint64_t fileBytes = 0;
    WalkResult last;
    for (auto _ : state) {
        CMpegStream stream;
        uint32_t markLength = 0;
        if (!stream.Open(path, marks.data(), markLength)) {
            state.SkipWithError(("cannot open " + path).c_str());
            return;
        }
        fileBytes = stream.GetFileSizeBits() / 8;
        stream.Scan();
        // A scan that found no frame has let go of its table.
        CFrameTable* table = stream.GetTable();
        last.frames = table ? table->Count() : 0;
        if (table)
            table->Release(table->UseCount());
    }
    if (last.frames == 0) {
        state.SkipWithError("no frames found: is this an MPEG audio file?");
        return;
    }
    Report(state, fileBytes, last);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);

    std::string path;
    if (const char* env = std::getenv("MIRELTA_BENCH_FILE"); env && *env)
        path = env;
    if (argc > 1)
        path = argv[1];
    if (path.empty()) {
        std::fprintf(stderr,
                     "usage: parse_bench [benchmark flags] FILE.mp3  (or set MIRELTA_BENCH_FILE)\n"
                     "bench/make-long-mp3.sh makes the usual one-hour file\n");
        return 2;
    }

    // Read once, outside any timing, so ParseMemory sees no I/O at all.
    static const std::vector<uint8_t> bytes = ReadWhole(path);
    if (bytes.empty()) {
        std::fprintf(stderr, "parse_bench: cannot read %s (or it is empty)\n", path.c_str());
        return 1;
    }

    // Real time: the file variant spends part of its time in the kernel.
    // The argument is the ring size: the parser reads at most a ring's worth
    // at a time, so for the file variant it sets the number of system calls;
    // the editor's size comes first and is the figure to quote.
    benchmark::RegisterBenchmark("ParseFile", [path](benchmark::State& s) { ParseFile(s, path); })
        ->Arg(kEditorRing)
        ->Arg(kMinInputRing)
        ->Arg(kMaxInputRing)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("ParseMemory", [](benchmark::State& s) { ParseMemory(s, bytes); })
        ->Arg(kEditorRing)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RegisterBenchmark("ScanStream", [path](benchmark::State& s) { ScanStream(s, path); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
