#!/usr/bin/env bash
# Seeking while playing in the real program: Space plays a six-second sweep
# (no stretch of it sounds like another) from its start through SDL's disk audio driver (which writes what it plays
# to a file at playing speed), a left click on the time ruler over a frame
# far ahead moves the play head there, and playing goes on from that frame.
# What was written must be mpg123's decode of the file from its start, then,
# after no more silence than one buffer (a frame's samples), the decode of
# the clicked frame to the end as mirelta-cli keeps it.
#
#   ruler-seek-end-to-end.sh MIRELTA MIRELTA_CLI WORK_DIR
#
# Exits 77 (skipped) where Xvfb, xdotool, ImageMagick, sox, lame or mpg123 is
# missing.
set -euo pipefail
editor=$1
cli=$2
work=$3

E2E_COMMAND=("$0" "$@")
source "$(dirname "$0")/end-to-end-display.sh"
e2e_start "ruler seek end-to-end" 1280x1024x24 "$work" sox lame mpg123 python3
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$work/played.raw"
# 48 kHz stereo without an Info frame, about 250 frames of 1152 samples.
file=seek.mp3
sox -n -r 48000 -c 2 -b 16 "$work/sweep.wav" synth 6 sine 200-2000 vol 0.5
lame --quiet -t -b 192 "$work/sweep.wav" "$work/$file"
target=180  # the clicked frame: about 4.3 s in, 1.6 s before the end

fail() {
    echo "ruler seek end-to-end: FAIL: $*"
    exit 1
}

size_of() {
    stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0
}

"$editor" "$work/$file" >"$work/editor.log" 2>&1 &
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

# At one pixel per frame the level bars (RGB 0,128,128) start at frame 0's
# column; the time ruler lies on the rows right above the wave area, whose
# background (RGB 157,165,172) reaches up from the bars.
convert "$work/opened.png" ppm:"$work/opened.ppm"
read -r left ruler < <(python3 - "$work/opened.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height = int(parts[1]), int(parts[2])
pixels = parts[4]
def at(x, y):
    i = 3 * (y * width + x)
    return tuple(pixels[i:i + 3])
teal, ground = (0, 128, 128), (157, 165, 172)
# The wave area: the lowest row with teal; the overview strip above it
# draws the whole file in the same colour, the bottom rows are the view's.
bottom = max(y for y in range(height) for x in range(0, width, 4) if at(x, y) == teal)
left = min(x for x in range(width) if at(x, bottom) == teal)
# Frame 0 lies under the play head, a column left of the first teal bar.
left -= 1
# Up the column of a bar through bars and background to the ruler.
x, y = left + 100, bottom
while at(x, y) in (teal, ground):
    y -= 1
print(left, y - 6)
PY
)
echo "ruler seek end-to-end: frame 0 at x $left, ruler at y $ruler"

rm -f "$SDL_DISKAUDIOFILE"
xdotool key --clearmodifiers space
for _ in $(seq 1 50); do
    [[ -s "$SDL_DISKAUDIOFILE" ]] && break
    sleep 0.1
done
[[ -s "$SDL_DISKAUDIOFILE" ]] || fail "Space played nothing"
# Thirty frames (4608 bytes each) played, about 0.7 s, then the click.
for _ in $(seq 1 100); do
    (( $(size_of) >= 30 * 4608 )) && break
    sleep 0.05
done
xdotool mousemove $(( left + target )) "$ruler" click 1
sleep 0.3
import -window root "$work/seeked.png"
before=$(size_of)
for _ in $(seq 1 60); do
    sleep 1
    after=$(size_of)
    [[ "$after" == "$before" ]] && break
    before=$after
done

# The whole file decoded, and the clicked frame to the end as saving keeps
# it, decoded: the player starts there as a saved file would.
mpg123 --no-gapless -q -s "$work/$file" >"$work/decoded.raw" 2>/dev/null
frames=$(( $(stat -c %s "$work/decoded.raw") / 4608 ))
"$cli" edit "$work/$file" -o "$work/kept.mp3" --keep "$target-$(( frames - 1 ))" >/dev/null
mpg123 --no-gapless -q -s "$work/kept.mp3" >"$work/kept.raw" 2>/dev/null
python3 - "$SDL_DISKAUDIOFILE" "$work/decoded.raw" "$work/kept.raw" "$target" <<'PY' || fail "the played audio is not the decode with one jump"
import array, sys
played, whole, kept = array.array("h"), array.array("h"), array.array("h")
played.frombytes(open(sys.argv[1], "rb").read())
whole.frombytes(open(sys.argv[2], "rb").read())
kept.frombytes(open(sys.argv[3], "rb").read())
target = int(sys.argv[4])
frame = 2 * 1152  # samples of one frame, both channels

def silent(a, i):
    return a[i] == 0 and a[i + 1] == 0

# The first part: the whole decode from its start, with silence where SDL
# found nothing queued, up to the first sample that is neither.
i = j = 0
last_sound = 0
while i + 1 < len(played) and j + 1 < len(whole):
    if played[i] == whole[j] and played[i + 1] == whole[j + 1]:
        if not silent(whole, j):
            last_sound = i + 2
        i += 2
        j += 2
    elif silent(played, i):
        i += 2
    else:
        break
if j < 10 * frame or j >= target * frame:
    sys.exit(f"played {j // frame} frames from the start before the jump")
# Then the clicked frame on, decoded as saved from there, right after the
# last sound of the first part but for at most one buffer (one frame) of
# silence; the part's own silent start counts as sound.
lead = next(k for k in range(0, len(kept), 2) if not silent(kept, k))
start = i - lead
if played[start:start + len(kept)] != kept:
    sys.exit(f"after {j // frame} frames from the start the rest is not frame {target} on")
gap = (start - last_sound) // 2
if gap > 1152:
    sys.exit(f"{gap} silent sample pairs at the jump, more than a buffer")
if any(played[start + len(kept):]):
    sys.exit("sound after the end")
print(f"ruler seek end-to-end: {j // 2} sample pairs from the start, {gap} silent at the jump, "
      f"then frame {target} on as decoded")
PY

kill -TERM "$pid"
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
trap - EXIT
echo "ruler seek end-to-end: passed; screenshots in $work"
