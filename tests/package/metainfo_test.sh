#!/usr/bin/env bash
# Checks the desktop program's AppStream metadata: valid under `appstreamcli validate
# --pedantic` with not even a pedantic note (no network: the screenshots' addresses are not
# fetched), and, given the sources, its newest release is the project's version with the date
# CHANGELOG.md gives it. Without appstreamcli it skips (status 77).
#   tests/package/metainfo_test.sh METAINFO [SOURCE_DIR]
set -uo pipefail

if [[ $# -lt 1 || ! -f "$1" ]]; then
    echo "usage: tests/package/metainfo_test.sh METAINFO [SOURCE_DIR]" >&2
    exit 2
fi
metainfo="$1"
status=0

if command -v appstreamcli >/dev/null 2>&1; then
    out="$(appstreamcli validate --pedantic --no-net --no-color --explain "$metainfo" 2>&1)"
    result=$?
    echo "$out"
    # appstreamcli ends with status 0 on pedantic notes and infos: every note is a fault here.
    if [[ $result -ne 0 ]] || grep -qE '^[EWIP]: ' <<<"$out"; then
        echo "metainfo_test: $metainfo is not clean AppStream" >&2
        status=1
    fi
elif [[ $# -lt 2 ]]; then
    echo "metainfo_test: no appstreamcli, skipped"
    exit 77
fi

if [[ $# -ge 2 ]]; then
    source_dir="$2"
    version="$(sed -n 's/^project(Kelvane VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")"
    date="$(sed -n "s/^## ${version//./\\.} (\([0-9-]*\))\$/\1/p" "$source_dir/CHANGELOG.md")"
    newest="$(grep -m 1 -o '<release [^>]*>' "$metainfo")"
    expected="<release version=\"$version\" date=\"$date\"/>"
    if [[ -z "$date" || "$newest" != "$expected" ]]; then
        echo "metainfo_test: the newest release is $newest; want $expected" >&2
        status=1
    fi
    if ! command -v appstreamcli >/dev/null 2>&1; then
        [[ $status -eq 0 ]] && echo "metainfo_test: no appstreamcli, only the release checked"
    fi
fi
exit $status
