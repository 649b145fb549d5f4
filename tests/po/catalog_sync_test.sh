#!/bin/sh
# Every text the sources hand to the catalog functions has its English in po/en.po, so that an
# English run shows no Chinese text left untranslated; and en.po is a catalog msgfmt takes
# whole (the same check the build makes).
#   catalog_sync_test.sh SOURCE_DIR
set -eu
source=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

msgfmt --check --output-file=/dev/null "$source/po/en.po"

# The calls that look a source text up: the counter's and the platform's, and wx's in the
# desktop program.
cd "$source"
xgettext --from-code=UTF-8 --language=C++ -k -kTranslate -kTranslateCount:1,2 \
    -kTranslateMessage -kTranslateMessagePlural:1,2 -k_ -kwxTRANSLATE -kwxPLURAL:1,2 \
    --output="$scratch/sources.pot" cli/*.cpp platform/*.cpp app/*.cpp skin/*.cpp
[ -s "$scratch/sources.pot" ] || { echo "no texts found in the sources" >&2; exit 1; }
# msgcmp fails for every text of the sources that en.po does not translate; that en.po also
# holds the string table's and the option table's texts, which no call names, is no fault.
if ! msgcmp "$source/po/en.po" "$scratch/sources.pot" 2>"$scratch/missing"; then
    grep -v 'this message is not used' "$scratch/missing" >&2
    exit 1
fi
