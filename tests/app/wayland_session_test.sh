#!/usr/bin/env bash
# The program in a Wayland session, on a headless weston of its own: with XWayland offered it
# must choose X11 (where the dial drawn during a run is shown), start, and count there with the
# dial ticking. Skips (77) without weston and Xwayland. (Wayland alone is not tried: headless
# weston has no seat, and GTK gives up without a keyboard.)
#   wayland_session_test.sh SESSION_PROBE
set -uo pipefail
probe=$1
if ! command -v weston >/dev/null 2>&1 || ! command -v Xwayland >/dev/null 2>&1; then
    echo "skipped: weston or Xwayland is not installed"
    exit 77
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
cleanup() {
    [[ -n "$weston_pid" ]] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

mkdir -p "$runtime/src"
# 250 lines: 251 line requests, two ticks of the dial.
for _ in $(seq 250); do echo "int x;"; done >"$runtime/src/a.c"

socket="kelvane-test-$$"
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --xwayland --socket="$socket" \
    --idle-time=0 --log="$runtime/weston.log" &
weston_pid=$!
display=
for _ in $(seq 200); do
    display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log" \
        2>/dev/null | head -n 1)
    [[ -n "$display" ]] && break
    sleep 0.1
done
if [[ -z "$display" ]]; then
    echo "weston did not start with XWayland:" >&2
    cat "$runtime/weston.log" >&2
    exit 1
fi

status=0
expect() {  # name, probe output, wanted line...
    local name=$1 output=$2 ok=0
    shift 2
    for line in "$@"; do
        if ! grep -qx "$line" <<<"$output"; then
            echo "FAIL $name: no line '$line' in:" >&2
            echo "$output" >&2
            status=1
            ok=1
        fi
    done
    return $ok
}

both=$(env -u GDK_BACKEND XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
    DISPLAY="$display" timeout 120 "$probe" "$runtime/src" 2>"$runtime/both.err")
expect "Wayland with XWayland" "$both" "backend: x11" "files: 1" "ticks: 2" "shown: yes" ||
    cat "$runtime/both.err" >&2

[[ $status -eq 0 ]] && echo "ok: x11 chosen under Wayland with XWayland, the window shown, the folder counted"
exit $status
