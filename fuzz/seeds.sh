#!/usr/bin/env bash
# Gathers a seed corpus for every fuzz target from the test fixtures, one folder per target:
#   bash fuzz/seeds.sh OUT      writes OUT/<target>/ for each fuzz/<target>.cpp
# key_script: the key scripts of the session cases; reader: the data files of the examples and
# the session cases, each behind an options byte of 0 (the reader's defaults); config: the
# configuration files of the tests; a target drawing HPGL: the reference HPGL files. The seeds
# kept in fuzz/corpus/<target>/ are passed to the fuzzer besides these.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: bash fuzz/seeds.sh OUT}
shopt -s nullglob

case_files=(tests/sessions/cases/*/files/*)
n=0
seed() {  # seed TARGET FILE [PREFIX]: the file's bytes, after the prefix byte when one is given
    n=$((n + 1))
    if (($# == 3)); then
        { printf "$3"; cat "$2"; } >"$out/$1/$n"
    else
        cp "$2" "$out/$1/$n"
    fi
}

for src in fuzz/*.cpp; do
    target=$(basename "$src" .cpp)
    rm -rf "${out:?}/$target"
    mkdir -p "$out/$target"
    case $target in
        key_script)
            for f in tests/sessions/cases/*/keys; do seed "$target" "$f"; done ;;
        reader)
            for f in examples/* "${case_files[@]}"; do
                [[ -f $f && $f != *.cfg && $(basename "$f") != THEORY* ]] && seed "$target" "$f" '\000'
            done ;;
        config)
            for f in tests/config/golden/*.cfg tests/sessions/cases/*/files/*.cfg; do
                seed "$target" "$f"
            done ;;
        *hpgl*)
            for f in tests/*/golden/*.hpgl; do seed "$target" "$f"; done ;;
    esac
    echo "fuzz seeds: $(find "$out/$target" -type f | wc -l) for $target"
done
