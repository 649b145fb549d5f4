#!/usr/bin/env bash
# Builds the packages twice with scripts/package from the same sources and compares the .deb
# files byte for byte. The second build runs under another umask, time zone and locale, and
# later, so that whatever of these leaks into a package shows. For a package that differs it
# lists what differs (control fields, the file list with modes and times, each file's bytes),
# without diffoscope.
#   tests/package/reproducible_test.sh
# Leaves the second build in build-package/, as scripts/package does.
set -uo pipefail
cd "$(dirname "$0")/../.."
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

build() {  # build FOLDER: scripts/package, its .deb files kept in FOLDER
    scripts/package >"$scratch/$1.log" 2>&1 || {
        cat "$scratch/$1.log"
        echo "reproducible_test: scripts/package failed" >&2
        exit 1
    }
    mkdir -p "$scratch/$1"
    cp build-package/*.deb "$scratch/$1/"
}
build first
locale=C.UTF-8
locale -a 2>/dev/null | grep -qx 'zh_CN.utf8' && locale=zh_CN.UTF-8
(umask 0002 && TZ=Asia/Shanghai LC_ALL="$locale" build second) || exit 1

# Where two packages differ: what dpkg-deb shows of each, then the files whose bytes differ.
differences() {
    local one="$1" two="$2" part
    for part in info contents; do
        diff <(dpkg-deb --"$part" "$one") <(dpkg-deb --"$part" "$two") | sed "s/^/  $part: /"
    done
    mkdir -p "$scratch/x1" "$scratch/x2"
    rm -rf "$scratch"/x1/* "$scratch"/x2/*
    dpkg-deb -R "$one" "$scratch/x1" && dpkg-deb -R "$two" "$scratch/x2"
    diff -rq "$scratch/x1" "$scratch/x2" | sed "s|$scratch/x[12]/||g; s/^/  bytes: /"
}

passed=0
failed=0
for deb in "$scratch"/first/*.deb; do
    name="$(basename "$deb")"
    if [[ ! -f "$scratch/second/$name" ]]; then
        echo "FAILED  $name: the second build made no such package"
        failed=$((failed + 1))
    elif cmp -s "$deb" "$scratch/second/$name"; then
        echo "ok      $name: the same bytes ($(stat -c %s "$deb"))"
        passed=$((passed + 1))
    else
        echo "FAILED  $name differs:"
        differences "$deb" "$scratch/second/$name"
        failed=$((failed + 1))
    fi
done
if [[ $((passed + failed)) -eq 0 ]]; then
    echo "reproducible_test: scripts/package made no package" >&2
    exit 1
fi
echo "reproducible test: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
