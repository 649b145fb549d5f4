#!/usr/bin/env bash
# debian/changelog is CHANGELOG.md as debian/changelog_from_markdown writes it, and its top
# entry is the project's version: dpkg-buildpackage takes the packages' version from it.
#   tests/package/debian_changelog_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2
version="$(sed -n 's/^project(Kelvane VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
if ! debian/changelog_from_markdown CHANGELOG.md | diff -u debian/changelog -; then
    echo "debian/changelog is behind CHANGELOG.md; write it again with" >&2
    echo "    debian/changelog_from_markdown CHANGELOG.md >debian/changelog" >&2
    exit 1
fi
top="$(head -n 1 debian/changelog)"
if [[ "$top" != "kelvane ($version) "* ]]; then
    echo "debian/changelog starts with \"$top\", not version $version of CMakeLists.txt" >&2
    exit 1
fi
