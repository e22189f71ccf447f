#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and gives back its exit
# status.
#
#   on-virtual-display.sh SCREEN COMMAND [ARG...]      SCREEN: "1280x800x24"
#
# The X server picks the display number itself (-displayfd): it takes the
# first number whose socket no other server holds and reports it once it
# accepts connections. Choosing a number first and starting the server on it after
# (xvfb-run -a) races with other tests that start a display at the same
# moment, and the loser's command can find no server on its display.
#
# -noreset: by default the server starts over each time its last client
# leaves (here the check below), and a client connecting while it does so
# can be dropped. The tests that use a display also take the ctest lock
# "virtual_display", so that no two servers start or end at once.
set -uo pipefail
screen=$1
shift

state=$(mktemp -d "${TMPDIR:-/tmp}/mirelta-display.XXXXXX")
server=""
trap '[[ -n "$server" ]] && { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }; rm -rf "$state"' EXIT

# Starts a server; its display number in `number`, empty on failure.
start_server() {
    : >"$state/number"
    Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$state/number" 2>"$state/server.log" &
    server=$!
    number=""
    # The number arrives as one line; up to 20 s on a busy machine.
    for _ in $(seq 1 200); do
        if read -r number <"$state/number" && [[ -n "$number" ]]; then
            return
        fi
        number=""
        kill -0 "$server" 2>/dev/null || return
        sleep 0.1
    done
}

# A server that ends as another starts can take the new one's socket with
# it when both had the same number: a display that does not answer a
# moment after it was named is replaced by a new one.
for attempt in 1 2 3; do
    start_server
    if [[ -z "$number" ]]; then
        echo "on-virtual-display: Xvfb did not start: $(cat "$state/server.log")" >&2
        exit 1
    fi
    sleep 0.3
    if ! command -v xdpyinfo >/dev/null || xdpyinfo -display ":$number" >/dev/null 2>&1; then
        break
    fi
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
    (( attempt < 3 )) || { echo "on-virtual-display: display :$number does not answer" >&2; exit 1; }
done

DISPLAY=":$number" "$@"
status=$?
if (( status != 0 )) && ! kill -0 "$server" 2>/dev/null; then
    echo "on-virtual-display: the X server of :$number ended: $(cat "$state/server.log")" >&2
fi
exit "$status"
