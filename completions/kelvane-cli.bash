# bash completion for kelvane-cli
# Made from cli/option_table.cpp by kelvane-option-docs: edit the table, not this.
_kelvane_cli() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case "$prev" in
        -l|--lang)
            # Several languages go comma-separated: complete the last one.
            local done=${cur%,*} last=${cur##*,}
            [[ "$done" == "$cur" ]] && done="" || done="$done,"
            COMPREPLY=($(compgen -P "$done" -W "c java basic cs vb fs js ts py go rs kt swift objc scala groovy dart php rb pl lua r sh ps1 bat sql html css scss less xml json yaml toml ini md cmake make docker proto asm fortran pascal hs erl ex rc idl nsis all" -- "$last"))
            return
            ;;
        -f|--format)
            COMPREPLY=($(compgen -W "table csv json markdown cloc-yaml cloc-xml" -- "$cur"))
            return
            ;;
        --encoding)
            COMPREPLY=($(compgen -W "utf-8 utf8 cp936 single-byte" -- "$cur"))
            return
            ;;
        --files-from)
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        -s|--sort)
            COMPREPLY=($(compgen -W "name path code comment blank total" -- "$cur"))
            return
            ;;
        -o|--output)
            COMPREPLY=($(compgen -f -- "$cur"))
            return
            ;;
        --ext|--exclude-dir|-e|--exclude|-j|--jobs)
            # Free text: nothing to offer.
            return
            ;;
    esac
    if [[ "$cur" == -* ]]; then
        COMPREPLY=($(compgen -W "-h --help --version -l --lang --ext --exclude-dir -e
            --exclude --exclude-vcs -f --format --encoding -j --jobs --no-progress
            --files-from -0 --null --git --others --recurse-submodules --gitignore -q
            --quiet --summary --by-dir -s --sort -r --reverse --paths -o --output --diff
            --by-file" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _kelvane_cli kelvane-cli
