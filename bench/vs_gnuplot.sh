#!/bin/bash
# Whole-process comparison: Kurvanta headless reads a 16300-point file, plots it with lines and
# writes the PNG, then quits; gnuplot (png terminal, 640 x 350) plots the same file with lines.
# Prints both wall times (best of RUNS) and the ratio.
#   bench/vs_gnuplot.sh [path/to/kurvanta] [RUNS]
set -euo pipefail
runs=10
. "$(dirname "$0")/gnuplot_sweep.sh" "$@"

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
