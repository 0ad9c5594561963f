#!/usr/bin/env bash
# scripts/hpgl-to-svg.sh on the reference hard copies: every point of the SVG lies inside its view
# box, where hp2xx's own SVG of the same file puts some below it.
#   usage: hpgl_to_svg_test.sh SOURCE_DIR
# Exit status 77 (a skip) when hp2xx is missing.
set -uo pipefail
src=$(realpath "${1:?usage: hpgl_to_svg_test.sh SOURCE_DIR}")
command -v hp2xx >/dev/null || { echo "skip: hp2xx is not installed"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-svg.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Prints how many path points lie outside the view box, and how many points there are.
outside() {
    awk 'match($0, /viewBox="[^"]*"/) {
           split(substr($0, RSTART + 9, RLENGTH - 10), b, " ")
           x0 = b[1]; y0 = b[2]; x1 = b[1] + b[3]; y1 = b[2] + b[4]
         }
         { line = $0
           while (match(line, /-?[0-9.]+, -?[0-9.]+/)) {
             split(substr(line, RSTART, RLENGTH), p, ", ")
             n++
             if (p[1] < x0 - 0.01 || p[1] > x1 + 0.01 || p[2] < y0 - 0.01 || p[2] > y1 + 0.01) out++
             line = substr(line, RSTART + RLENGTH)
           }
         }
         END { print out + 0, n + 0 }' "$1"
}

failures=0 shifted=0
for hpgl in "$src"/tests/hardcopy/golden/*.hpgl "$src"/tests/plot/golden/*.hpgl; do
    name=$(basename "$hpgl" .hpgl)
    hp2xx -q -m svg -f "$work/$name-raw.svg" "$hpgl" >/dev/null 2>&1
    bash "$src/scripts/hpgl-to-svg.sh" "$hpgl" "$work/$name.svg" ||
        { echo "FAIL: $name: hpgl-to-svg.sh failed"; failures=$((failures + 1)); continue; }
    read -r raw_out raw_n < <(outside "$work/$name-raw.svg")
    read -r out n < <(outside "$work/$name.svg")
    echo "$name: $n points; outside the view box: $raw_out from hp2xx, $out after the script"
    if ((n == 0 || n != raw_n)); then
        echo "FAIL: $name: $n points in the SVG, $raw_n in hp2xx's"
        failures=$((failures + 1))
    elif ((out != 0)); then
        echo "FAIL: $name: $out points outside the view box"
        failures=$((failures + 1))
    fi
    ((raw_out > 0)) && shifted=$((shifted + 1))
done
# At least one reference must show hp2xx's fault, or the test shows nothing.
((shifted > 0)) || { echo "FAIL: hp2xx's own SVG of every reference fits its view box"; exit 1; }
((failures == 0))
