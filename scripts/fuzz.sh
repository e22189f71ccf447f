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
cmake --build "$build" --target "$target"

corpus="$build/corpus/$target"
artifacts="$build/artifacts"
mkdir -p "$corpus" "$artifacts"
shopt -s nullglob
for seed in "$root"/tests/fixtures/*.mp3 "$root"/tests/fixtures/*.mp2 "$root"/tests/fixtures/*.wav \
            "$root"/tests/fuzz/regressions/*; do
    [[ "$(basename "$seed")" == README.md ]] && continue
    cp -n "$seed" "$corpus/" 2>/dev/null || true
done

dict=()
[[ -f "$root/fuzz/mpeg.dict" ]] && dict=(-dict="$root/fuzz/mpeg.dict")

# Inputs may grow to 64 KiB so that rings up to the largest size wrap too.
# shellcheck disable=SC2086
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
exec "$build/fuzz/$target" "${dict[@]}" \
    -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 ${FUZZ_FLAGS:-} \
    "$corpus"
