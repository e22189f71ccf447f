#!/usr/bin/env bash
# Markers in the real editor on a virtual X display: open a file, click on
# the marker strip at two places, and look at the screen: two marker
# pictures on the strip at those columns and their lines through the wave
# area. Then choose from the marker list with the keyboard: the first entry
# moves the play head to the first marker, the second to the second, and
# there is no third.
#
#   marker-end-to-end.sh MIRELTA FIXTURE_DIR WORK_DIR
#
# Exits 77 (skipped) where Xvfb, xdotool, ImageMagick or Python is missing.
set -euo pipefail
editor=$1
fixtures=$2
work=$3

E2E_COMMAND=("$0" "$@")
source "$(dirname "$0")/end-to-end-display.sh"
e2e_start "marker end-to-end" 1280x800x24 "$work" python3
export MIRELTA_SPLASH_MS=0
file=mpeg1-l3-44100-joint-128k.mp3
here=$(cd "$(dirname "$0")" && pwd)
look() { python3 "$here/screen-look.py" "$@"; }

fail() {
    echo "marker end-to-end: FAIL: $*"
    exit 1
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
[[ -n "$window" ]] || fail "no window for $file"
xdotool windowfocus --sync "$window"
sleep 1
import -window root "$work/opened.png"

# The play head stands at frame 0: the left edge of the wave area and its
# top row; the time ruler (20 pixels) lies right above, the strip above it.
read -r x0 top < <(look playhead "$work/opened.png") || fail "no play head on the screen"
echo "marker end-to-end: wave area from x $x0, y $top"
strip_bottom=$((top - 20))
strip_y=$((strip_bottom - 8))
look white "$work/opened.png" "$x0" "$strip_y" || fail "no white strip above the wave area"

# Two clicks on the strip: markers at frames 10 and 30 (1 pixel per frame).
for dx in 10 30; do
    xdotool mousemove --sync $((x0 + dx)) "$strip_y" click 1
    sleep 0.3
done
sleep 0.5
import -window root "$work/marked.png"
for dx in 10 30; do
    look marker "$work/marked.png" $((x0 + dx)) "$top" "$strip_bottom" || fail "no marker picture and line at column $((x0 + dx))"
done
look nomarker "$work/marked.png" $((x0 + 20)) "$top" "$strip_bottom" || fail "a marker where none was set"
echo "marker end-to-end: two markers on the strip and in the wave area"

# The marker list: click into its edit field, then the Down key chooses the
# next entry each time.
read -r lx ly < <(look list "$work/marked.png" $((strip_bottom - 19))) || fail "no marker list on the screen"
echo "marker end-to-end: marker list at $lx,$ly"
xdotool mousemove --sync "$lx" "$ly" click 1
sleep 0.3
expect_head() {
    local png=$1 x=$2
    look head "$png" "$x" "$top" || fail "the play head is not at column $x ($png)"
}
xdotool key --clearmodifiers Down
sleep 0.5
import -window root "$work/first-entry.png"
expect_head "$work/first-entry.png" $((x0 + 10))
xdotool key --clearmodifiers Down
sleep 0.5
import -window root "$work/second-entry.png"
expect_head "$work/second-entry.png" $((x0 + 30))
xdotool key --clearmodifiers Down
sleep 0.5
import -window root "$work/no-third.png"
expect_head "$work/no-third.png" $((x0 + 30))
echo "marker end-to-end: the list holds two entries and jumps to them; screenshots in $work"

# Leave without saving.
kill "$pid"
trap - EXIT
wait "$pid" 2>/dev/null || true
