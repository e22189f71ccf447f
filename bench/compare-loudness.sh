#!/usr/bin/env bash
# Loudness and gain against the reference tools, side by side with
# hyperfine, one pair after the other:
#   1. `mirelta-cli loudness` of the one-hour file against ffmpeg's ebur128
#      filter with true peaks;
#   2. `mirelta-cli gain --target -18 --in-place` of a copy of it (analysis
#      and save) against `mp3gain -r -k` on a copy;
#   3. `mirelta-cli gain --steps 2 --in-place` of a copy of the ten-hour file
#      (no analysis) against `dd bs=1M conv=fsync` of it;
#   4. 100 three-minute files, `gain --album --target -18 -j 2 --in-place`,
#      against `mp3gain -a -r -k` on copies.
#
#   bench/compare-loudness.sh [--busy] [HYPERFINE-RUNS]
#
# --busy runs every pair while one core is kept busy by a shell loop, the
# way a person's desktop is busy; run it once without and once with.
#
# Builds mirelta-cli in build-release/ unless MIRELTA_CLI names one. Prints
# wall-clock medians and their ratios, with the mean CPU time (user +
# system) beside them: on a shared machine the wall clock also measures the
# others' load.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
busy=no
if [[ "${1:-}" == --busy ]]; then
    busy=yes
    shift
fi
runs=${1:-3}
"$root/scripts/setup.sh"

hour=$("$root/bench/make-long-mp3.sh")
tenHours=$("$root/bench/make-ten-hour-mp3.sh")
cli=${MIRELTA_CLI:-}
if [[ -z $cli ]]; then
    build="$root/build-release"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELTA_TESTS=OFF -DMIRELTA_GUI=OFF >/dev/null
    cmake --build "$build" --target mirelta-cli >/dev/null
    cli="$build/cli/mirelta-cli"
fi

# Copies beside the cached files: same disk, and room for the ten hours.
work=$(mktemp -d "$(dirname "$hour")/loudness-bench.XXXXXX")
loop=
cleanUp() {
    if [[ -n "$loop" ]]; then kill "$loop" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanUp EXIT
results="$work/results.txt"
: >"$results"

# Runs a pair and notes "name wall cpu" for each.
pair() {
    local csv="$work/pair.csv"
    hyperfine -N --runs "$runs" --export-csv "$csv" "$@" >&2
    awk -F, 'NR > 1 { printf "%s %.3f %.3f\n", $1, $4, $5 + $6 }' "$csv" >>"$results"
}

# 100 files of three minutes: the one-hour file cut in 20, five times over.
mkdir -p "$work/parts" "$work/album" "$work/album-ref"
"$cli" split "$hour" --every 3m -d "$work/parts" --name "%n" >/dev/null
for k in 1 2 3 4 5; do
    for f in "$work/parts"/*.mp3; do cp "$f" "$work/album/$k-$(basename "$f")"; done
done
ls "$work/album" | head -100 | wc -l >&2

if [[ $busy == yes ]]; then
    sh -c 'while :; do :; done' &
    loop=$!
fi
pair -n "loudness" "$cli loudness $hour" \
     -n "ffmpeg-ebur128" "ffmpeg -nostats -i $hour -af ebur128=peak=true -f null -"
pair --prepare "cp $hour $work/copy.mp3" -n "gain-target" "$cli gain $work/copy.mp3 --target -18 --in-place" \
     -n "mp3gain-r-k" "mp3gain -q -r -k $work/copy.mp3"
rm -f "$work/copy.mp3"
pair --prepare "cp $tenHours $work/ten.mp3" -n "gain-steps-ten-hours" "$cli gain $work/ten.mp3 --steps 2 --in-place" \
     -n "dd-fsync" "dd if=$tenHours of=$work/ten-dd.mp3 bs=1M conv=fsync status=none"
rm -f "$work/ten.mp3" "$work/ten-dd.mp3"
# -N runs --prepare without a shell too: the "&&" needs one.
pair --prepare "bash -c 'rm -rf $work/album-run && cp -r $work/album $work/album-run'" \
     -n "gain-album" "bash -c '$cli gain $work/album-run/*.mp3 --album --target -18 -j 2 --in-place >/dev/null'" \
     -n "mp3gain-a-r-k" "bash -c 'mp3gain -q -a -r -k $work/album-run/*.mp3 >/dev/null'"

echo
echo "== summary: wall-clock medians of $runs runs, mean CPU (user + system); one core kept busy: $busy"
awk '{ wall[$1] = $2; cpu[$1] = $3; order[NR] = $1 }
     END {
       for (i = 1; i <= NR; i++) printf "%-22s %8.3f s   CPU %8.3f s\n", order[i], wall[order[i]], cpu[order[i]]
       split("loudness ffmpeg-ebur128 gain-target mp3gain-r-k gain-steps-ten-hours dd-fsync gain-album mp3gain-a-r-k", n, " ")
       for (i = 1; i < 8; i += 2)
         printf "ratio %s / %s: %.2f (CPU %.2f)\n", n[i], n[i + 1], wall[n[i]] / wall[n[i + 1]], cpu[n[i]] / cpu[n[i + 1]]
     }' "$results"
