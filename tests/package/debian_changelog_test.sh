#!/usr/bin/env bash
# debian/changelog starts with the entry debian/changelog_from_markdown writes for the top
# version of CHANGELOG.md (its heading line and its signature with the date), and that is the
# project's version: a plain dpkg-buildpackage takes the packages' version and the archives'
# times from it. The entries' texts may be behind; scripts/package writes the whole file anew.
#   tests/package/debian_changelog_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 2
version="$(sed -n 's/^project(Kelvane VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)"
top_entry() {  # the heading and the signature of the first entry
    sed -n '1p; /^ -- /{p; q}'
}
made="$(debian/changelog_from_markdown CHANGELOG.md | top_entry)" || exit 1
committed="$(top_entry <debian/changelog)"
if [[ "$made" != "$committed" ]]; then
    diff -u <(echo "$committed") <(echo "$made")
    echo "debian/changelog is behind CHANGELOG.md; write it again with" >&2
    echo "    debian/changelog_from_markdown CHANGELOG.md >debian/changelog" >&2
    exit 1
fi
if [[ "$committed" != "kelvane ($version) "* ]]; then
    echo "debian/changelog starts with \"${committed%%$'\n'*}\", not version $version of" \
        "CMakeLists.txt" >&2
    exit 1
fi
