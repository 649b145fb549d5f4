#!/usr/bin/env bash
# Runs a Windows test program under Wine, in a Wine prefix of the project's own (never the
# user's ~/.wine): $KELVANE_WINEPREFIX, by default under the Windows build's cache folder.
# scripts/test windows sets it up; LC_ALL and LOCPATH pass through, which is how a run in
# code page 936 is chosen.
set -uo pipefail
export WINEPREFIX=${KELVANE_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvane-windows/wine}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"
exec wine "$@"
