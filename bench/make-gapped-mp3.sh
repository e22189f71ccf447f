#!/usr/bin/env bash
# Makes, once, the one-hour benchmark file for finding silences and prints
# its path: ${XDG_CACHE_HOME:-$HOME/.cache}/mirelta-bench/one-hour-gaps-128k.mp3
# Twenty pieces of 178 s, each the synthesized signal of make-long-mp3.sh
# (sweeping and steady tones, pink noise, a slow tremolo), each followed by
# 2 s of digital silence: twenty silences of 2 s, the last at the end.
# MPEG-1 Layer III, 44100 Hz, joint stereo, 128 kbit/s CBR, about 57.6 MB.
#
# Encoding takes a minute or two; later runs return at once. The file is
# written under a temporary name and renamed.
set -euo pipefail
export LC_ALL=C

cache="${XDG_CACHE_HOME:-$HOME/.cache}/mirelta-bench"
out="$cache/one-hour-gaps-128k.mp3"
if [[ -s "$out" ]]; then
    echo "$out"
    exit 0
fi
for tool in sox lame; do
    command -v "$tool" >/dev/null 2>&1 || {
        echo "make-gapped-mp3: $tool is missing (scripts/setup.sh installs it)" >&2
        exit 1
    }
done

mkdir -p "$cache"
work=$(mktemp -d)
tmp=$(mktemp "$cache/.one-hour-gaps-128k.XXXXXX.mp3")
trap 'rm -rf "$work" "$tmp"' EXIT
chmod 644 "$tmp"

echo "make-gapped-mp3: encoding an hour of synthesized audio with 20 gaps (takes a while)" >&2
sox -R -D -n -r 44100 -c 2 -b 16 "$work/piece.wav" \
        synth 178 sine 110-1760 sine 165-2640 \
        synth sine mix 440 sine mix 660 \
        synth pinknoise mix pinknoise mix \
        tremolo 0.013 60 gain -8 pad 0 2
sox -D "$work/piece.wav" "$work/hour.wav" repeat 19
lame --quiet -m j -b 128 --cbr "$work/hour.wav" "$tmp"

mv -f "$tmp" "$out"
echo "$out"
