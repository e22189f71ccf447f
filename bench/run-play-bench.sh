#!/usr/bin/env bash
# The editor while it plays, beside ffplay playing the same file:
#
# 1. CPU time of the editor over 30 s of play at 1 pixel per frame in a
#    window about 1920 pixels wide on a virtual X display, then 30 s more
#    with the window unmapped; ffplay -nodisp plays the same file for 30 s
#    as the reference. Both play through SDL's disk driver to /dev/null at
#    playing speed. Printed as percent of one core and as a ratio.
# 2. play_latency_bench: the delay from a played buffer to the paint that
#    shows its frame, over a minute of play.
#
#   bench/run-play-bench.sh [BUILD_DIR]     (default build-release)
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-release}

for tool in Xvfb xdotool ffplay sox lame; do
    command -v "$tool" >/dev/null || { echo "run-play-bench: $tool is missing (scripts/setup.sh)" >&2; exit 1; }
done

if [[ "${MIRELTA_BENCH_INNER:-}" != 1 ]]; then
    # A tree that exists keeps its build type.
    [[ -f "$build/CMakeCache.txt" ]] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" --target mirelta play_latency_bench
    export MIRELTA_BENCH_INNER=1
    exec "$root/scripts/on-virtual-display.sh" 1990x900x24 "$0" "$build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Two minutes of tones and noise, 44.1 kHz joint stereo 128 kbit/s.
sox -R -n -r 44100 -c 2 "$work/tones.wav" synth 120 sine 220-880 sine 440 pinknoise vol 0.3 2>/dev/null
lame --quiet -b 128 -m j "$work/tones.wav" "$work/tones.mp3"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
tick=$(getconf CLK_TCK)

# CPU seconds (user + system) a process has used so far.
cpu() {
    awk -v t="$tick" '{ printf "%.3f\n", ($14 + $15) / t }' "/proc/$1/stat"
}
# Percent of one core used by process $1 over the next $2 seconds.
measure() {
    local a b
    a=$(cpu "$1")
    sleep "$2"
    b=$(cpu "$1")
    awk -v a="$a" -v b="$b" -v s="$2" 'BEGIN { printf "%.2f\n", (b - a) * 100 / s }'
}

"$build/shell/mirelta" "$work/tones.mp3" >"$work/editor.log" 2>&1 &
editor=$!
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "^Mirelta - " 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] && break
    sleep 0.1
done
[[ -n "$window" ]] || { echo "run-play-bench: no editor window" >&2; exit 1; }
xdotool windowsize "$window" 1990 880
xdotool windowfocus --sync "$window"
sleep 1
xdotool key --clearmodifiers ctrl+F6
sleep 2
visible=$(measure "$editor" 30)
xdotool windowunmap "$window"
sleep 1
hidden=$(measure "$editor" 30)
kill "$editor"
wait "$editor" 2>/dev/null || true

ffplay -nodisp -autoexit -loglevel quiet "$work/tones.mp3" &
reference=$!
sleep 2
ffplay_cpu=$(measure "$reference" 30)
kill "$reference"
wait "$reference" 2>/dev/null || true

echo "CPU while playing, percent of one core over 30 s:"
echo "  editor, window shown (1 pixel per frame): $visible %"
echo "  editor, window unmapped:                 $hidden %"
echo "  ffplay -nodisp (reference):              $ffplay_cpu %"
awk -v v="$visible" -v h="$hidden" -v f="$ffplay_cpu" \
    'BEGIN { if (f > 0) printf "  ratio editor/ffplay: shown %.2f, unmapped %.2f\n", v / f, h / f }'

echo "Play head behind the sound (60 s, offscreen, 1920-pixel wave area):"
QT_QPA_PLATFORM=offscreen "$build/bench/play_latency_bench" "$work/tones.mp3" 60
