#!/usr/bin/env bash
# Peaks of the one-hour file: the CPU time (user + system) of decoding every
# frame's peaks (peaks_bench) beside `mpg123 -t` (decoding, no output) of the
# same file, run by turns, medians over the rounds, and their ratio; and the
# bytes the peaks take per frame.
#
#   bench/run-peaks-bench.sh [ROUNDS]     # default 3
#
# MIRELTA_BENCH_BUILD names a build tree that has peaks_bench already;
# otherwise it is built in build-release/.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
file=$("$root/bench/make-long-mp3.sh")

build=${MIRELTA_BENCH_BUILD:-}
if [[ -z "$build" ]]; then
    build="$root/build-release"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELTA_TESTS=OFF -DMIRELTA_BENCH=ON >/dev/null
    cmake --build "$build" --target peaks_bench >/dev/null
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

times=$(mktemp)
trap 'rm -f "$times"' EXIT
ours=() ref=() bytes=
for ((r = 0; r < rounds; ++r)); do
    line=$("$build/bench/peaks_bench" "$file")
    ours+=("$(awk '{ print $4 }' <<<"$line")")
    bytes=$(awk '{ print $8 }' <<<"$line")
    /usr/bin/time -f '%U %S' -o "$times" mpg123 -t -q "$file" >/dev/null 2>&1
    ref+=("$(awk '{ print $1 + $2 }' "$times")")
done
o=$(printf '%s\n' "${ours[@]}" | median)
m=$(printf '%s\n' "${ref[@]}" | median)
echo "| measure | ours | reference | ratio | must | aim |"
echo "|---|---|---|---|---|---|"
awk -v o="$o" -v m="$m" 'BEGIN { printf "| peaks of the one-hour file, CPU s | %.2f | %.2f (mpg123 -t) | %.2f | <= 1.0 | <= 0.6 |\n", o, m, o / m }'
echo "| peaks memory, bytes per frame | $bytes | - | - | <= 8 | <= 4 |"
