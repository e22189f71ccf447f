#!/usr/bin/env bash
# The editor's view on a ten-hour file: repaint times of a 1920-pixel-wide
# view at 1/64, 1 and 32 pixels per frame, and the time the editor takes to
# open the file next to `mirelta-cli info` on the same file.
#
#   bench/run-view-bench.sh [--busy] [extra Google Benchmark flags]
#
# --busy runs it while one core is kept busy by a shell loop, the way a
# person's desktop is busy; run it once without and once with.
#
# Makes the one-hour file if needed (bench/make-long-mp3.sh) and, next to it
# in the cache, a ten-hour file of ten copies of it back to back; builds
# view_bench and mirelta-cli in build-release/ and runs both.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
busy=no
if [[ "${1:-}" == --busy ]]; then
    busy=yes
    shift
fi
"$root/scripts/setup.sh"

file=$("$root/bench/make-ten-hour-mp3.sh")

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIRELTA_TESTS=OFF -DMIRELTA_BENCH=ON >/dev/null
cmake --build "$build" --target view_bench mirelta-cli >/dev/null

work=$(mktemp -d)
loop=
cleanUp() {
    if [[ -n "$loop" ]]; then kill "$loop" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanUp EXIT
if [[ $busy == yes ]]; then
    sh -c 'while :; do :; done' &
    loop=$!
fi

echo "== view_bench on $file"
QT_QPA_PLATFORM=offscreen "$build/bench/view_bench" --benchmark_repetitions=3 \
    --benchmark_out="$work/view.csv" --benchmark_out_format=csv "$@" "$file"

echo
echo "== mirelta-cli info on the same file"
if command -v hyperfine >/dev/null 2>&1; then
    hyperfine --warmup 1 --runs 3 --export-csv "$work/cli.csv" "'$build/cli/mirelta-cli' info '$file'"
    cliSeconds=$(awk -F, 'NR == 2 { print $4 }' "$work/cli.csv")
else
    start=$(date +%s.%N)
    "$build/cli/mirelta-cli" info "$file" >/dev/null
    cliSeconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { print e - s }')
fi

median() {  # median BENCHMARK: real_time in ms of its median
    awk -F, -v name="$1" '
        /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); col[$i] = i } next }
        { n = $1; gsub(/"/, "", n) }
        n == name "_median" || n == name "/manual_time_median" { print $(col["real_time"]); exit }' "$work/view.csv"
}
echo
echo "== summary (medians; one core kept busy: $busy)"
for arg in -6 0 5; do
    case $arg in -6) zoom="1/64";; 0) zoom="1";; 5) zoom="32";; esac
    bars=$(median "BM_Repaint/$arg")
    wave=$(median "BM_RepaintWaveform/$arg")
    awk -v z="$zoom" -v b="$bars" -v w="$wave" 'BEGIN {
        printf "repaint 1920 px at %-4s px per frame: bars %7.2f ms, waveform %7.2f ms, waveform / bars %5.2f (at most 1.5 wanted)\n", z, b, w, w / b }'
done
openBars=$(median BM_OpenInEditor/0)
openWave=$(median BM_OpenInEditor/1)
awk -v bars="$openBars" -v wave="$openWave" -v cli="$cliSeconds" 'BEGIN {
    printf "open in the editor, level bars:       %7.0f ms\n", bars
    printf "open in the editor, waveform:         %7.0f ms (waveform / bars %.2f, at most 1.05 wanted)\n", wave, wave / bars
    printf "mirelta-cli info:                     %7.0f ms\n", cli * 1000
    printf "editor / cli:                         %7.2f (at most 1.2 wanted)\n", bars / (cli * 1000)
}'
awk -F, '/BM_EventWaitsWhileDecoding/ && !/_(mean|median|stddev|cv)/ {
        for (i = 1; i <= NF; ++i) { h = head[i]; if (h == "max_wait_ms" || h == "p99_wait_ms" || h == "ticks") v[h] = $i }
        printf "scrolling while peaks decode: %d ticks, longest wait %.1f ms, 99th percentile %.1f ms (at most 50 ms wanted)\n", v["ticks"], v["max_wait_ms"], v["p99_wait_ms"]
    }
    /^name,/ { for (i = 1; i <= NF; ++i) { gsub(/"/, "", $i); head[i] = $i } }' "$work/view.csv"
