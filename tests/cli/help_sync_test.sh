#!/bin/sh
# The committed completions and manual page are what the option table makes now (MADE_DIR
# holds what the build made), every option that kelvane-cli --help lists is in the manual
# page, in both shell completions and in the README, and every value it names for an option
# in both completions.
#   help_sync_test.sh PROGRAM MADE_DIR SOURCE_DIR
set -eu
program=$1
made=$2
source=$3

status=0
for committed in completions/kelvane-cli.bash completions/_kelvane-cli docs/man/kelvane-cli.1; do
    if ! cmp -s "$made/${committed##*/}" "$source/$committed"; then
        echo "$committed is not what the option table makes:" \
            "cmake --build <build> --target update_option_docs" >&2
        diff -u "$source/$committed" "$made/${committed##*/}" >&2 || true
        status=1
    fi
done

# The options of the help text: the "-x,--name" words that open its option lines.
options=$("$program" --help | sed -n 's/^  \(-[^ ]*\).*/\1/p' | tr ',' '\n' | grep -e '^-')
[ -n "$options" ] || { echo "no options found in --help" >&2; exit 1; }

# The manual page with troff's escapes and fonts taken off: \- is -, \fB...\fR are fonts.
man=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$source/docs/man/kelvane-cli.1")

for option in $options; do
    for file in man "$source/completions/kelvane-cli.bash" "$source/completions/_kelvane-cli" \
        "$source/README.md"; do
        if [ "$file" = man ]; then
            text=$man
        else
            text=$(cat "$file")
        fi
        # The option as a word of its own: not followed by more of a longer option's name.
        if ! printf '%s\n' "$text" | grep -qE -- "(^|[^-a-z0-9])$option([^-a-z0-9]|\$)"; then
            echo "$option is in --help but not in $file" >&2
            status=1
        fi
    done
done
# The values help names for an option ("FORMAT:{table,csv,json}", "LANG:c|java|basic|all")
# are offered by both completions.
values=$("$program" --help | sed -n 's/^  [^ ]* [A-Z][^ :]*:[{]*\([a-z0-9|,+-]*\)[}]*.*/\1/p' | tr '|,' '\n\n')
[ -n "$values" ] || { echo "no option values found in --help" >&2; exit 1; }
for value in $values; do
    for file in "$source/completions/kelvane-cli.bash" "$source/completions/_kelvane-cli"; do
        if ! grep -qE -- "(^|[^-a-z0-9])$value([^-a-z0-9]|\$)" "$file"; then
            echo "--help offers the value $value, $file does not" >&2
            status=1
        fi
    done
done
exit $status
