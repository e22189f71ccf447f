#!/usr/bin/env bash
# Finding the silences of a one-hour MP3 with twenty 2-second gaps:
# `mirelta-cli silences` (which decodes only where a silence can be) against
# `mp3splt -s` in pretend mode (which decodes all of it), both at -50 dB and
# 1.5 s, side by side with hyperfine.
#
#   bench/compare-silences.sh [HYPERFINE-RUNS]
#
# Makes the file if needed (bench/make-gapped-mp3.sh), builds mirelta-cli
# in build-release/, prints the silences each found and the median ratio.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
runs=${1:-5}

gaps=$("$root/bench/make-gapped-mp3.sh")
build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIRELTA_TESTS=OFF -DMIRELTA_GUI=OFF >/dev/null
cmake --build "$build" --target mirelta-cli >/dev/null
cli="$build/cli/mirelta-cli"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out"

# -P: mp3splt only pretends to write its tracks; -N: no log file.
hyperfine -N --warmup 1 --runs "$runs" --export-csv "$work/silences.csv" \
    -n mirelta-cli "$cli silences $gaps" \
    -n mp3splt "mp3splt -q -P -N -s -p th=-50,min=1.5 -d $work/out $gaps"
ourTime=$(awk -F, '$1 == "mirelta-cli" { print $4 }' "$work/silences.csv")
theirTime=$(awk -F, '$1 == "mp3splt" { print $4 }' "$work/silences.csv")
ourCpu=$(awk -F, '$1 == "mirelta-cli" { print $5 + $6 }' "$work/silences.csv")
theirCpu=$(awk -F, '$1 == "mp3splt" { print $5 + $6 }' "$work/silences.csv")

echo
echo "== silences found (the file has 2 s gaps at 2:58, 5:58, ..., 59:58)"
"$cli" silences "$gaps" | awk -F'\t' 'NR > 1 { printf "%s ", $4 } END { printf "\nmirelta-cli: %d silences\n", NR - 1 }'
mp3splt -P -N -s -p th=-50,min=1.5 -d "$work/out" "$gaps" 2>&1 | grep -o 'Total silence points found: [0-9]*' |
    sed 's/^/mp3splt: /'
echo "(mp3splt counts the silences it splits at: not the one that ends the file)"
echo
echo "== summary (wall clock medians of $runs runs; mean CPU time, user + system, beside them)"
awk -v o="$ourTime" -v t="$theirTime" -v oc="$ourCpu" -v tc="$theirCpu" 'BEGIN {
    printf "mirelta-cli silences  %7.3f s   CPU %7.3f s\n", o, oc
    printf "mp3splt -s -P         %7.3f s   CPU %7.3f s\n", t, tc
    printf "ratio mirelta-cli/mp3splt: %.2f (CPU %.2f)\n", o / t, oc / tc
}'
