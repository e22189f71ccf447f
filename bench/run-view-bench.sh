#!/usr/bin/env bash
# The editor's view on a ten-hour file: repaint times of a 1920-pixel-wide
# view at 1/64, 1 and 32 pixels per frame, and the time the editor takes to
# open the file next to `mirelta-cli info` on the same file.
#
#   bench/run-view-bench.sh [extra Google Benchmark flags]
#
# Makes the one-hour file if needed (bench/make-long-mp3.sh) and, next to it
# in the cache, a ten-hour file of ten copies of it back to back; builds
# view_bench and mirelta-cli in build-release/ and runs both.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

file=$("$root/bench/make-ten-hour-mp3.sh")

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIRELTA_TESTS=OFF -DMIRELTA_BENCH=ON >/dev/null
cmake --build "$build" --target view_bench mirelta-cli >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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
echo "== summary (medians)"
printf "repaint 1920 px at 1/64 px per frame: %7.2f ms\n" "$(median BM_Repaint/-6)"
printf "repaint 1920 px at 1 px per frame:    %7.2f ms\n" "$(median BM_Repaint/0)"
printf "repaint 1920 px at 32 px per frame:   %7.2f ms\n" "$(median BM_Repaint/5)"
openMs=$(median BM_OpenInEditor)
awk -v open="$openMs" -v cli="$cliSeconds" 'BEGIN {
    printf "open in the editor:                   %7.0f ms\n", open
    printf "mirelta-cli info:                     %7.0f ms\n", cli * 1000
    printf "editor / cli:                         %7.2f (at most 1.25 wanted)\n", open / (cli * 1000)
}'
