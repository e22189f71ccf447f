#!/usr/bin/env bash
# Runs a command on a virtual X display of its own and gives back its exit
# status.
#
#   on-virtual-display.sh SCREEN COMMAND [ARG...]      SCREEN: "1280x800x24"
#
# The X server picks the display number itself (-displayfd): it takes the
# first number whose lock it can get and reports it once it accepts
# connections. Choosing a number first and starting the server on it after
# (xvfb-run -a) races with other tests that start a display at the same
# moment, and the loser's command can find no server on its display.
set -uo pipefail
screen=$1
shift

state=$(mktemp -d "${TMPDIR:-/tmp}/mirelta-display.XXXXXX")
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$state/number" 2>"$state/server.log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$state"' EXIT

# The number arrives as one line; up to 20 s on a busy machine.
number=""
for _ in $(seq 1 200); do
    if read -r number <"$state/number" && [[ -n "$number" ]]; then
        break
    fi
    number=""
    if ! kill -0 "$server" 2>/dev/null; then
        echo "on-virtual-display: Xvfb did not start: $(cat "$state/server.log")" >&2
        exit 1
    fi
    sleep 0.1
done
if [[ -z "$number" ]]; then
    echo "on-virtual-display: Xvfb named no display within 20 s" >&2
    exit 1
fi

DISPLAY=":$number" "$@"
