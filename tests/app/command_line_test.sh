#!/bin/sh
# The desktop program answers --help and --version without a display, and refuses an unknown
# option with the usage and status 2, before GTK would look for a display.
set -u
program=$1
fail=0
check() {  # expected-status command...
    expected=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY "$@" >/dev/null 2>&1
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: $* gave $status, not $expected" >&2
        fail=1
    fi
}
check 0 "$program" --version
check 0 "$program" --help
check 2 "$program" --no-such-option
version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$program" --version 2>&1)
case $version in
    "kelvane "[0-9]*) ;;
    *) echo "FAIL: --version printed '$version'" >&2; fail=1 ;;
esac
if [ -w /dev/full ]; then
    check 1 sh -c "\"$program\" --version >/dev/full"
fi
exit $fail
