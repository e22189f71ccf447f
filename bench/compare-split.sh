#!/usr/bin/env bash
# Cutting forty minutes out of a one-hour MP3: `mirelta-cli edit --keep`
# against mp3splt in frame mode, side by side with hyperfine.
#
#   bench/compare-split.sh [HYPERFINE-RUNS]
#
# Makes the one-hour file if needed (bench/make-long-mp3.sh), builds
# mirelta-cli in build-release/, checks both segments with mp3val and prints
# the median ratio.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
runs=${1:-10}

hour=$("$root/bench/make-long-mp3.sh")
build="$root/build-release"
# Only mirelta-cli is built: no tests, and no editor (it needs Qt).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELTA_TESTS=OFF -DMIRELTA_GUI=OFF >/dev/null
cmake --build "$build" --target mirelta-cli >/dev/null
cli="$build/cli/mirelta-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seg="$work/seg.mp3"
splitDir="$work/split"

# Both write a new segment to the same disk each run: the earlier output is
# removed first (one --prepare per command, in the commands' order).
hyperfine -N --warmup 1 --runs "$runs" --export-csv "$work/split.csv" \
    --prepare "rm -f $seg" --prepare "rm -rf $splitDir" \
    -n mirelta-cli "$cli edit $hour --keep 10:00-50:00 -o $seg --force" \
    -n mp3splt "mp3splt -q -f -d $splitDir $hour 10.00 50.00"
# hyperfine's CSV: command,mean,stddev,median,user,system,min,max.
ours=$(awk -F, '$1 == "mirelta-cli" { print $4 }' "$work/split.csv")
theirs=$(awk -F, '$1 == "mp3splt" { print $4 }' "$work/split.csv")
ourCpu=$(awk -F, '$1 == "mirelta-cli" { print $5 + $6 }' "$work/split.csv")
theirCpu=$(awk -F, '$1 == "mp3splt" { print $5 + $6 }' "$work/split.csv")

# One more run of each for the segments' sizes and frame counts.
echo
echo "== one more run of each"
"$cli" edit "$hour" --keep 10:00-50:00 -o "$seg" --force -v
rm -rf "$splitDir"
mp3splt -q -f -d "$splitDir" "$hour" 10.00 50.00 >/dev/null
theirSeg=$(find "$splitDir" -name '*.mp3' | head -1)

describe() {  # describe NAME FILE
    local frames checked
    frames=$("$cli" info "$2" | sed -n 's/^frames: //p')
    checked=$(mp3val "$2" | sed -n 's/.*: \([0-9][0-9]*\) MPEG frames.*/\1/p' | head -1)
    printf '%-12s %10d bytes  %6d frames (mp3val %s)\n' "$1" "$(stat -c %s "$2")" "$frames" "${checked:-?}"
}

echo
echo "== segments (40:00 of 44100 Hz audio is 91,875 frames of 26.12 ms)"
describe mirelta-cli "$seg"
describe mp3splt "$theirSeg"
echo
echo "== summary (wall clock medians of $runs runs; mean CPU time, user + system, beside them)"
awk -v o="$ours" -v t="$theirs" -v oc="$ourCpu" -v tc="$theirCpu" 'BEGIN {
    printf "mirelta-cli edit --keep  %7.3f s   CPU %7.3f s\n", o, oc
    printf "mp3splt -f               %7.3f s   CPU %7.3f s\n", t, tc
    printf "ratio mirelta-cli/mp3splt: %.2f (CPU %.2f)\n", o / t, oc / tc
}'
