# Sourced by the end-to-end tests of the editor. e2e_start NAME SCREEN WORK
# [TOOL...] skips the test (exit 77) where Xvfb, xdotool, ImageMagick or one
# of the extra tools is missing; otherwise it runs the calling script again
# (E2E_COMMAND, the script and its arguments) on a virtual X display of
# SCREEN ("1280x800x24") with an empty WORK folder, and there gives the
# editor its own profile and runtime folders in WORK.

e2e_start() {
    local name=$1 screen=$2 work=$3
    shift 3
    local tool
    for tool in Xvfb xdotool import convert "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$name: $tool is not installed; skipped (scripts/setup.sh installs it)"
            exit 77
        fi
    done
    if [[ "${MIRELTA_E2E_INNER:-}" != 1 ]]; then
        rm -rf "$work"
        mkdir -p "$work"
        export MIRELTA_E2E_INNER=1
        exec "$(dirname "${BASH_SOURCE[0]}")/../../scripts/on-virtual-display.sh" "$screen" "${E2E_COMMAND[@]}"
    fi
    export XDG_CONFIG_HOME="$work/config"
    export XDG_RUNTIME_DIR="$work/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM
}
