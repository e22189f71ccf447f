#!/usr/bin/env bash
# Makes the pictures of the user manual from the real program, in English and
# German, on a virtual X display: the main window with a file and a
# selection, the time ruler out of that window, the configuration dialog and
# the about box.
#
#   scripts/help-screenshots.sh [MIRELTA]    (default: build/shell/mirelta)
#
# Writes resources/help/<en|de>/images/{window,ruler,config,about}.png. Needs
# Xvfb, xdotool and ImageMagick (scripts/setup.sh installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
editor=$(realpath "${1:-$root/build/shell/mirelta}")
fixture=$root/tests/fixtures/mpeg1-l3-44100-stereo-128k-busy.mp3

if [[ "${MIRELTA_SHOTS_INNER:-}" != 1 ]]; then
    export MIRELTA_SHOTS_INNER=1
    exec "$root/scripts/on-virtual-display.sh" 1280x800x24 "$0" "$editor"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM

wait_window() {  # NAME-REGEX: the id of the first window so named
    local id=""
    for _ in $(seq 1 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
        [[ -n "$id" ]] && { echo "$id"; return; }
        sleep 0.1
    done
    echo "help-screenshots: no window named '$1'" >&2
    exit 1
}

shoot() {  # WINDOW-ID FILE
    import -window "$1" "$work/shot.png"
    convert "$work/shot.png" -strip -define png:compression-level=9 "$2"
}

for lang in en de; do
    case $lang in
        en) locale=en_US.UTF-8; config=Configuration; about=Info; file_key=f; help_key=h; about_key=a ;;
        de) locale=de_DE.UTF-8; config=Konfiguration; about=Info; file_key=d; help_key=h; about_key=n ;;
    esac
    out=$root/resources/help/$lang/images
    mkdir -p "$out"
    export XDG_CONFIG_HOME=$work/config-$lang XDG_RUNTIME_DIR=$work/run-$lang
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    LANG=$locale LC_ALL=$locale LANGUAGE=${lang} "$editor" "$fixture" >"$work/$lang.log" 2>&1 &
    pid=$!
    main=$(wait_window "^Mirelta - ")
    xdotool windowsize --sync "$main" 960 600
    xdotool windowmove --sync "$main" 0 0
    xdotool windowfocus --sync "$main"
    sleep 1
    # Four pixels a frame, and a selection dragged over the bars.
    xdotool key --clearmodifiers ctrl+Right ctrl+Right
    sleep 0.5
    geometry=$(xdotool getwindowgeometry --shell "$main")
    eval "$geometry"
    xdotool mousemove --sync $((X + 200)) $((Y + 400)) mousedown 1 \
        mousemove --sync $((X + 260)) $((Y + 400)) mousemove --sync $((X + 320)) $((Y + 400)) mouseup 1
    xdotool mousemove --sync $((X + 700)) $((Y + 590))
    sleep 0.5
    shoot "$main" "$out/window.png"
    # The ruler with the marker strip above it and the bars below: it ends
    # where the wave area starts, found by going up the column 400 pixels in
    # from the bottom of the bars through bars (RGB 0,128,128) and their
    # background (RGB 157,165,172).
    convert "$out/window.png" ppm:"$work/window.ppm"
    top=$(python3 - "$work/window.ppm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]
column = [tuple(pixels[3 * (y * width + 400):3 * (y * width + 400) + 3]) for y in range(height)]
y = height - 45  # above the status bar and the scroll bar
while column[y - 1] in ((0, 128, 128), (157, 165, 172)):
    y -= 1
print(y)
PY
)
    convert "$out/window.png" -crop "640x140+0+$((top - 60))" +repage -strip \
        -define png:compression-level=9 "$out/ruler.png"

    # File > Configuration...: the tenth command of the File menu.
    xdotool key --clearmodifiers "alt+$file_key"
    sleep 0.5
    xdotool key --clearmodifiers Down Down Down Down Down Down Down Down Down Return
    dialog=$(wait_window "^$config\$")
    sleep 0.5
    shoot "$dialog" "$out/config.png"
    xdotool windowfocus --sync "$dialog"
    xdotool key --clearmodifiers Escape
    sleep 0.5

    xdotool windowfocus --sync "$main"
    xdotool key --clearmodifiers "alt+$help_key"
    sleep 0.5
    xdotool key --clearmodifiers "$about_key"
    box=$(wait_window "^$about\$")
    sleep 0.5
    shoot "$box" "$out/about.png"
    xdotool windowfocus --sync "$box"
    xdotool key --clearmodifiers Escape
    sleep 0.3
    kill "$pid"
    wait "$pid" || true
    echo "help-screenshots: $lang: $(ls "$out" | tr '\n' ' ')"
done
