#!/usr/bin/env bash
# Every speed and memory figure of Mirelta against its reference, in one run,
# printed as one table: loading against mp3val, the document's bytes per
# frame, saving a ten-hour file after 1,000 cuts against a durable copy,
# cutting a segment against mp3splt, and single edits on a ten-hour document.
#
#   bench/speed-table.sh [ROUNDS]    # default 5
#
# Makes the bench files if they are missing (bench/make-long-mp3.sh and ten
# copies of it), builds mirelta-cli and doc_bench in build-release/ and runs
# each pair by turns, one hyperfine run of each per round. Ratios are ours
# over the reference: below 1 is faster. The wall-clock medians are the
# figures; the CPU times beside them show when other work on the machine got
# in the way.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
runs=${1:-5}

hour=$("$root/bench/make-long-mp3.sh")
tenHours=$("$root/bench/make-ten-hour-mp3.sh")

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELTA_TESTS=OFF -DMIRELTA_GUI=OFF >/dev/null
cmake --build "$build" --target mirelta-cli doc_bench >/dev/null
cli="$build/cli/mirelta-cli"
tiny="$root/tests/fixtures/mpeg1-l3-44100-joint-128k.mp3"

# Outputs go beside the inputs: the same file system as a person's save.
work=$(mktemp -d "$(dirname "$hour")/speed-table.XXXXXX")
trap 'rm -rf "$work"' EXIT

rows=()
row() {  # row MEASURE OURS REFERENCE RATIO MUST AIM
    local verdict=no
    awk -v r="$4" -v m="$5" 'BEGIN { exit !(r <= m) }' && verdict=yes
    rows+=("$(printf '| %s | %s | %s | %s | ≤ %s | ≤ %s | %s |' "$1" "$2" "$3" "$4" "$5" "$6" "$verdict")")
}

# median NAME WHO FIELD: the median over the rounds of pair NAME of the
# wall-clock seconds (FIELD wall) or the CPU seconds (FIELD cpu) of WHO.
median() {
    awk -F, -v who="$2" -v field="$3" '$1 == who { print (field == "wall" ? $4 : $5 + $6) }' "$work/$1.all" |
        sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# pair NAME OURS-COMMAND REFERENCE-COMMAND [hyperfine options]: runs the two
# by turns, one run of each a round after a round to warm up, so that a
# machine whose pace drifts (other work, the disk's own) weighs on both
# alike. Leaves "median (CPU median)" of each in OURS / THEIRS and the ratio
# of the medians in RATIO.
pair() {
    local name=$1 ours=$2 theirs=$3
    shift 3
    : >"$work/$name.all"
    for ((round = 0; round <= runs; round++)); do
        hyperfine -N --runs 1 --export-csv "$work/$name.csv" "$@" -n ours "$ours" -n reference "$theirs" \
            >/dev/null 2>&1
        if ((round > 0)); then tail -n +2 "$work/$name.csv" >>"$work/$name.all"; fi
    done
    OURS="$(median "$name" ours wall) s (CPU $(median "$name" ours cpu) s)"
    THEIRS="$(median "$name" reference wall) s (CPU $(median "$name" reference cpu) s)"
    RATIO=$(awk -v o="$(median "$name" ours wall)" -v t="$(median "$name" reference wall)" 'BEGIN { printf "%.2f", o / t }')
    echo "$name: ours $OURS, reference $THEIRS, ratio $RATIO" >&2
}

# Opening: every frame parsed with its side information into the document.
pair scan-hour "$cli info $hour" "mp3val $hour"
row "open + scan, one hour: \`info\` vs mp3val" "$OURS" "$THEIRS" "$RATIO" 1.0 0.8
pair scan-ten "$cli info $tenHours" "mp3val $tenHours"
row "open + scan, ten hours: \`info\` vs mp3val" "$OURS" "$THEIRS" "$RATIO" 1.0 0.8

# Peak resident set in KiB, the smallest of three runs.
peak_kib() {
    local best= kib
    for _ in 1 2 3; do
        kib=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
        if [[ -z "$best" || "$kib" -lt "$best" ]]; then best=$kib; fi
    done
    echo "$best"
}
frames=$("$cli" info "$tenHours" | sed -n 's/^frames: //p')
perFrame=$(awk -v l="$(peak_kib "$cli" info "$tenHours")" -v s="$(peak_kib "$cli" info "$tiny")" -v f="$frames" \
    'BEGIN { printf "%.1f", (l - s) * 1024 / f }')
row "memory per frame, ten-hour document" "$perFrame B" "—" "$perFrame" 48 32

# Saving after 1,000 cuts of ten frames, spread over the file and listed
# from the end, so that every range names frames of the file as it is.
cuts=()
for ((k = 999; k >= 0; k--)); do
    a=$((k * 1378 + 600))
    cuts+=(--erase "$a-$((a + 9))")
done
out="$work/out.mp3"
copy="$work/copy.mp3"
pair edit-plain "$cli edit $tenHours ${cuts[*]} -o $out --force" \
    "dd if=$tenHours of=$copy bs=1M conv=fsync status=none" --prepare "rm -f $out $copy"
row "\`edit\` ten hours, 1,000 cuts, plain vs \`dd conv=fsync\`" "$OURS" "$THEIRS" "$RATIO" 2 1.3
pair edit-riff "$cli edit $tenHours ${cuts[*]} --riff -o $out --force" \
    "dd if=$tenHours of=$copy bs=1M conv=fsync status=none" --prepare "rm -f $out $copy"
row "the same with \`--riff\`" "$OURS" "$THEIRS" "$RATIO" 2 1.3

# A forty-minute segment against mp3splt's frame mode.
seg="$work/seg.mp3"
splitDir="$work/split"
pair keep "$cli edit $hour --keep 10:00-50:00 -o $seg --force" "mp3splt -q -f -d $splitDir $hour 10.00 50.00" \
    --prepare "rm -rf $seg $splitDir"
row "\`edit --keep 10:00-50:00\`, one hour, vs \`mp3splt -f\`" "$OURS" "$THEIRS" "$RATIO" 0.4 0.25
# What no saving that makes its file durable can go below: a synced copy of
# a file the size of our segment, against the same mp3splt (which does not
# sync what it writes).
"$cli" edit "$hour" --keep 10:00-50:00 -o "$work/seg-kept.mp3" --force
pair keep-floor "dd if=$work/seg-kept.mp3 of=$copy bs=1M conv=fsync status=none" \
    "mp3splt -q -f -d $splitDir $hour 10.00 50.00" --prepare "rm -rf $copy $splitDir"
row "(floor) \`dd conv=fsync\` of the segment's bytes vs \`mp3splt -f\`" "$OURS" "$THEIRS" "$RATIO" 0.4 0.25

# Single edits on a ten-hour document in memory, as one run and with about
# 1,000 runs; the slowest of erase, paste and the undo of each.
"$build/bench/doc_bench" --benchmark_filter='Erase|Paste' --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null >"$work/doc.csv"
edits=$(awk -F, '/_median"?,/ { gsub(/"/, "", $1); printf "%s%s %.3f", sep, $1, $3; sep = "; " }' "$work/doc.csv")
slowest=$(awk -F, '/_median"?,/ { if ($3 > m) m = $3 } END { printf "%.3f", m }' "$work/doc.csv")
row "edits on the ten-hour document (slowest, ms)" "$slowest ms" "—" "$slowest" 1 0.1

echo
echo "Edits, median ms each: $edits"
echo
echo "| measure | ours | reference | ratio | must | aim | holds |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
