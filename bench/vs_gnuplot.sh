#!/bin/bash
# Whole-process comparison: Kurvanta headless reads a 16300-point file, plots it with lines and
# writes the PNG, then quits; gnuplot (png terminal, 640 x 350) plots the same file with lines.
# The two run in turn, RUNS pairs; prints both wall times (median), the median of the per-pair
# ratios with its goal (at most 0.12), and the ratio of the best times.
#   bench/vs_gnuplot.sh [path/to/kurvanta] [RUNS]
set -euo pipefail
runs=41
. "$(dirname "$0")/gnuplot_sweep.sh" "$@"

# Options: No-line, then Line (before any file the item first reads No-line), so that the set is
# drawn with lines; then Data, Read, the name, Read-it, Screen-Plot, Quit, Exit.
printf 'ONOLDRSWEEP.DAT<CR>RSQE' > keys

outputs="kurvanta.png gnuplot.png"

: > pairs
for ((r = 0; r < runs; r++)); do
    k=$(wall "$kurvanta" --headless --keys keys --screenshot kurvanta.png)
    [ -s kurvanta.png ] || { echo "kurvanta wrote no picture" >&2; exit 1; }
    g=$(wall gnuplot -e "set terminal png size 640,350; set output 'gnuplot.png'; plot 'SWEEP.DAT' with lines")
    [ -s gnuplot.png ] || { echo "gnuplot wrote no picture" >&2; exit 1; }
    echo "$k $g" >> pairs
done

k=$(awk '{ print $1 }' pairs | median)
g=$(awk '{ print $2 }' pairs | median)
ratio=$(awk '{ print $1 / $2 }' pairs | median)
best=$(awk 'NR == 1 || $1 < k { k = $1 } NR == 1 || $2 < g { g = $2 } END { print k / g }' pairs)
awk -v k="$k" -v g="$g" -v q="$ratio" -v b="$best" 'BEGIN {
    printf "kurvanta: %.1f ms\ngnuplot:  %.1f ms\nratio:    %.3f (median of the pairs; goal: at most 0.12)\nbest:     %.3f (best time over best time)\n", k * 1000, g * 1000, q, b }'
