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
# The prefix's server is this test's own: gone when the test is.
trap 'WINEPREFIX=${KELVANE_WINEPREFIX:-$HOME/.cache/kelvane-windows/wine} wineserver -k >/dev/null 2>&1 || true' EXIT
wine_run() { "$here/../with_wine.sh" "$@"; }
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
unix_path() { WINEPREFIX=${KELVANE_WINEPREFIX:-$HOME/.cache/kelvane-windows/wine} winepath -u "$1" 2>/dev/null; }
windows_path() { WINEPREFIX=${KELVANE_WINEPREFIX:-$HOME/.cache/kelvane-windows/wine} winepath -w "$1" 2>/dev/null; }

# A registry key as reg export writes it (UTF-16, so that the Chinese label comes through
# whatever the console's code page), in UTF-8 without CRs; empty when the key is missing.
reg_export() {
    local file
    file=$(mktemp --suffix=.reg)
    rm -f "$file"
    if wine_run reg export "$1" "$(windows_path "$file")" /y >/dev/null 2>&1; then
        iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
    fi
    rm -f "$file"
}
# A .reg file's quoting of a string value.
reg_quote() { printf '"%s"' "$(printf '%s' "$1" | sed 's/\\/\\\\/g; s/"/\\"/g')"; }

# Another program's entry beside Kelvane's in folders' context menu: the uninstall leaves it.
shell_key='HKCU\Software\Classes\Directory\shell'
other_entry="$shell_key\\KelvaneTestNeighbour"
wine_run reg add "$other_entry\\command" /ve /d 'notepad.exe "%V"' /f >/dev/null 2>&1

# A user PATH longer than NSIS's 1024-character strings, which the install must keep whole.
env_key='HKCU\Environment'
saved_path=$(wine_run reg query "$env_key" /v Path 2>/dev/null | tr -d '\r' |
    sed -n 's/^ *Path *REG_[A-Z_]* *//p')
long_path=$(printf 'C:\\Tools\\folder%d;' $(seq 1 200))%SystemRoot%
wine_run reg add "$env_key" /v Path /t REG_EXPAND_SZ /d "$long_path" /f >/dev/null 2>&1
user_path() {
    wine_run reg query "$env_key" /v Path 2>/dev/null | tr -d '\r' |
        sed -n 's/^ *Path *REG_[A-Z_]* *//p'
}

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
for unix_only in share/man share/bash-completion share/zsh; do
    [[ ! -e "$unix_dir/$unix_only" ]] || fail "the Windows install has $unix_only"
done
wine_run reg query "$key" /v EstimatedSize 2>/dev/null | grep -q REG_DWORD ||
    fail "no EstimatedSize under $key"
# A silent install takes the PATH box's default: the bin folder ends the user's PATH.
[[ "$(user_path)" == "$long_path;$install_dir\\bin" ]] ||
    fail "PATH after install is not the old one and the bin folder: $(user_path | tail -c 120)"
# Folders' context menu: Kelvane's own entry, its label, the program's icon and a command
# that starts the installed desktop program with the folder.
menu_entry="$shell_key\\Kelvane"
program="$install_dir\\bin\\kelvane.exe"
exported=$(reg_export "$menu_entry")
grep -qxF "@=$(reg_quote '用 Kelvane 统计代码行')" <<<"$exported" ||
    fail "the folder menu entry $menu_entry has not the label 用 Kelvane 统计代码行: $exported"
grep -qxF "\"Icon\"=$(reg_quote "$program,0")" <<<"$exported" ||
    fail "the folder menu entry's icon is not $program: $exported"
grep -qxF "@=$(reg_quote "\"$program\" \"%V\"")" <<<"$exported" ||
    fail "the folder menu entry's command does not start $program with the folder: $exported"

shown=$(wine_run "$install_dir\\bin\\kelvane-cli.exe" --version | tr -d '\r')
[[ "$shown" == *"$version"* ]] || fail "installed counter says \"$shown\", not $version"

# _?= keeps the uninstaller in place, so that the call returns when it is done.
wine_run "$unix_dir/Uninstall.exe" /S "_?=$install_dir" || fail "the uninstaller failed"
[[ ! -e "$unix_dir/bin" ]] || fail "uninstall left $install_dir\\bin"
[[ "$(user_path)" == "$long_path" ]] ||
    fail "PATH after uninstall is not the old one: $(user_path | tail -c 120)"
# The user's own PATH as it was before the test.
if [[ -n "$saved_path" ]]; then
    wine_run reg add "$env_key" /v Path /t REG_EXPAND_SZ /d "$saved_path" /f >/dev/null 2>&1
else
    wine_run reg delete "$env_key" /v Path /f >/dev/null 2>&1
fi
[[ ! -e "$unix_dir/LICENSE.txt" ]] || fail "uninstall left the licence"
[[ ! -e "$menu/Kelvane.lnk" ]] || fail "uninstall left the Start menu entry"
if wine_run reg query "$key" >/dev/null 2>&1; then
    fail "uninstall left $key"
fi
if wine_run reg query "$menu_entry" >/dev/null 2>&1; then
    fail "uninstall left the folder menu entry $menu_entry"
fi
wine_run reg query "$other_entry\\command" >/dev/null 2>&1 ||
    fail "uninstall took another program's folder menu entry $other_entry"
wine_run reg delete "$other_entry" /f >/dev/null 2>&1
rm -rf "$unix_dir"

if [[ $failures -gt 0 ]]; then
    echo "$failures failed"
    exit 1
fi
echo "installer: per-user install, Start menu entry, folder menu, PATH, size, uninstaller: as expected"
