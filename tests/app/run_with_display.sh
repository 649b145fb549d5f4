#!/bin/sh
# Runs one test process on an X server of its own: GUI cases never share a display, and
# parallel runs never race for a display number, since the server picks a free one itself.
set -eu

case " $* " in
*" --gtest_list_tests "*) exec "$@" ;;  # listing the cases opens no window
esac

dir=$(mktemp -d)
server=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
    fi
    rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP INT TERM

mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
if ! read -r number <"$dir/display"; then
    cat "$dir/log" >&2
    echo "run_with_display: Xvfb did not start" >&2
    exit 1
fi

status=0
# No accessibility bus under test: looking for one only costs time.
DISPLAY=":$number" NO_AT_BRIDGE=1 "$@" || status=$?
exit "$status"
