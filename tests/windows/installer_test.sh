#!/usr/bin/env bash
# Installs the Windows installer silently under Wine, as a user without administrator rights
# would, checks what it put where, runs the installed counter, and uninstalls.
# Usage: installer_test.sh SETUP.exe VERSION. Skips (77) when the installer was not built.
set -uo pipefail
setup=$1
version=$2
if [[ ! -e "$setup" ]]; then
    echo "no installer at $setup (scripts/build-windows makes it)"
    exit 77
fi
here=$(dirname "$0")
wine_run() { "$here/../with_wine.sh" "$@"; }
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
unix_path() { WINEPREFIX=${KELVANE_WINEPREFIX:-$HOME/.cache/kelvane-windows/wine} winepath -u "$1" 2>/dev/null; }

wine_run "$setup" /S || fail "the installer failed"
local_app_data=$(wine_run cmd /c 'echo %LOCALAPPDATA%' | tr -d '\r')
app_data=$(wine_run cmd /c 'echo %APPDATA%' | tr -d '\r')
install_dir="$local_app_data\\Programs\\Kelvane"
unix_dir=$(unix_path "$install_dir")
for file in bin/kelvane.exe bin/kelvane-cli.exe Uninstall.exe LICENSE.txt THIRD-PARTY-LICENSES.txt; do
    [[ -f "$unix_dir/$file" ]] || fail "$install_dir has no $file"
done
menu=$(unix_path "$app_data\\Microsoft\\Windows\\Start Menu\\Programs\\Kelvane")
[[ -f "$menu/Kelvane.lnk" ]] || fail "no Start menu entry in $menu"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvane'
wine_run reg query "$key" /v UninstallString 2>/dev/null | grep -q Uninstall.exe ||
    fail "no uninstaller entry under $key"
if wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvane' \
    >/dev/null 2>&1; then
    fail "the install wrote to HKLM, which needs administrator rights"
fi
shown=$(wine_run "$install_dir\\bin\\kelvane-cli.exe" --version | tr -d '\r')
[[ "$shown" == *"$version"* ]] || fail "installed counter says \"$shown\", not $version"

# _?= keeps the uninstaller in place, so that the call returns when it is done.
wine_run "$unix_dir/Uninstall.exe" /S "_?=$install_dir" || fail "the uninstaller failed"
[[ ! -e "$unix_dir/bin" ]] || fail "uninstall left $install_dir\\bin"
[[ ! -e "$unix_dir/LICENSE.txt" ]] || fail "uninstall left the licence"
[[ ! -e "$menu/Kelvane.lnk" ]] || fail "uninstall left the Start menu entry"
if wine_run reg query "$key" >/dev/null 2>&1; then
    fail "uninstall left $key"
fi
rm -rf "$unix_dir"

if [[ $failures -gt 0 ]]; then
    echo "$failures failed"
    exit 1
fi
echo "installer: per-user install, Start menu entry, uninstaller: as expected"
