#!/usr/bin/env bash
# Loading a long file through the document, next to mp3val walking it:
# `mirelta-cli info FILE` against `mp3val FILE` on a one-hour and a ten-hour
# MP3, with hyperfine, plus the peak memory of both and what the document
# costs per frame.
#
#   bench/compare-scan.sh [HYPERFINE-RUNS]
#
# Makes the one-hour file if needed (bench/make-long-mp3.sh) and the ten-hour
# one from it (ten copies one after another, cached next to it), builds
# mirelta-cli in build-release/ and prints a summary.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
runs=${1:-10}

hour=$("$root/bench/make-long-mp3.sh")
tenHours=$("$root/bench/make-ten-hour-mp3.sh")

build="$root/build-release"
# Only mirelta-cli is built: no tests, and no editor (it needs Qt).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELTA_TESTS=OFF -DMIRELTA_GUI=OFF >/dev/null
cmake --build "$build" --target mirelta-cli >/dev/null
cli="$build/cli/mirelta-cli"
tiny="$root/tests/fixtures/mpeg1-l3-44100-joint-128k.mp3"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Peak resident set in KiB: the smallest of three runs, so that a run that
# happened to share the machine does not count.
peak_kib() {
    local best= kib
    for _ in 1 2 3; do
        kib=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
        if [[ -z "$best" || "$kib" -lt "$best" ]]; then best=$kib; fi
    done
    echo "$best"
}

# hyperfine's CSV: command,mean,stddev,median,user,system,min,max. The wall
# clock median is the figure; the mean CPU time (user + system) beside it
# says whether other work on the machine got in the way.
median_of() {  # median_of CSV NAME
    awk -F, -v name="$2" '$1 == name { print $4 }' "$1"
}
cpu_of() {  # cpu_of CSV NAME
    awk -F, -v name="$2" '$1 == name { print $5 + $6 }' "$1"
}

baseKib=$(peak_kib "$cli" info "$tiny")
summary=()
for file in "$hour" "$tenHours"; do
    label=$(basename "$file" .mp3)
    frames=$("$cli" info "$file" | sed -n 's/^frames: //p')
    mp3valFrames=$(mp3val "$file" | sed -n 's/.*: \([0-9][0-9]*\) MPEG frames.*/\1/p' | head -1)
    echo
    echo "== $label: $frames frames (mp3val counts ${mp3valFrames:-?}), $(stat -c %s "$file") bytes"
    fileRuns=$runs
    [[ "$file" == "$tenHours" ]] && fileRuns=$(((runs + 1) / 2))
    hyperfine -N --warmup 1 --runs "$fileRuns" --export-csv "$work/$label.csv" \
        -n mirelta-cli "$cli info $file" -n mp3val "mp3val $file"
    ours=$(median_of "$work/$label.csv" mirelta-cli)
    theirs=$(median_of "$work/$label.csv" mp3val)
    ourCpu=$(cpu_of "$work/$label.csv" mirelta-cli)
    theirCpu=$(cpu_of "$work/$label.csv" mp3val)
    ourKib=$(peak_kib "$cli" info "$file")
    theirKib=$(peak_kib mp3val "$file")
    summary+=("$(awk -v l="$label" -v f="$frames" -v o="$ours" -v t="$theirs" -v oc="$ourCpu" -v tc="$theirCpu" \
        -v ok="$ourKib" -v tk="$theirKib" -v bk="$baseKib" 'BEGIN {
        printf "%s, %d frames\n", l, f
        printf "  wall (median)  mirelta-cli %7.3f s   mp3val %7.3f s   ratio mp3val/mirelta-cli %.2f\n", o, t, t / o
        printf "  CPU (mean)     mirelta-cli %7.3f s   mp3val %7.3f s   ratio %.2f\n", oc, tc, tc / oc
        printf "  peak RSS       mirelta-cli %7.1f MiB mp3val %7.1f MiB\n", ok / 1024, tk / 1024
        printf "  document       %.1f bytes per frame (peak RSS less the baseline, over the frames)\n", (ok - bk) * 1024 / f
    }')")
done

echo
echo "== summary (medians of hyperfine's runs; the file is in the page cache after the warmup)"
printf 'baseline: mirelta-cli info on a 41-frame fixture peaks at %.1f MiB\n' "$(awk -v k="$baseKib" 'BEGIN { print k / 1024 }')"
printf '%s\n' "${summary[@]}"
