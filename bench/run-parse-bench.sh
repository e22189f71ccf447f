#!/usr/bin/env bash
# Frame-walk throughput of the parser on a one-hour 128 kbit/s MP3, next to
# mp3val walking the same file, in one run.
#
#   bench/run-parse-bench.sh [extra Google Benchmark flags]
#
# Makes the file if needed (bench/make-long-mp3.sh), builds parse_bench in
# build-release/, runs it, times mp3val with hyperfine, prints a summary.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

file=$("$root/bench/make-long-mp3.sh")
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIRELTA_TESTS=OFF -DMIRELTA_BENCH=ON >/dev/null
cmake --build "$build" --target parse_bench >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "== parse_bench on $file"
"$build/bench/parse_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=1 \
    --benchmark_out="$work/parse.csv" --benchmark_out_format=csv "$@" "$file"

echo
echo "== mp3val on the same file"
"mp3val" "$file" | grep -E 'INFO|WARNING|ERROR' || true
if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --warmup 1 --runs 10 --export-csv "$work/mp3val.csv" "mp3val -si '$file'"
    # command,mean,stddev,median,user,system,min,max
    mp3valSeconds=$(awk -F, 'NR == 2 { print $4 }' "$work/mp3val.csv")
else
    echo "(hyperfine missing: timing one run with date)"
    start=$(date +%s.%N)
    mp3val -si "$file" >/dev/null
    mp3valSeconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
fi
mp3valFrames=$(mp3val "$file" | sed -n 's/.*: \([0-9][0-9]*\) MPEG frames.*/\1/p' | head -1)

# Google Benchmark's CSV: a few lines about the machine, then a header line
# and rows: name (e.g. "ParseFile/real_time_median"),
# iterations, real_time, cpu_time, time_unit, bytes_per_second, ..., then the
# user counters by name: "MB", "frames", "frames/s". Columns are found by
# their header so a newer library's extra columns do no harm.
read_median() {  # read_median BENCHMARK COLUMN
    awk -F, -v name="$1" -v want="$2" '
        /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i } next }
        { n = $1; gsub(/"/, "", n) }
        index(n, name "/") == 1 && n ~ /_median$/ { print $(col[want]); exit }' "$work/parse.csv"
}
fileMs=$(read_median ParseFile/32000 real_time)
memMs=$(read_median ParseMemory/32000 real_time)
fileCpuMs=$(read_median ParseFile/32000 cpu_time)
memCpuMs=$(read_median ParseMemory/32000 cpu_time)
fileBps=$(read_median ParseFile/32000 bytes_per_second)
memBps=$(read_median ParseMemory/32000 bytes_per_second)
fileFps=$(read_median ParseFile/32000 frames/s)
memFps=$(read_median ParseMemory/32000 frames/s)
frames=$(read_median ParseFile/32000 frames)
megabytes=$(read_median ParseFile/32000 MB)
file8kMs=$(read_median ParseFile/8000 real_time)
file60kMs=$(read_median ParseFile/60000 real_time)
scanMs=$(read_median ScanStream real_time)
scanCpuMs=$(read_median ScanStream cpu_time)

echo
echo "== summary (32000-byte ring as in the editor; medians of 5; MB = 10^6 bytes)"
echo "   times are wall clock per walk of the whole file; CPU time beside them"
echo "   tells when other work on the machine got in the way"
awk -v frames="$frames" -v mb="$megabytes" -v mvf="${mp3valFrames:-?}" \
    -v fms="$fileMs" -v mms="$memMs" -v fbps="$fileBps" -v mbps="$memBps" \
    -v ffps="$fileFps" -v mfps="$memFps" -v mvs="$mp3valSeconds" \
    -v f8="$file8kMs" -v f60="$file60kMs" -v fcpu="$fileCpuMs" -v mcpu="$memCpuMs" \
    -v sms="$scanMs" -v scpu="$scanCpuMs" 'BEGIN {
    printf "file:               %d frames (mp3val counts %s), %.1f MB\n", frames, mvf, mb
    printf "parse from disk:    %8.1f ms  %8.0f MB/s  %10.0f frames/s  (CPU %.1f ms)\n", fms, fbps / 1e6, ffps, fcpu
    printf "parse from memory:  %8.1f ms  %8.0f MB/s  %10.0f frames/s  (CPU %.1f ms)\n", mms, mbps / 1e6, mfps, mcpu
    printf "  (from disk with the smallest / largest ring: %.1f / %.1f ms)\n", f8, f60
    printf "scan as on opening: %8.1f ms  %8.0f MB/s  %10.0f frames/s  (CPU %.1f ms; level-only, frame table)\n", sms, mb / (sms / 1000), frames / (sms / 1000), scpu
    printf "mp3val:             %8.1f ms  %8.0f MB/s  %10.0f frames/s\n", mvs * 1000, mb / mvs, frames / mvs
    printf "ratio:              mp3val takes %.1fx as long as the walk from disk (%.1fx from memory, %.1fx the scan)\n",
        mvs * 1000 / fms, mvs * 1000 / mms, mvs * 1000 / sms
}'
