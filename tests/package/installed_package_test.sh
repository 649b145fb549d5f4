#!/usr/bin/env bash
# Checks Kelvane's Debian packages as a user meets them: the files each ships, dependencies
# (the counter's none graphical, on a minimal base too), kelvane-cli's version, a count run and
# its English catalog, the completions and manual pages, and the desktop program's window under
# Xvfb and its software-centre metadata.
#   tests/package/installed_package_test.sh [--manifest FILE] DEB...
#   tests/package/installed_package_test.sh --installed [--manifest FILE]
# Given .deb files (kelvane-cli's, kelvane's or both), it unpacks them into a scratch root
# (dpkg -x: no root needed, the machine's own files untouched). With --installed it checks the
# packages installed on this machine, in / (as the autopkgtest does). The checks of a package
# that is not there are left out. FILE is the install_manifest.txt of the build the packages
# were made from (scripts/package leaves it in build-package/); checked when both are there.
set -uo pipefail

usage() {
    echo "usage: tests/package/installed_package_test.sh [--manifest FILE] DEB..." >&2
    echo "       tests/package/installed_package_test.sh --installed [--manifest FILE]" >&2
    exit 2
}
installed=0
manifest=""
debs=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --installed) installed=1 ;;
        --manifest)
            [[ $# -ge 2 && -f "$2" ]] || usage
            manifest="$(realpath "$2")"
            shift
            ;;
        *.deb)
            [[ -f "$1" ]] || usage
            debs+=("$(realpath "$1")")
            ;;
        *) usage ;;
    esac
    shift
