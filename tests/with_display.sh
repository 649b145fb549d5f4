#!/usr/bin/env bash
# Runs a test program on a private X server of its own: the tests move the pointer and read the
# screen, so two tests running side by side must never share a display. Xvfb chooses a free
# display number itself (-displayfd), so parallel starts never race for one. Without Xvfb the
# program runs on $DISPLAY, or with none, and its display tests skip.
set -uo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
    exec "$@"
fi

fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$fifo_dir/display" 2>"$fifo_dir/xvfb.log" &
xvfb_pid=$!
if ! read -r -t 30 number <"$fifo_dir/display"; then
    echo "with_display.sh: Xvfb did not start" >&2
    cat "$fifo_dir/xvfb.log" >&2
    kill "$xvfb_pid" 2>/dev/null
    exit 1
fi

DISPLAY=":$number" "$@"
status=$?
# A TERM that lands just before Xvfb goes back to sleep can be missed (seen on a loaded
# machine: the server slept on and the test never ended), so it is sent again until the
# server is gone, and after five seconds the server is killed.
for _ in {1..50}; do
    kill "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
kill -KILL "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit "$status"
