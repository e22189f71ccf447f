#!/usr/bin/env bash
# Every speed and memory figure of Mirelta against its reference, in one run,
# printed as one table: opening against mp3val (wall clock and CPU time), the
# document's bytes per frame, saving a ten-hour file after 1,000 cuts against
# a durable copy, cutting a segment and splitting into tracks against
# mp3splt made as durable as our saves.
#
#   bench/speed-table.sh [--busy] [ROUNDS]    # default 5 rounds
#
# --busy runs the whole table while one core is kept busy by a shell loop
# (`sh -c 'while :; do :; done'`, ended when the table is done), the way a
# person's desktop is busy; run it once without and once with.
#
# Makes the bench files if they are missing (bench/make-long-mp3.sh and ten
# copies of it), builds mirelta-cli in build-release/ and runs each pair by
# turns, one hyperfine run of each per round. Ratios are ours over the
# reference: below 1 is faster. The medians over the rounds are the figures;
# CPU time (user + system) does not depend on whether a core was free.
#
# The window's row (time until the ten-hour file is shown and scrollable
# against `mirelta-cli info` on it, must ≤ 1.2, aim ≤ 1.05) needs the editor
# and Qt: bench/run-view-bench.sh measures it.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)

busy=no
if [[ "${1:-}" == --busy ]]; then
    busy=yes
    shift
fi
runs=${1:-5}
"$root/scripts/setup.sh"

hour=$("$root/bench/make-long-mp3.sh")
tenHours=$("$root/bench/make-ten-hour-mp3.sh")

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELTA_TESTS=OFF -DMIRELTA_GUI=OFF >/dev/null
cmake --build "$build" --target mirelta-cli >/dev/null
cli="$build/cli/mirelta-cli"
tiny="$root/tests/fixtures/mpeg1-l3-44100-joint-128k.mp3"

# Outputs go beside the inputs: the same file system as a person's save.
work=$(mktemp -d "$(dirname "$hour")/speed-table.XXXXXX")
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

rows=()
# row MEASURE OURS REFERENCE FIGURE MUST AIM [ge]: the figure holds when it
# is at most MUST, or with "ge" at least MUST.
row() {
    local verdict=no sign=≤
    if [[ "${7:-}" == ge ]]; then
        sign=≥
        awk -v r="$4" -v m="$5" 'BEGIN { exit !(r >= m) }' && verdict=yes
    else
        awk -v r="$4" -v m="$5" 'BEGIN { exit !(r <= m) }' && verdict=yes
    fi
    rows+=("$(printf '| %s | %s | %s | %s | %s %s | %s %s | %s |' "$1" "$2" "$3" "$4" "$sign" "$5" "$sign" "$6" "$verdict")")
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
# alike. Leaves "median s (CPU median s)" of each in OURS / THEIRS, the CPU
# medians alone in OURS_CPU / THEIRS_CPU and the ratios of the medians in
# RATIO (wall clock) and CPU_RATIO.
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
    OURS_CPU="$(median "$name" ours cpu) s"
    THEIRS_CPU="$(median "$name" reference cpu) s"
    RATIO=$(awk -v o="$(median "$name" ours wall)" -v t="$(median "$name" reference wall)" 'BEGIN { printf "%.2f", o / t }')
    CPU_RATIO=$(awk -v o="$(median "$name" ours cpu)" -v t="$(median "$name" reference cpu)" 'BEGIN { printf "%.2f", o / t }')
    echo "$name: ours $OURS, reference $THEIRS, ratio $RATIO, CPU ratio $CPU_RATIO" >&2
}

