#!/usr/bin/env bash
# Checks the resources of the Windows desktop program, read with icoutils' wrestool:
# the version resource (fixed part and every string field), icon 128 and the icon Explorer
# shows, and the manifest. Usage: resource_test.sh kelvane.exe MAJOR MINOR PATCH TWEAK
set -uo pipefail
exe=$1
major=$2 minor=$3 patch=$4 tweak=$5
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Little-endian hex of a 32-bit value made of two 16-bit halves.
le32() {
    printf '%02x %02x %02x %02x' $(($2 & 255)) $(($2 >> 8)) $(($1 & 255)) $(($1 >> 8))
}

version=$(wrestool -x --raw -t 16 -n 1 "$exe" | od -An -v -tx1 | tr -s ' \n' ' ')
# VS_FIXEDFILEINFO: signature, structure version, then file and product version (MS, LS).
numbers="$(le32 "$major" "$minor") $(le32 "$patch" "$tweak")"
fixed="bd 04 ef fe 00 00 01 00 $numbers $numbers"
[[ "$version" == *"$fixed"* ]] || fail "fixed part is not $major.$minor.$patch.$tweak twice"

strings=$(wrestool -x --raw -t 16 -n 1 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr '\0' '\n')
expect_field() {
    # A field's name is followed by its value, NUL-separated (padding may add empty lines).
    if ! grep -A3 -F "$1" <<<"$strings" | grep -q -x -F "$2"; then
        fail "\"$1\" is not \"$2\""
    fi
}
expect_field Comments "代码行数统计工具"
expect_field FileDescription "Kelvane EXE"
expect_field FileVersion "$major, $minor, $patch, $tweak"
expect_field InternalName Kelvane
expect_field OriginalFilename Kelvane.EXE
expect_field ProductName Kelvane
expect_field ProductVersion "$major.$minor"
grep -q -F 080404b0 <<<"$strings" || fail "string table is not Chinese (PRC), Unicode"

listing=$(wrestool -l "$exe")
grep -q -- "--type=14 --name=128 " <<<"$listing" || fail "no icon 128"
first_icon=$(grep -- "type=group_icon" <<<"$listing" | head -n1)
[[ "$first_icon" == *"--name='KELVANE'"* ]] || fail "Explorer would show $first_icon"
# Every size of the icon's pictures, 16 to 256 pixels.
icon=$(mktemp)
trap 'rm -f "$icon"' EXIT
wrestool -x -t 14 -n KELVANE "$exe" >"$icon"
sizes=$(icotool -l "$icon" 2>/dev/null | grep -o -- '--width=[0-9]*' | sort -u | tr '\n' ' ')
for size in 16 32 48 64 128 256; do
    [[ "$sizes" == *"--width=$size "* ]] || fail "icon has no $size px picture (has: $sizes)"
done

manifest=$(wrestool -x --raw -t 24 -n 1 "$exe")
grep -q 'Microsoft.Windows.Common-Controls' <<<"$manifest" || fail "manifest lacks common controls"
grep -q 'version="6.0.0.0"' <<<"$manifest" || fail "manifest lacks common controls 6"
grep -q 'PerMonitorV2' <<<"$manifest" || fail "manifest is not per-monitor DPI aware"

if [[ $failures -gt 0 ]]; then
    echo "$failures failed"
    exit 1
fi
echo "resources of $exe: version $major.$minor.$patch.$tweak, icon, manifest as expected"
