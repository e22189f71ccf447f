#!/usr/bin/env bash
# Splitting the one-hour MP3 into 20 tracks of 3 minutes:
# `mirelta-cli split --every 3m` against mp3splt in frame mode with the same
# split points, side by side with hyperfine.
#
#   bench/compare-tracks.sh [HYPERFINE-RUNS]
#
# Makes the one-hour file if needed (bench/make-long-mp3.sh; MIRELTA_BENCH_FILE
# names another), builds
# mirelta-cli in build-release/, counts both sets of tracks and their frames
# and prints the median ratio.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
runs=${1:-10}

# MIRELTA_BENCH_FILE: another one-hour file to split instead.
hour=${MIRELTA_BENCH_FILE:-$("$root/bench/make-long-mp3.sh")}
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELTA_TESTS=OFF -DMIRELTA_GUI=OFF >/dev/null
cmake --build "$build" --target mirelta-cli >/dev/null
cli="$build/cli/mirelta-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ours="$work/ours"
theirs="$work/theirs"
points=$(for m in $(seq 0 3 57); do printf '%d.00 ' "$m"; done)EOF

# Each run writes its 20 tracks anew into an empty folder (mp3splt wants
# the folder to exist). The commands go through the shell for the
# preparations; its start is nothing beside seconds of work.
hyperfine --warmup 1 --runs "$runs" --export-csv "$work/tracks.csv" \
    --prepare "rm -rf $ours $theirs && mkdir -p $theirs" \
    -n mirelta-cli "$cli split $hour --every 3m -d $ours" \
    -n mp3splt "mp3splt -q -f -d $theirs $hour $points"
ourTime=$(awk -F, '$1 == "mirelta-cli" { print $4 }' "$work/tracks.csv")
theirTime=$(awk -F, '$1 == "mp3splt" { print $4 }' "$work/tracks.csv")
ourCpu=$(awk -F, '$1 == "mirelta-cli" { print $5 + $6 }' "$work/tracks.csv")
theirCpu=$(awk -F, '$1 == "mp3splt" { print $5 + $6 }' "$work/tracks.csv")

echo
echo "== one more run of each: tracks and frames"
rm -rf "$ours" "$theirs"
mkdir -p "$theirs"
"$cli" split "$hour" --every 3m -d "$ours" >/dev/null
mp3splt -q -f -d "$theirs" "$hour" $points >/dev/null
count() {  # count NAME FOLDER
    local n=0 frames=0 f
    for f in "$2"/*.mp3; do
        n=$((n + 1))
        frames=$((frames + $(mp3val "$f" | sed -n 's/.*: \([0-9][0-9]*\) MPEG frames.*/\1/p' | head -1)))
    done
    printf '%-12s %3d tracks, %7d frames (mp3val)\n' "$1" "$n" "$frames"
}
count mirelta-cli "$ours"
count mp3splt "$theirs"
echo
echo "== summary (wall clock medians of $runs runs; mean CPU time, user + system, beside them)"
awk -v o="$ourTime" -v t="$theirTime" -v oc="$ourCpu" -v tc="$theirCpu" 'BEGIN {
    printf "mirelta-cli split --every 3m  %7.3f s   CPU %7.3f s\n", o, oc
    printf "mp3splt -f (same points)      %7.3f s   CPU %7.3f s\n", t, tc
    printf "ratio mirelta-cli/mp3splt: %.2f (CPU %.2f)\n", o / t, oc / tc
}'
