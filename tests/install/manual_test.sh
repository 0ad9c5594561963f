#!/usr/bin/env bash
# One manual in three places: the options of --help, of the man page and of the README's option
# table are the same, and so are the option values named there (--card 7); the key-script tokens
# of the man page and of the README's token table are those the key-script reader knows.
#   usage: manual_test.sh KURVANTA_BINARY SOURCE_DIR
# Exit status 77 (a skip) when man is missing.
set -uo pipefail
bin=$(realpath "${1:?usage: manual_test.sh KURVANTA_BINARY SOURCE_DIR}")
src=$(realpath "${2:?usage: manual_test.sh KURVANTA_BINARY SOURCE_DIR}")
command -v man >/dev/null || { echo "skip: man is not installed"; exit 77; }
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The man page as a reader sees it, and the lines of one of its sections.
man_text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$src/docs/kurvanta.1" 2>/dev/null | sed 's/.\x08//g')
section() { awk -v s="$1" '/^[A-Z]/ { on = ($0 == s) } on' <<<"$man_text"; }
readme=$src/README.md
# The README's table that follows a heading line of the given text.
readme_table() {
    awk -v h="$1" '$0 == h { on = 1; next } on && /^\|/ { print; seen = 1; next } seen { exit }' \
        "$readme"
}
words() { grep -oE -- "$1" | sort -u; }

# Options: --help's lines that begin with one; the man page's option items; the README table's
# first cells.
help_options=$("$bin" --help | grep -E '^  -' | sed -E 's/^  ((-[a-zA-Z], )?--[a-z-]+).*/\1/' |
    words '--?[a-zA-Z][a-z-]*')
man_options=$(section OPTIONS | grep -E '^       -' | sed -E 's/^ +((-[a-zA-Z], )?--[a-z-]+).*/\1/' |
    words '--?[a-zA-Z][a-z-]*')
readme_options=$(readme_table '| option | meaning |' | cut -d'|' -f2 | words '\-\-?[a-zA-Z][a-z-]*')
# Values of options that the text names on their own, as --card 7.
man_values=$(section OPTIONS | words '--[a-z-]+ [0-9]+')
readme_values=$(readme_table '| option | meaning |' | cut -d'|' -f3- | tr -d '`' | words '--[a-z-]+ [0-9]+')

# Tokens: the named keys and the marks the reader takes, as the program spells them.
program_tokens=$( (grep -oE '\{"[A-Z0-9^-]+", (true|false)' "$src/src/platform/key_names.h" |
    grep -oE '"[^"]+"' | tr -d '"'
    grep -oE 'tok == "[A-Z]+"|tok\.rfind\("[A-Z]+ ' "$src/src/platform/key_script.cpp" |
        grep -oE '"[A-Z]+' | tr -d '"') | sort -u)
# "<F1> ... <F10>" stands for every key between.
expand_range() { sed -E 's/<F1>[^<]*(\.\.\.|…)[^<]*<F10>/<F1> <F2> <F3> <F4> <F5> <F6> <F7> <F8> <F9> <F10>/g'; }
man_tokens=$(section 'KEY SCRIPTS' | expand_range | words '<[A-Z0-9^-]+' | tr -d '<' | sort -u)
readme_tokens=$(readme_table '| token | key |' | cut -d'|' -f2 | expand_range |
    words '<[A-Z0-9^-]+' | tr -d '<' | sort -u)

# Every name of one list is in the other, both ways.
agree() {
    local what=$1 a_name=$2 a=$3 b_name=$4 b=$5 only
    [[ -n $a && -n $b ]] || { fail "no $what found in $a_name or $b_name"; return; }
    only=$(comm -23 <(echo "$a") <(echo "$b") | tr '\n' ' ')
    [[ -z $only ]] || fail "$what in $a_name but not in $b_name: $only"
    only=$(comm -13 <(echo "$a") <(echo "$b") | tr '\n' ' ')
    [[ -z $only ]] || fail "$what in $b_name but not in $a_name: $only"
}
agree options --help "$help_options" "the man page" "$man_options"
agree options --help "$help_options" "the README" "$readme_options"
agree "option values" "the man page" "$man_values" "the README" "$readme_values"
agree tokens "the key-script reader" "$program_tokens" "the man page" "$man_tokens"
agree tokens "the key-script reader" "$program_tokens" "the README" "$readme_tokens"
(($(wc -l <<<"$help_options") >= 10)) || fail "only these options found: $help_options"
(($(wc -l <<<"$program_tokens") >= 30)) || fail "only these tokens found: $program_tokens"

((failures == 0)) || exit 1
echo "manual test passed"
