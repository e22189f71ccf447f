// The CPU time of decoding a file's peaks (every frame through the decoder
// adapter, min and max per channel kept), for bench/run-peaks-bench.sh to
// set beside `mpg123 -t` on the same file, and the memory the peaks take.
//
//   peaks_bench FILE
//
// Prints one line: frames, CPU seconds (user + system) of the decoding, wall
// seconds, bytes of peaks per frame.
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>

#include "MemoryProfile.h"
#include "MireltaDoc.h"
#include "PeakWorker.h"
#include "QuietServices.h"

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: peaks_bench FILE\n", stderr);
        return 2;
    }
    CQuietServices services;
    CMemoryProfile profile;
    CMireltaDoc doc(services, profile);
    if (!doc.OnOpenDocument(argv[1]))
        return 1;
    doc.Scan();
    if (!doc.HasFrames())
        return 1;
    CFrameTable* table = doc.GetEntry(0).Table();
    CPeakStore& store = table->MakePeaks();
    const std::atomic<bool> stop{false};
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    CPeakWorker::DecodeTable(*table, store, stop, nullptr);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("frames %u cpu %.3f wall %.3f bytes_per_frame %.2f\n", store.Count(), CpuSeconds() - cpu, wall,
                static_cast<double>(sizeof(std::atomic<uint32_t>)));
    return store.IsComplete() ? 0 : 1;
}
