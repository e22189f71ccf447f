#!/usr/bin/env bash
# Set-up, an optimised build, then the editor with the files given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# The editor is wanted here even if this tree was configured without it.
cmake -S "$root" -B "$root/build-release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIRELTA_TESTS=OFF -DMIRELTA_BENCH=OFF -DMIRELTA_GUI=ON >/dev/null
cmake --build "$root/build-release" -j "$(nproc)"

editor="$root/build-release/shell/mirelta"
cli="$root/build-release/cli/mirelta-cli"
if [[ -x "$editor" ]]; then
    exec "$editor" "$@"
elif [[ -x "$cli" ]]; then
    echo "run: the editor window is not built yet; showing the file with mirelta-cli instead" >&2
    [[ $# -gt 0 ]] || { "$cli" --help; exit 0; }
    for f in "$@"; do "$cli" info "$f"; done
else
    echo "run: only the engine library exists so far; run scripts/test.sh to exercise it" >&2
fi
