#!/usr/bin/env bash
# Unpacks a Kelvane .deb into a scratch root (dpkg -x: no root needed, the machine's own files
# untouched) and checks it as a user meets it: the files a desktop program ships, each file
# the build installs, dependencies that this machine can meet, kelvane-cli's version and a
# count run from the unpacked files, and the desktop program's window under Xvfb.
#   tests/package/installed_package_test.sh DEB [INSTALL_MANIFEST]
# INSTALL_MANIFEST is the install_manifest.txt of the build the package was made from.
set -uo pipefail

if [[ $# -lt 1 || ! -f "$1" ]]; then
    echo "usage: tests/package/installed_package_test.sh DEB [INSTALL_MANIFEST]" >&2
    exit 2
fi
deb="$(realpath "$1")"
manifest="${2:-}"
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"

passed=0
failed=0
check() {  # check NAME COMMAND...: one line per check, the run goes on after a failure
    local name="$1"
    shift
    if "$@" >"$scratch/out" 2>&1; then
        echo "ok      $name"
        passed=$((passed + 1))
    else
        echo "FAILED  $name"
        sed 's/^/        /' "$scratch/out"
        failed=$((failed + 1))
    fi
}

dpkg-deb -x "$deb" "$root" || exit 1
version="$(dpkg-deb --field "$deb" Version)"
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; /\/$/d' | sort >"$scratch/files"

in_package() {
    local path
    for path in "$@"; do
        grep -qxF "$path" "$scratch/files" || { echo "missing: $path"; return 1; }
    done
}

check "name carries the CMake version" \
    test "$(basename "$deb")" = "kelvane_${version}_$(dpkg-deb --field "$deb" Architecture).deb"
check "programs, desktop entry and documents" in_package \
    /usr/bin/kelvane /usr/bin/kelvane-cli /usr/share/applications/kelvane.desktop \
    /usr/share/doc/kelvane/copyright /usr/share/doc/kelvane/changelog.gz \
    /usr/share/doc/kelvane/README.md.gz

icons=()
for picture in "$source_dir"/res/pictures/icon_128_*.png; do
    size="${picture##*_}"
    size="${size%.png}"
    icons+=("/usr/share/icons/hicolor/${size}x${size}/apps/kelvane.png")
done
check "an icon at every generated size (${#icons[@]})" in_package "${icons[@]}"

if [[ -n "$manifest" ]]; then
    # Man pages are compressed on the way into the package.
    installed_files() {
        local path
        while IFS= read -r path; do
            [[ "$path" == /usr/share/man/* && "$path" != *.gz ]] && path="$path.gz"
            echo "$path"
        done <"$manifest"
    }
    check "every file the build installs" in_package $(installed_files)
fi

man_pages_read() {
    local page
    for page in "$@"; do
        zcat "$page" | grep -q '^\.TH' || { echo "no .TH in $page"; return 1; }
        LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >/dev/null || return 1
    done
}
mapfile -t pages < <(find "$root/usr/share/man" -type f -name '*.gz' 2>/dev/null)
if [[ ${#pages[@]} -gt 0 ]]; then
    check "man pages read (${#pages[@]})" man_pages_read "${pages[@]}"
fi
mapfile -t bash_completions < <(find "$root/usr/share/bash-completion" -type f 2>/dev/null)
for completion in "${bash_completions[@]}"; do
    check "bash completion parses: ${completion#"$root"}" bash -n "$completion"
done
# Words typed so far, and a word the installed completion must offer for the last of them.
completes() {
    bash -c '
        source "$1"
        binding="$(complete -p kelvane-cli)" || exit 1
        function="$(sed -n "s/.*-F \([^ ]*\) .*/\1/p" <<<"$binding")"
        shift
        while [[ $# -ge 2 ]]; do
            read -r -a COMP_WORDS <<<"$1"
            [[ "$1" == *" " ]] && COMP_WORDS+=("")
            COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
            COMPREPLY=()
            "$function"
            printf "%s -> %s\n" "$1" "${COMPREPLY[*]}"
            [[ " ${COMPREPLY[*]} " == *" $2 "* ]] || exit 1
            shift 2
        done' _ "$@"
}
if [[ -f "$root/usr/share/bash-completion/completions/kelvane-cli" ]]; then
    check "bash completion offers options and their values" completes \
        "$root/usr/share/bash-completion/completions/kelvane-cli" \
        "kelvane-cli --la" --lang \
        "kelvane-cli --format j" json \
        "kelvane-cli --lang c,ja" c,java
fi
mapfile -t zsh_completions < <(find "$root/usr/share/zsh" -type f 2>/dev/null)
for completion in "${zsh_completions[@]}"; do
    check "zsh completion is one: ${completion#"$root"}" grep -q '^#compdef' "$completion"
done
catalogs_are_mo() {
    local catalog magic
    for catalog in "$@"; do
        magic="$(od -An -tx4 -N4 "$catalog" | tr -d ' ')"
        [[ "$magic" == 950412de || "$magic" == de120495 ]] || { echo "not a catalog: $catalog"; return 1; }
    done
}
mapfile -t catalogs < <(find "$root/usr/share/locale" -type f -name '*.mo' 2>/dev/null)
if [[ ${#catalogs[@]} -gt 0 ]]; then
    check "text catalogs (${#catalogs[@]})" catalogs_are_mo "${catalogs[@]}"
fi

libraries_resolve() {
    ! ldd "$root/usr/bin/kelvane" "$root/usr/bin/kelvane-cli" | grep 'not found'
}
check "every shared library the programs need is found" libraries_resolve
check "the computed dependencies name wxWidgets and the C library" \
    bash -c 'deps="$(dpkg-deb --field "$1" Depends)"; echo "$deps";
             grep -q "libwxgtk3.2" <<<"$deps" && grep -q "libc6 (>=" <<<"$deps"' _ "$deb"
check "the desktop's opener, for a double click and the About links, is recommended" \
    bash -c '[[ "$(dpkg-deb --field "$1" Recommends)" == *xdg-utils* ]]' _ "$deb"
check "kelvane --version needs no display" \
    bash -c 'out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$1" --version)"; echo "$out";
             [[ "$out" == "kelvane $2" ]]' _ "$root/usr/bin/kelvane" "$version"
check "apt can meet the dependencies on this machine" \
    apt-get -o Debug::NoLocking=1 -s install "$deb"

check "kelvane-cli --version" \
    bash -c 'out="$("$1" --version)"; echo "$out"; [[ "$out" == "kelvane-cli $2" ]]' \
    _ "$root/usr/bin/kelvane-cli" "$version"

mkdir -p "$scratch/tree/sub"
printf 'int x;\r\n// c\n\n/* a\n b */\n' >"$scratch/tree/a.c"
printf "' note\nx = 1\n" >"$scratch/tree/sub/b.bas"
printf 'int y;' >"$scratch/tree/sub/c.h"
count_run() {
    local out
    out="$(cd "$scratch" && "$root/usr/bin/kelvane-cli" --lang c --format csv tree)" || return 1
    echo "$out"
    [[ "$out" == "path,name,code,comment,blank,total
tree/a.c,a.c,1,3,2,6
tree/sub/c.h,c.h,1,0,0,1" ]]
}
check "kelvane-cli counts a tree" count_run

# The programs find their catalogs from their own folder, so the unpacked copy speaks English.
if [[ -f "$root/usr/share/locale/en/LC_MESSAGES/kelvane.mo" ]]; then
    check "kelvane-cli finds its English catalog" \
        bash -c 'heading="$(cd "$2" && env -i LC_ALL=C.UTF-8 LANGUAGE=en "$1" tree | head -n 1)";
                 echo "$heading"; [[ "$heading" == File* ]]' _ "$root/usr/bin/kelvane-cli" "$scratch"
fi

# The window appears, and the program is still running after it did.
window_shows() {
    "$root/usr/bin/kelvane" >"$scratch/gui.log" 2>&1 &
    local pid=$! try
    for try in $(seq 1 100); do
        if xwininfo -root -tree 2>/dev/null | grep -q '"Kelvane'; then
            sleep 0.5
            if kill -0 "$pid" 2>/dev/null; then
                kill "$pid"
                wait "$pid" 2>/dev/null
                return 0
            fi
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    echo "no Kelvane window; the program's output:"
    cat "$scratch/gui.log"
    return 1
}
export -f window_shows
export root scratch
check "kelvane opens its window under Xvfb" \
    "$source_dir/tests/with_display.sh" bash -c window_shows

echo "package test: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
