#!/usr/bin/env bash
# Checks the resources of kelvane-cli.exe, read with icoutils' wrestool: the version
# resource, the icon Explorer shows and a long-path-aware manifest.
# Usage: cli_resource_test.sh kelvane-cli.exe MAJOR MINOR PATCH TWEAK
set -uo pipefail
exe=$1
major=$2 minor=$3 patch=$4 tweak=$5
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
le16() {  # MS word then LS word of a 32-bit value, little-endian bytes
    printf '%02x %02x %02x %02x' $(($2 & 255)) $(($2 >> 8)) $(($1 & 255)) $(($1 >> 8))
}
version=$(wrestool -x --raw -t 16 -n 1 "$exe" | od -An -v -tx1 | tr -s ' \n' ' ')
fixed="$(le16 "$major" "$minor") $(le16 "$patch" "$tweak")"
[[ "$version" == *"$fixed $fixed"* ]] || fail "fixed part is not $major.$minor.$patch.$tweak twice"
strings=$(wrestool -x --raw -t 16 -n 1 "$exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null | tr '\0' '\n')
for field in "FileDescription:Kelvane command-line counter" "OriginalFilename:kelvane-cli.exe" \
    "ProductName:Kelvane" "FileVersion:$major, $minor, $patch, $tweak"; do
    grep -A3 -F "${field%%:*}" <<<"$strings" | grep -q -x -F "${field#*:}" ||
        fail "\"${field%%:*}\" is not \"${field#*:}\""
done
first_icon=$(wrestool -l "$exe" | grep -- "type=group_icon" | head -n1)
[[ "$first_icon" == *"--name='KELVANE'"* ]] || fail "Explorer would show ${first_icon:-no icon}"
manifest=$(wrestool -x --raw -t 24 -n 1 "$exe")
grep -q '<ws2:longPathAware>true</ws2:longPathAware>' <<<"$manifest" ||
    fail "manifest is not long-path aware"
grep -q 'asInvoker' <<<"$manifest" || fail "manifest asks for more than the user's rights"
if [[ $failures -gt 0 ]]; then
    exit 1
fi
echo "resources of $exe: version, icon, long-path-aware manifest as expected"
