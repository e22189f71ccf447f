#!/usr/bin/env bash
# Makes, once, the ten-hour bench file: ten copies of the one-hour file
# (bench/make-long-mp3.sh) back to back, about 576 MB and 1,378,150 frames,
# cached beside it as ten-hours-128k.mp3. Prints its path. Written under a
# temporary name and renamed, so an interrupted run leaves nothing behind.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
hour=$("$root/bench/make-long-mp3.sh")
tenHours="$(dirname "$hour")/ten-hours-128k.mp3"
if [[ ! -s "$tenHours" ]]; then
    echo "make-ten-hour-mp3: writing $tenHours (ten copies of the one-hour file)" >&2
    tmp=$(mktemp "$(dirname "$hour")/.ten-hours-128k.XXXXXX.mp3")
    trap 'rm -f "$tmp"' EXIT
    for _ in 1 2 3 4 5 6 7 8 9 10; do cat "$hour"; done >"$tmp"
    chmod 644 "$tmp"
    mv -f "$tmp" "$tenHours"
    trap - EXIT
fi
echo "$tenHours"
