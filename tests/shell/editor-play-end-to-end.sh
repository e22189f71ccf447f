#!/usr/bin/env bash
# The real editor plays on a virtual X display through SDL's disk audio
# driver, which writes what it plays to a file at playing speed: select
# frames 5 to 30 by dragging across the level bars, press Ctrl+F3 (play
# selected), wait until playing has ended, and compare the written audio
# with mpg123's decode of the same frames saved by mirelta-cli; then Space
# starts playing from the play head and Space again stops it.
#
#   editor-play-end-to-end.sh MIRELTA MIRELTA_CLI FIXTURE_DIR WORK_DIR
#
# Exits 77 (skipped) where Xvfb, xdotool, ImageMagick or mpg123 is missing.
set -euo pipefail
editor=$1
cli=$2
fixtures=$3
work=$4

E2E_COMMAND=("$0" "$@")
source "$(dirname "$0")/end-to-end-display.sh"
e2e_start "play end-to-end" 1280x1024x24 "$work" mpg123 python3
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$work/played.raw"
file=mpeg1-l3-44100-joint-128k.mp3
first=5
last=30

fail() {
    echo "play end-to-end: FAIL: $*"
    exit 1
}

size_of() {
    stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0
}

# Waits until the disk file has stopped growing for a second: the player
# closes the device once the play has ended.
wait_quiet() {
    local before after
    before=$(size_of)
    for _ in $(seq 1 60); do
        sleep 1
        after=$(size_of)
        [[ "$after" == "$before" ]] && return 0
        before=$after
    done
    fail "the audio file keeps growing"
}

"$editor" "$fixtures/$file" >"$work/editor.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "^Mirelta - .$file.\$" 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] && break
    kill -0 "$pid" 2>/dev/null || fail "the editor ended: $(cat "$work/editor.log")"
    sleep 0.1
done
[[ -n "$window" ]] || fail "no editor window"
xdotool windowfocus --sync "$window"
sleep 1
import -window root "$work/opened.png"

# The level bars (RGB 0,128,128) of the 41 frames, 1 pixel each: frame 0
# lies under the play head and the last frame, next to the file's end, is
# drawn in the cut-edge colour, so the teal ones are frames 1 to 39.
read -r left top width height < <(convert "$work/opened.png" -fill white +opaque "rgb(0,128,128)" -trim \
    -format "%[fx:page.x] %[fx:page.y] %w %h\n" info:)
# The overview strip above the view draws the whole file in the same colour:
# the bars' left end and width are read on the bottom rows of the teal area.
read -r left width < <(convert "$work/opened.png" -crop "x8+0+$(( top + height - 8 ))" +repage \
    -fill white +opaque "rgb(0,128,128)" -trim -format "%[fx:page.x] %w\n" info:)
echo "play end-to-end: bars at x $left, y $top, $width x $height"
(( width == 39 )) || fail "the bars span $width pixels, not 39"
left=$(( left - 1 ))
y=$(( top + height - 2 ))

xdotool mousemove $(( left + first )) "$y" mousedown 1
xdotool mousemove $(( left + (first + last) / 2 )) "$y"
xdotool mousemove $(( left + last )) "$y" mouseup 1
sleep 0.5
import -window root "$work/selected.png"
# The selection's bars take the selection colour RGB(0,255,255).
selected=$(convert "$work/selected.png" -crop "100x${height}+${left}+${top}" +repage \
    -fill white +opaque "rgb(0,255,255)" -trim -format "%w" info:)
(( selected == last - first + 1 )) || fail "$selected columns selected, not $(( last - first + 1 ))"

rm -f "$SDL_DISKAUDIOFILE"
xdotool key --clearmodifiers ctrl+F3
for _ in $(seq 1 50); do
    [[ -s "$SDL_DISKAUDIOFILE" ]] && break
    sleep 0.1
done
[[ -s "$SDL_DISKAUDIOFILE" ]] || fail "Ctrl+F3 played nothing"
wait_quiet
cp "$SDL_DISKAUDIOFILE" "$work/selection.raw"
import -window root "$work/played.png"

"$cli" edit "$fixtures/$file" -o "$work/kept.mp3" --keep "$first-$last" >/dev/null
mpg123 --no-gapless -q -s "$work/kept.mp3" >"$work/kept.raw" 2>/dev/null
# What was played is the decode, with only silence around it (SDL writes
# silence while nothing is queued).
python3 - "$work/selection.raw" "$work/kept.raw" $(( last - first + 1 )) <<'PY' || fail "the played audio differs"
import array, sys
played, expected = array.array("h"), array.array("h")
played.frombytes(open(sys.argv[1], "rb").read())
expected.frombytes(open(sys.argv[2], "rb").read())
frames = int(sys.argv[3])
pairs = len(expected) // 2
if pairs != frames * 1152:
    sys.exit(f"the decode holds {pairs} sample pairs, not {frames} x 1152")
sound = [i for i in range(0, len(played) - 1, 2) if played[i] or played[i + 1]]
if not sound:
    sys.exit("only silence was played")
start = sound[0]
# The decode may itself begin with silent pairs.
lead = next(i for i in range(0, len(expected) - 1, 2) if expected[i] or expected[i + 1])
start -= lead
if played[start:start + len(expected)] != expected:
    sys.exit("the played samples are not the decode")
rest = played[start + len(expected):]
if any(rest):
    sys.exit(f"sound after the selection: {sum(1 for s in rest if s)} samples")
print(f"play end-to-end: {pairs} sample pairs played as decoded ({frames} frames)")
PY

# Space plays from the play head (at the selection's start after Ctrl+F3's
# end) and stops again.
rm -f "$SDL_DISKAUDIOFILE"
xdotool key --clearmodifiers space
for _ in $(seq 1 50); do
    [[ -s "$SDL_DISKAUDIOFILE" ]] && break
    sleep 0.1
done
[[ -s "$SDL_DISKAUDIOFILE" ]] || fail "Space did not start playing"
sleep 0.2
xdotool key --clearmodifiers space
wait_quiet
stopped=$(size_of)
# Frames 5..40 would last about 0.9 s, 160 kB at 44.1 kHz; a stop after
# 0.2 s leaves much less.
(( stopped < 150000 )) || fail "Space did not stop playing ($stopped bytes written)"
echo "play end-to-end: Space started and stopped playing ($stopped bytes)"

# After it has played, the program still ends when told to (SDL must not
# have taken SIGTERM over).
kill -TERM "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "SIGTERM did not end the program"
trap - EXIT
echo "play end-to-end: passed; screenshots in $work"