done
[[ $installed -eq 1 && ${#debs[@]} -eq 0 || $installed -eq 0 && ${#debs[@]} -gt 0 ]] || usage

source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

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

# The packages under test: name -> .deb file, or "installed". `field PACKAGE FIELD` reads a
# control field of either kind. "$scratch/files.NAME" lists the paths a package ships (no
# directories), "$scratch/files" those of all.
declare -A package_of
if [[ $installed -eq 1 ]]; then
    root=""
    for name in kelvane-cli kelvane; do
        if dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
            package_of[$name]=installed
            dpkg-query -L "$name" | while IFS= read -r path; do
                [[ -d "$path" && ! -L "$path" ]] || echo "$path"
            done >"$scratch/files.$name"
        fi
    done
else
    root="$scratch/root"
    for deb in "${debs[@]}"; do
        name="$(dpkg-deb --field "$deb" Package)"
        package_of[$name]="$deb"
        dpkg-deb -x "$deb" "$root" || exit 1
        dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|; /\/$/d' >"$scratch/files.$name"
    done
fi
if [[ ${#package_of[@]} -eq 0 ]]; then
    echo "package test: neither kelvane-cli nor kelvane is there" >&2
    exit 1
fi
sort "$scratch"/files.* >"$scratch/files"
has() { [[ -n "${package_of[$1]:-}" ]]; }
field() {
    if [[ "${package_of[$1]}" == installed ]]; then
        dpkg-query -W -f="\${$2}" "$1"
    else
        dpkg-deb --field "${package_of[$1]}" "$2"
    fi
}
first="$(has kelvane-cli && echo kelvane-cli || echo kelvane)"
version="$(field "$first" Version)"
arch="$(field "$first" Architecture)"

in_package() {
    local path
    for path in "$@"; do
        grep -qxF "$path" "$scratch/files" || { echo "missing: $path"; return 1; }
    done
}
# Libraries a command-line program must not need: the toolkits and the display's.
graphical='^(libwx|libgtk|libgdk|libx11|libxcb|libxext|libcairo|libpango|libatk|libharfbuzz|libwayland|libegl|libgl|libepoxy|adwaita|gtk-update|hicolor|fontconfig|x11-)'

if [[ $installed -eq 0 ]]; then
    for name in "${!package_of[@]}"; do
        check "$name: the file name carries the CMake version" \
            test "$(basename "${package_of[$name]}")" = "${name}_${version}_${arch}.deb"
    done
fi

if has kelvane-cli; then
    check "kelvane-cli: the counter, its manual, completions, catalogs and documents" in_package \
        /usr/bin/kelvane-cli /usr/share/man/man1/kelvane-cli.1.gz \
        /usr/share/bash-completion/completions/kelvane-cli \
        /usr/share/zsh/vendor-completions/_kelvane-cli \
        /usr/share/locale/en/LC_MESSAGES/kelvane.mo /usr/share/locale/zh/LC_MESSAGES/kelvane.mo \
        /usr/share/doc/kelvane-cli/copyright /usr/share/doc/kelvane-cli/changelog.gz \
        /usr/share/doc/kelvane-cli/README.md.gz /usr/share/doc/kelvane-cli/report.schema.json
    check "kelvane-cli: nothing of the desktop program" \
        bash -c '! grep -E "^/usr/bin/kelvane$|^/usr/share/(applications|icons|metainfo)/" "$1"' \
        _ "$scratch/files.kelvane-cli"
    check "kelvane-cli: depends on the C library and nothing graphical" \
        bash -c 'deps="$(tr -d " " <<<"$1" | tr "," "\n" | sed "s/[(|].*//")"; echo "$1";
                 grep -qx libc6 <<<"$deps" && ! grep -iE "$2" <<<"$deps"' \
        _ "$(field kelvane-cli Depends)" "$graphical"
    check "kelvane-cli: links no graphical library" \
        bash -c '! ldd "$1" | sed "s/^[[:space:]]*//" | grep -iE "$2"' \
        _ "$root/usr/bin/kelvane-cli" "$graphical"
    check "kelvane-cli: suggests git, for --git" \
        bash -c '[[ "$(tr -d " " <<<"$1" | tr "," "\n")" == *git* ]]' \
        _ "$(field kelvane-cli Suggests)"
fi

if has kelvane; then
    icons=()
    for picture in "$source_dir"/res/pictures/icon_128_*.png; do
        size="${picture##*_}"
        size="${size%.png}"
        icons+=("/usr/share/icons/hicolor/${size}x${size}/apps/kelvane.png")
    done
    check "kelvane: the program, its manual, desktop entry, metadata and ${#icons[@]} icons" \
        in_package /usr/bin/kelvane /usr/share/man/man1/kelvane.1.gz \
        /usr/share/applications/kelvane.desktop \
        /usr/share/metainfo/io.github.kelvane.kelvane.metainfo.xml "${icons[@]}"
    check "kelvane: the counter's files stay the counter's" \
        bash -c '! grep -E "^/usr/bin/kelvane-cli$|^/usr/share/(locale|man/man1/kelvane-cli)" "$1"' \
        _ "$scratch/files.kelvane"
    if has kelvane-cli; then
        check "kelvane: its documents are the counter's" test -f "$root/usr/share/doc/kelvane/copyright"
    fi
    check "kelvane: depends on kelvane-cli of its own version and on wxWidgets" \
        bash -c 'echo "$1"; [[ ", $1," == *", kelvane-cli (= $2),"* && "$1" == *libwxgtk3.2* ]]' \
        _ "$(field kelvane Depends)" "$version"
    check "kelvane: recommends the opener of a double click and the About links" \
        bash -c '[[ "$1" == *xdg-utils* ]]' _ "$(field kelvane Recommends)"
    check "kelvane --version needs no display" \
        bash -c 'out="$(env -u DISPLAY -u WAYLAND_DISPLAY "$1" --version)"; echo "$out";
                 [[ "$out" == "kelvane $2" ]]' _ "$root/usr/bin/kelvane" "$version"
    metainfo="$root/usr/share/metainfo/io.github.kelvane.kelvane.metainfo.xml"
    check "kelvane: the metadata launches the desktop entry shipped" \
        bash -c 'id="$(sed -n "s|.*<launchable type=\"desktop-id\">\(.*\)</launchable>.*|\1|p" "$1")";
                 echo "launchable: $id"; [[ -n "$id" && -f "$2/usr/share/applications/$id" ]]' \
        _ "$metainfo" "$root"
    if command -v appstreamcli >/dev/null 2>&1; then
        check "kelvane: the metadata is valid AppStream" \
            "$source_dir/tests/package/metainfo_test.sh" "$metainfo"
    fi
    if command -v desktop-file-validate >/dev/null 2>&1; then
        check "kelvane: the desktop entry is valid" \
            desktop-file-validate "$root/usr/share/applications/kelvane.desktop"
    fi
fi

if [[ -n "$manifest" ]] && has kelvane-cli && has kelvane; then
    # Man pages are compressed on the way into the package.
    mapfile -t built < <(sed 's|^\(/usr/share/man/.*[^z]\)$|\1.gz|' "$manifest")
    check "every file the build installs is in a package (${#built[@]})" in_package "${built[@]}"
fi

man_pages_read() {
    local page
    for page in "$@"; do
        zcat "$page" | grep -q '^\.TH' || { echo "no .TH in $page"; return 1; }
        LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" >/dev/null || return 1
    done
}
mapfile -t pages < <(grep '^/usr/share/man/.*\.gz$' "$scratch/files" | sed "s|^|$root|")
if [[ ${#pages[@]} -gt 0 ]]; then
    check "man pages read (${#pages[@]})" man_pages_read "${pages[@]}"
fi

programs=()
has kelvane-cli && programs+=("$root/usr/bin/kelvane-cli")
has kelvane && programs+=("$root/usr/bin/kelvane")
check "every shared library the programs need is found" \
    bash -c '! ldd "$@" | grep "not found"' _ "${programs[@]}"
if [[ $installed -eq 0 ]]; then
    check "apt can meet the dependencies on this machine" \
        apt-get -o Debug::NoLocking=1 -s install "${debs[@]}"
fi

# What installing the counter alone adds to a minimal base (the packages of priority required
# and the essential ones, as this machine's lists give them), simulated by apt from an empty
# package state: the same for both, but for what the counter needs.
pulled_on_minimal_base() {
    local required
    required="$(awk 'BEGIN { RS = ""; FS = "\n" }
                     /\nPriority: required/ || /\nEssential: yes/ { sub(/^Package: /, "", $1); print $1 }' \
                    /var/lib/dpkg/status)"
    : >"$scratch/empty-status"
    simulate() {
        # shellcheck disable=SC2086
        apt-get -s -o Dir::State::status="$scratch/empty-status" -o Debug::NoLocking=1 \
            install $required "$@" | sed -n 's/^Inst \([^ ]*\) .*/\1/p' | sort
    }
    simulate >"$scratch/base" || return 1
    simulate "$1" >"$scratch/with" || return 1
    [[ -s "$scratch/base" ]] || { echo "apt has no package lists"; return 1; }
    comm -13 "$scratch/base" "$scratch/with" | tee "$scratch/pulled"
    grep -qx kelvane-cli "$scratch/pulled" && ! grep -iE "$graphical" "$scratch/pulled"
}
if [[ $installed -eq 0 ]] && has kelvane-cli; then
    check "kelvane-cli on a minimal base pulls in nothing graphical" \
        pulled_on_minimal_base "${package_of[kelvane-cli]}"
    [[ -s "$scratch/pulled" ]] && echo "        (it pulls in: $(tr '\n' ' ' <"$scratch/pulled"))"
fi

if has kelvane-cli; then
    mapfile -t bash_completions < <(grep '^/usr/share/bash-completion/' "$scratch/files")
    for completion in "${bash_completions[@]}"; do
        check "bash completion parses: $completion" bash -n "$root$completion"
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
    check "bash completion offers options and their values" completes \
        "$root/usr/share/bash-completion/completions/kelvane-cli" \
        "kelvane-cli --la" --lang \
        "kelvane-cli --format j" json \
        "kelvane-cli --lang c,ja" c,java
    mapfile -t zsh_completions < <(grep '^/usr/share/zsh/' "$scratch/files")
    for completion in "${zsh_completions[@]}"; do
        check "zsh completion is one: $completion" grep -q '^#compdef' "$root$completion"
    done
    catalogs_are_mo() {
        local catalog magic
        for catalog in "$@"; do
            magic="$(od -An -tx4 -N4 "$catalog" | tr -d ' ')"
            [[ "$magic" == 950412de || "$magic" == de120495 ]] || { echo "not a catalog: $catalog"; return 1; }
        done
    }
    mapfile -t catalogs < <(grep '^/usr/share/locale/.*\.mo$' "$scratch/files" | sed "s|^|$root|")
    check "text catalogs (${#catalogs[@]})" catalogs_are_mo "${catalogs[@]}"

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

    # The programs find their catalogs from their own folder, so an unpacked copy speaks
    # English as the installed one does.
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
if has kelvane; then
    export -f window_shows
    export root scratch
    check "kelvane opens its window under Xvfb" \
        "$source_dir/tests/with_display.sh" bash -c window_shows
fi

echo "package test: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
