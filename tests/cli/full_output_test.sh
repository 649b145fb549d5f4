#!/bin/sh
# Help, version and a report written to a full disk (/dev/full) all fail alike: status 1 and
# the same message on standard error.
# Usage: full_output_test.sh KELVANE_CLI
set -u
cli=$1
[ -w /dev/full ] || { echo "no /dev/full: skipped"; exit 0; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'x;\n' >"$scratch/a.c"
LC_ALL=C.UTF-8 LANGUAGE=en
export LC_ALL LANGUAGE

"$cli" "$scratch" >/dev/full 2>"$scratch/report.err"
status=$?
if [ "$status" -ne 1 ] || [ ! -s "$scratch/report.err" ]; then
    echo "a report to /dev/full: status $status, message: $(cat "$scratch/report.err")"
    exit 1
fi
failed=0
for option in --help --version; do
    "$cli" "$option" >/dev/full 2>"$scratch/option.err"
    status=$?
    if [ "$status" -ne 1 ]; then
        echo "$option to /dev/full: status $status, not 1"
        failed=1
    fi
    if ! cmp -s "$scratch/option.err" "$scratch/report.err"; then
        echo "$option to /dev/full says: $(cat "$scratch/option.err")"
        echo "a report says: $(cat "$scratch/report.err")"
        failed=1
    fi
done
exit $failed