# Opening: every frame parsed with its side information into the document.
pair scan-hour "$cli info $hour" "mp3val $hour"
row "open + scan, one hour: \`info\` vs mp3val, wall" "$OURS" "$THEIRS" "$RATIO" 1.0 0.7
row "the same, CPU time (user + sys)" "$OURS_CPU" "$THEIRS_CPU" "$CPU_RATIO" 1.0 0.7
pair scan-ten "$cli info $tenHours" "mp3val $tenHours"
row "open + scan, ten hours: \`info\` vs mp3val, wall" "$OURS" "$THEIRS" "$RATIO" 1.0 0.7
row "the same, CPU time (user + sys)" "$OURS_CPU" "$THEIRS_CPU" "$CPU_RATIO" 1.0 0.7

# Peak resident set in KiB, the smallest of three runs.
peak_kib() {
    local best= kib
    for _ in 1 2 3; do
        kib=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1)
        if [[ -z "$best" || "$kib" -lt "$best" ]]; then best=$kib; fi
    done
    echo "$best"
}
# The figure leaves out what the program holds whatever it opens (its code
# and libraries, read from a one-second file), as the figures it is held
# against did; the whole peak per frame stands beside it.
frames=$("$cli" info "$tenHours" | sed -n 's/^frames: //p')
peak=$(peak_kib "$cli" info "$tenHours")
own=$(peak_kib "$cli" info "$tiny")
perFrame=$(awk -v l="$peak" -v s="$own" -v f="$frames" 'BEGIN { printf "%.1f", (l - s) * 1024 / f }')
whole=$(awk -v l="$peak" -v f="$frames" 'BEGIN { printf "%.1f", l * 1024 / f }')
row "memory per frame, ten-hour document, (peak RSS − the program's own) / frames" \
    "$perFrame B (peak $peak KiB, own $own KiB, $frames frames; whole peak / frames $whole B)" "—" "$perFrame" 44 32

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
row "\`edit\` ten hours, 1,000 cuts, plain, vs \`dd bs=1M conv=fsync\`" "$OURS" "$THEIRS" "$RATIO" 1.5 1.15
pair edit-riff "$cli edit $tenHours ${cuts[*]} --riff -o $out --force" \
    "dd if=$tenHours of=$copy bs=1M conv=fsync status=none" --prepare "rm -f $out $copy"
row "the same with \`--riff\`" "$OURS" "$THEIRS" "$RATIO" 1.5 1.15
# edit -v: "OUT: N frames written, ... M block-copied".
copied=$("$cli" edit "$tenHours" "${cuts[@]}" -o "$out" --force -v |
    awk '/frames written/ { printf "%.1f", 100 * $(NF - 1) / $2 }')
row "frames block-copied in that save (\`edit -v\`), %" "$copied %" "—" "$copied" 95 99 ge

# A forty-minute segment against mp3splt's frame mode, made durable as our
# save is (coreutils `sync FILE` fsyncs the file).
seg="$work/seg.mp3"
splitDir="$work/split"
pair keep "$cli edit $hour --keep 10:00-50:00 -o $seg --force" \
    "sh -c 'mp3splt -q -f -d $splitDir $hour 10.00 50.00 && sync $splitDir/*'" --prepare "rm -rf $seg $splitDir"
row "\`edit --keep 10:00-50:00\`, one hour, vs \`mp3splt -f\` + \`sync OUT\`" "$OURS" "$THEIRS" "$RATIO" 0.45 0.3

# Twenty tracks of three minutes, each fsynced by us; mp3splt's synced too.
tracks="$work/tracks"
pair split "$cli split $hour --every 3:00 -d $tracks --force" \
    "sh -c 'mp3splt -q -f -t 3.0 -d $splitDir $hour && sync $splitDir/*'" \
    --prepare "rm -rf $tracks $splitDir"
row "\`split --every 3:00\`, one hour, vs \`mp3splt -f -t 3.0\` + \`sync\` of its outputs" "$OURS" "$THEIRS" "$RATIO" \
    0.45 0.3

echo
echo "Machine: $(nproc) cores; one core kept busy: $busy; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| measure | ours | reference | ratio | must | aim | holds |"
echo "|---|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
