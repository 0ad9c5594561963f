#!/usr/bin/env bash
# Turns an HPGL file into SVG with hp2xx (Debian package hp2xx). hp2xx 3.4 leaves the part of a
# drawing below the plotter's origin out of its view box (Kurvanta's tick labels lie there), so
# the view box is moved to the top of what was drawn.
#   usage: bash scripts/hpgl-to-svg.sh PLOT.HPG plot.svg
set -euo pipefail
in=${1:?usage: hpgl-to-svg.sh HPGL_FILE SVG_FILE}
out=${2:?usage: hpgl-to-svg.sh HPGL_FILE SVG_FILE}
command -v hp2xx >/dev/null || { echo "hpgl-to-svg: hp2xx not found (Debian package hp2xx)" >&2; exit 1; }
raw=$(mktemp)
trap 'rm -f "$raw"' EXIT
hp2xx -q -m svg -f "$raw" "$in"
# The drawing is as high as the view box, so its smallest y is the view box's top.
awk 'NR == FNR {
       while (match($0, /, -?[0-9.]+/)) {
         v = substr($0, RSTART + 2, RLENGTH - 2) + 0
         if (top == "" || v < top) top = v
         $0 = substr($0, RSTART + RLENGTH)
       }
       next
     }
     !done && /viewBox="0 0 / { sub(/viewBox="0 0 /, "viewBox=\"0 " (top == "" ? 0 : top) " "); done = 1 }
     { print }' "$raw" "$raw" >"$out"
