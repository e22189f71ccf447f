#!/usr/bin/env bash
# Makes the one-hour benchmark file once and prints its path:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/mirelta-bench/one-hour-128k.mp3
# MPEG-1 Layer III, 44100 Hz, joint stereo, 128 kbit/s CBR, about 57.6 MB.
#
# The signal is synthesized so the file needs no download and is the same on
# every machine (sox -R fixes the noise seed): two slowly sweeping tones, a
# third steady one and pink noise, under a slow tremolo so the level moves
# over minutes. It is not silence, so lame spends real bits and uses the bit
# reservoir the way it does on music.
#
# Encoding takes a minute or two. Later runs find the file and return at once;
# the file is written under a temporary name and renamed, so an interrupted
# run never leaves a truncated file behind.
set -euo pipefail
export LC_ALL=C

cache="${XDG_CACHE_HOME:-$HOME/.cache}/mirelta-bench"
out="$cache/one-hour-128k.mp3"
seconds=${MIRELTA_BENCH_SECONDS:-3600}   # only for trying the script out quickly

if [[ -s "$out" ]]; then
    echo "$out"
    exit 0
fi

for tool in sox lame; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "make-long-mp3: $tool is missing (scripts/setup.sh installs it)" >&2
        exit 1
    }
done

mkdir -p "$cache"
tmp=$(mktemp "$cache/.one-hour-128k.XXXXXX.mp3")
trap 'rm -f "$tmp"' EXIT
chmod 644 "$tmp"   # mktemp makes it private; the file is nothing secret

echo "make-long-mp3: encoding ${seconds} s of synthesized audio (takes a while)" >&2
# Raw PCM through the pipe: a streamed WAV header would carry no length.
sox -R -D -n -t raw -r 44100 -c 2 -b 16 -e signed-integer - \
        synth "$seconds" sine 110-1760 sine 165-2640 \
        synth sine mix 440 sine mix 660 \
        synth pinknoise mix pinknoise mix \
        tremolo 0.013 60 gain -8 |
    lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian \
        -m j -b 128 --cbr - "$tmp"

mv -f "$tmp" "$out"
trap - EXIT
echo "$out"
