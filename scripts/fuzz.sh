#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs one.
#
#   scripts/fuzz.sh [SECONDS] [TARGET]     defaults: 600 s, fuzz_parse
#
# The corpus starts from the test fixtures and the saved regression inputs and
# grows in build-fuzz/corpus/TARGET/ (never committed). Crashing inputs land
# in build-fuzz/artifacts/; copy each into tests/fuzz/regressions/ under a
# name that says what it breaks. Extra libFuzzer flags: FUZZ_FLAGS="...".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
target=${2:-fuzz_parse}
"$root/scripts/setup.sh"

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DMIRELTA_FUZZ=ON \
    -DMIRELTA_TESTS=OFF -DMIRELTA_BENCH=OFF >/dev/null
cmake --build "$build" --target "$target" mirelta-cli

corpus="$build/corpus/$target"
artifacts="$build/artifacts"
mkdir -p "$corpus" "$artifacts"
shopt -s nullglob
for seed in "$root"/tests/fixtures/*.mp3 "$root"/tests/fixtures/*.mp2 "$root"/tests/fixtures/*.wav \
            "$root"/tests/fuzz/regressions/*; do
    [[ "$(basename "$seed")" == README.md ]] && continue
    cp -n "$seed" "$corpus/" 2>/dev/null || true
done

# The targets that read RIFF files also start from files with frame index
# and markers, made from the plain fixtures by the tool. The save target's
# inputs end in the 4 bytes that choose the edit.
case "$target" in
    fuzz_save) selector='\x02\x01\x03\x00' ;;
    fuzz_stream | fuzz_riff) selector='' ;;
    *) selector=none ;;
esac
if [[ "$selector" != none ]]; then
    for fixture in "$root"/tests/fixtures/*.mp3; do
        seed="$corpus/indexed-$(basename "$fixture" .mp3).wav"
        [[ -e "$seed" ]] && continue
        if "$build/cli/mirelta-cli" edit "$fixture" --marker 1 --marker 2:cue-in --riff --force \
                -o "$seed" >/dev/null 2>&1; then
            printf "$selector" >>"$seed"
        else
            rm -f "$seed"
        fi
    done
fi

# A slow or memory-hungry input is a finding: an input takes milliseconds
# (a save a few), so seconds mean a runaway; the limits leave room for the
# sanitizers' own memory.
case "$target" in
    fuzz_save) limits=(-timeout=5 -rss_limit_mb=1024) ;;
    *) limits=(-timeout=3 -rss_limit_mb=768) ;;
esac

dict=()
[[ -f "$root/fuzz/mpeg.dict" ]] && dict=(-dict="$root/fuzz/mpeg.dict")

# Inputs may grow to 64 KiB so that rings up to the largest size wrap too.
# shellcheck disable=SC2086
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
exec "$build/fuzz/$target" "${dict[@]}" \
    -max_total_time="$seconds" -max_len=65536 "${limits[@]}" \
    -artifact_prefix="$artifacts/" -print_final_stats=1 ${FUZZ_FLAGS:-} \
    "$corpus"
