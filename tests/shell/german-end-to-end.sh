#!/usr/bin/env bash
# The German window as a person sees it, on a virtual X display: the File
# menu opens with its German mnemonic (Alt+D, "Datei") and leads to the
# dialog titled "Konfiguration"; Help > WWW > Brimvale, with no web browser
# to start, says so in German (the message box's text, selected with the
# mouse and read from the X selection).
#
#   german-end-to-end.sh MIRELTA FIXTURE_DIR WORK_DIR
#
# Exits 77 (skipped) where Xvfb, xdotool, ImageMagick or xclip is missing.
set -euo pipefail
editor=$1
fixtures=$2
work=$3

E2E_COMMAND=("$0" "$@")
source "$(dirname "$0")/end-to-end-display.sh"
e2e_start german-end-to-end 1280x1024x24 "$work" xclip
unset LANGUAGE
export MIRELTA_SPLASH_MS=0

fail() {
    echo "german-end-to-end: FAIL: $*"
    exit 1
}

wait_window() {
    local id=""
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        [[ -n "$id" ]] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# No helper programs on the editor's PATH: no browser can be started.
env PATH=/nonexistent LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 \
    "$editor" "$fixtures/mpeg1-l3-44100-joint-128k.mp3" >"$work/editor.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT

main=$(wait_window "^Mirelta - ") || fail "no main window: $(cat "$work/editor.log")"
xdotool windowfocus --sync "$main"
sleep 0.5

# Alt+D opens "&Datei"; its tenth command is "Konfiguration...".
xdotool key --clearmodifiers alt+d
sleep 0.5
import -window root "$work/menu.png"
xdotool key --clearmodifiers Down Down Down Down Down Down Down Down Down Return
dialog=$(wait_window "^Konfiguration\$") || fail "no window titled 'Konfiguration'"
import -window "$dialog" "$work/config.png"
echo "german-end-to-end: the configuration dialog is titled 'Konfiguration'"
xdotool windowfocus --sync "$dialog"
xdotool key --clearmodifiers Escape
sleep 0.5

# Hilfe > WWW > Brimvale: the message that no browser could be started.
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers alt+h
sleep 0.4
xdotool key --clearmodifiers w
sleep 0.4
xdotool key --clearmodifiers b
# Message boxes bear the program's name alone.
box=$(wait_window "^Mirelta\$") || fail "no message box"
xdotool windowfocus --sync "$box"
sleep 0.5
import -window "$box" "$work/message.png"
# The text is selectable: a drag over it puts it into the X selection.
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove --sync $((X + 66)) $((Y + 16)) mousedown 1 mousemove --sync $((X + 200)) $((Y + 30)) \
    mousemove --sync $((X + WIDTH - 60)) $((Y + 48)) mouseup 1
sleep 0.3
text=$(xclip -o -selection primary 2>/dev/null || true)
echo "german-end-to-end: message box: $text"
[[ "$text" == *"kein Webbrowser gestartet werden"* ]] || fail "the message box is not German: '$text'"
xdotool key --clearmodifiers Return
sleep 0.3
kill "$pid"
trap - EXIT
wait "$pid" 2>/dev/null || true
echo "german-end-to-end: menus, dialog and message box are German; screenshots in $work"
