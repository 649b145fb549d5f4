#!/usr/bin/env bash
# Runs the DPI test of the main window at 96, 120 and 144 DPI, each in a Wine prefix of its own
# beside the test's usual one, with LogPixels set there as the Display settings would set it.
#   dpi_test.sh TEST_EXE PREFIX_ROOT [SHOT_PNG]   (SHOT_PNG: the counted window at 144 DPI)
set -uo pipefail
exe=$1
root=$2
shot=${3:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
fail=0
for dpi in 96 120 144; do
    prefix=$root/dpi-$dpi
    export KELVANE_WINEPREFIX=$prefix
    if [[ ! -e $prefix/system.reg ]]; then
        mkdir -p "$prefix"
        "$here/tests/with_wine.sh" cmd /c exit >/dev/null 2>&1
    fi
    hex=$(printf '%d' "$dpi")
    for key in 'HKCU\Control Panel\Desktop' \
               'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        "$here/tests/with_wine.sh" reg add "$key" /v LogPixels /t REG_DWORD /d "$hex" /f \
            >/dev/null 2>&1
    done
    WINEPREFIX=$prefix wineserver -w
    shot_env=()
    if [[ $dpi == 144 && -n $shot ]]; then
        shot_env=(KELVANE_DPI_SHOT="$(winepath -w "$shot" 2>/dev/null || echo "$shot")")
    fi
    echo "== $dpi DPI"
    if ! env KELVANE_EXPECTED_DPI="$dpi" "${shot_env[@]}" \
        "$here/tests/with_display.sh" "$here/tests/with_wine.sh" "$exe"; then
        fail=1
    fi
    WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
done
exit $fail
