#!/usr/bin/env bash
# The real editor on a virtual X display: start it with a file, zoom in with
# Ctrl+Right, and look at the screen; then start it a second time with
# another file and check that the second start ends at once and the first
# window holds both documents.
#
#   editor-end-to-end.sh MIRELTA FIXTURE_DIR WORK_DIR
#
# Exits 77 (skipped) where Xvfb, xdotool or ImageMagick is missing.
set -euo pipefail
editor=$1
fixtures=$2
work=$3

E2E_COMMAND=("$0" "$@")
source "$(dirname "$0")/end-to-end-display.sh"
e2e_start end-to-end 1280x1024x24 "$work"
first_file=mpeg1-l3-44100-joint-128k.mp3
second_file=mpeg2-l3-22050-joint-64k.mp3

fail() {
    echo "end-to-end: FAIL: $*"
    exit 1
}

"$editor" "$fixtures/$first_file" >"$work/first.log" 2>&1 &
first=$!
trap 'kill "$first" 2>/dev/null || true' EXIT

# The main window, shown after the splash, names the file once it has loaded.
window=""
for _ in $(seq 1 100); do
    window=$(xdotool search --onlyvisible --name "^Mirelta - .$first_file.\$" 2>/dev/null | head -n1 || true)
    [[ -n "$window" ]] && break
    kill -0 "$first" 2>/dev/null || fail "the editor ended: $(cat "$work/first.log")"
    sleep 0.1
done
[[ -n "$window" ]] || fail "no window titled 'Mirelta - [$first_file]'"
title=$(xdotool getwindowname "$window")
# The first document window opens maximised: its name in brackets.
[[ "$title" == "Mirelta - [$first_file]" ]] || fail "the window is titled '$title'"
echo "end-to-end: window $window: $title"
# Started without a size of its own, the window takes the screen: not more,
# so that no band is out of sight, and not a small part of it.
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "end-to-end: the window is ${WIDTH}x${HEIGHT} at $X,$Y"
(( X >= 0 && Y >= 0 && X + WIDTH <= 1280 && Y + HEIGHT <= 1024 )) || fail "the window reaches off the 1280x1024 screen"
(( WIDTH >= 1200 && HEIGHT >= 900 )) || fail "the window takes only ${WIDTH}x${HEIGHT} of the 1280x1024 screen"

# Without a window manager the window takes the keyboard itself.
xdotool windowfocus --sync "$window"
sleep 0.5
xdotool key --clearmodifiers ctrl+Right
sleep 1
import -window root "$work/zoomed.png"

# Stream amplitude RGB(0,128,128): the bars of 41 frames, 2 pixels each
# after zooming in, over most of the wave area's height.
teal=$(convert "$work/zoomed.png" -fill white +opaque "rgb(0,128,128)" -fill black -opaque "rgb(0,128,128)" \
       -negate -format "%[fx:int(mean*w*h+0.5)]" info:)
echo "end-to-end: $teal pixels in the stream amplitude colour"
(( teal > 5000 )) || fail "too few level-bar pixels ($teal)"
# The teal area is about twice as wide as the 41 frames at 1 pixel each.
# The overview strip above the view draws the whole file in the same colour,
# so the span is read on the bottom rows of the teal area: the view's bars.
bottom=$(convert "$work/zoomed.png" -fill white +opaque "rgb(0,128,128)" -trim -format "%[fx:page.y+h]" info:)
width=$(convert "$work/zoomed.png" -crop "x8+0+$(( bottom - 8 ))" +repage -fill white +opaque "rgb(0,128,128)" \
        -trim -format "%w" info:)
echo "end-to-end: the bars span $width pixels"
(( width >= 70 && width <= 90 )) || fail "bars span $width pixels, not about 2 x 41"

# A second start hands its file over and ends at once.
start=$(date +%s)
timeout 20 "$editor" "$fixtures/$second_file" >"$work/second.log" 2>&1 || fail "second start: $? $(cat "$work/second.log")"
echo "end-to-end: the second start ended after $(( $(date +%s) - start )) s"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"

for _ in $(seq 1 100); do
    title=$(xdotool getwindowname "$window")
    [[ "$title" == "Mirelta - [$second_file]" ]] && break
    sleep 0.1
done
[[ "$title" == "Mirelta - [$second_file]" ]] || fail "the first window shows '$title'"
count=$(xdotool search --name "^Mirelta" 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done \
        | grep -c "^Mirelta - " || true)
[[ "$count" == 1 ]] || fail "$count main windows"
# Both documents are in that one window: the next document window is the first file's.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers ctrl+Tab
for _ in $(seq 1 50); do
    title=$(xdotool getwindowname "$window")
    [[ "$title" == "Mirelta - [$first_file]" ]] && break
    sleep 0.1
done
[[ "$title" == "Mirelta - [$first_file]" ]] || fail "after Ctrl+Tab the window shows '$title'"
import -window root "$work/both.png"
grep -q '^command=$' "$XDG_CONFIG_HOME/Brimvale/Mirelta.ini" || fail "DDE/command not emptied"
echo "end-to-end: both documents in one window; screenshots in $work"

# File > Exit by its mnemonics ends the program cleanly.
xdotool key --clearmodifiers alt+f
sleep 0.5
xdotool key --clearmodifiers x
for _ in $(seq 1 100); do
    kill -0 "$first" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$first" 2>/dev/null && fail "File > Exit did not end the program"
trap - EXIT
status=0
wait "$first" || status=$?
(( status == 0 )) || fail "the program ended with status $status: $(tail -20 "$work/first.log")"
echo "end-to-end: File > Exit ended the program"
