#!/usr/bin/env bash
# Gathers a seed corpus for every fuzz target from the test fixtures, one folder per target:
#   bash fuzz/seeds.sh OUT      writes OUT/<target>/ for each fuzz/<target>.cpp
# key_script: the key scripts of the session cases; reader: the data files of the examples and
# the session cases, each behind an options byte of 0 (the reader's defaults); config: the
# configuration files of the tests; a target drawing HPGL: the reference HPGL files, the HPGL
# other programs wrote, and hp2xx's test files where they are installed. The seeds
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
            for f in tests/*/golden/*.hpgl tests/hardcopy/fixtures/*.hpgl; do seed "$target" "$f"; done
            # hp2xx's test files where its package is installed (HPGL of many plotters and
            # programs), those within the longest input.
            for f in /usr/share/doc/hp2xx/hp-tests/*.{hp,hpg,plt}{,.gz}; do
                [[ -f $f ]] || continue
                n=$((n + 1))
                if [[ $f == *.gz ]]; then { zcat "$f" | head -c 204800 || true; } >"$out/$target/$n"; else head -c 204800 "$f" >"$out/$target/$n"; fi
            done ;;
    esac
    echo "fuzz seeds: $(find "$out/$target" -type f | wc -l) for $target"
done
