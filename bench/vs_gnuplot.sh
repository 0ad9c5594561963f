#!/bin/bash
# Whole-process comparison: Kurvanta headless reads a 16300-point file, plots it with lines and
# writes the PNG, then quits; gnuplot (png terminal, 640 x 350) plots the same file with lines.
# Prints both wall times (best of RUNS) and the ratio.
#   bench/vs_gnuplot.sh [path/to/kurvanta] [RUNS]
set -euo pipefail
export LC_ALL=C  # a decimal point in EPOCHREALTIME and awk

kurvanta=${1:-$(dirname "$0")/../build/kurvanta}
runs=${2:-10}
kurvanta=$(readlink -f "$kurvanta")
command -v gnuplot >/dev/null || { echo "gnuplot not found (Debian package gnuplot-nox)" >&2; exit 1; }
[ -x "$kurvanta" ] || { echo "no kurvanta binary at $kurvanta" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# Two columns, one point a line, CR LF line ends, no comment block: a sweep with noise.
awk 'BEGIN { srand(7); for (i = 0; i < 16300; i++) {
        x = i / 16300 * 20; y = sin(x) * exp(-x / 10) + (rand() - 0.5) * 0.05
        printf "%.6g %.6g\r\n", x, y } }' > SWEEP.DAT

# Options: No-line, then Line (before any file the item first reads No-line), so that the set is
# drawn with lines; then Data, Read, the name, Read-it, Screen-Plot, Quit, Exit.
printf 'ONOLDRSWEEP.DAT<CR>RSQE' > keys

# Best wall time of $runs runs of the command; EPOCHREALTIME keeps the clock itself out of it.
best() {
    local b="" t0 t1 d
    for ((r = 0; r < runs; r++)); do
        t0=$EPOCHREALTIME
        "$@" >/dev/null 2>&1
        t1=$EPOCHREALTIME
        d=$(awk -v a="$t0" -v c="$t1" 'BEGIN { print c - a }')
        b=$(awk -v b="$b" -v d="$d" 'BEGIN { print (b == "" || d < b) ? d : b }')
    done
    echo "$b"
}

k=$(best "$kurvanta" --headless --keys keys --screenshot kurvanta.png)
g=$(best gnuplot -e "set terminal png size 640,350; set output 'gnuplot.png'; plot 'SWEEP.DAT' with lines")
[ -s kurvanta.png ] && [ -s gnuplot.png ] || { echo "a plot was not written" >&2; exit 1; }

awk -v k="$k" -v g="$g" 'BEGIN {
    printf "kurvanta: %.1f ms\ngnuplot:  %.1f ms\nratio:    %.1f times faster\n", k * 1000, g * 1000, g / k }'
