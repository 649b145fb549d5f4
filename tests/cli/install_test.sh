#!/bin/sh
# Installs the build into a fresh prefix and checks that the installed command-line counter
# finds what it needs there, away from the build tree.
#   install_test.sh BUILD_DIR
set -eu
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null

printf 'int a;\n' >"$prefix/a.c"
heading=$(env -i LC_ALL=C.UTF-8 LANGUAGE=en "$prefix/bin/kelvane-cli" "$prefix/a.c" | head -n 1)
if [ "$heading" != "File  Code  Comment  Blank  Total" ]; then
    echo "installed kelvane-cli did not find its English catalog: $heading" >&2
    exit 1
fi

for file in share/man/man1/kelvane-cli.1 share/bash-completion/completions/kelvane-cli \
    share/zsh/vendor-completions/_kelvane-cli share/locale/en/LC_MESSAGES/kelvane.mo \
    share/locale/zh/LC_MESSAGES/kelvane.mo; do
    if [ ! -f "$prefix/$file" ]; then
        echo "cmake --install left out $file" >&2
        exit 1
    fi
done
