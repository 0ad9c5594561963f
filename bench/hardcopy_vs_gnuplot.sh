#!/bin/bash
# Whole-process comparison of an HPGL hard copy: Kurvanta headless reads a 16300-point file named
# on the command line, plots it and writes the hard copy as a file of HPGL commands, then quits;
# gnuplot's HPGL terminal plots the same file with lines. Prints both wall times (median of RUNS
# paired runs), the median of the per-pair ratios, and the goal (at most 0.5).
#   bench/hardcopy_vs_gnuplot.sh [path/to/kurvanta] [RUNS]
set -euo pipefail
runs=21
. "$(dirname "$0")/gnuplot_sweep.sh" "$@"

# Hard-copy, HPGL-file, the name, Go, Enter for the questions of the hard copy; Quit, Exit.
printf 'HHOUT.PLT<CR>G<CR><CR><CR><CR>QE' > keys

outputs="OUT.PLT gnuplot.hpgl"

: > pairs
for ((r = 0; r < runs; r++)); do
    k=$(wall "$kurvanta" --headless --keys keys SWEEP.DAT)
    [ -s OUT.PLT ] || { echo "kurvanta wrote no hard copy" >&2; exit 1; }
    g=$(wall gnuplot -e "set terminal hpgl; set output 'gnuplot.hpgl'; plot 'SWEEP.DAT' with lines")
    [ -s gnuplot.hpgl ] || { echo "gnuplot wrote no hard copy" >&2; exit 1; }
    echo "$k $g" >> pairs
done

k=$(awk '{ print $1 }' pairs | median)
g=$(awk '{ print $2 }' pairs | median)
ratio=$(awk '{ print $1 / $2 }' pairs | median)
awk -v k="$k" -v g="$g" -v q="$ratio" 'BEGIN {
    printf "kurvanta hard copy: %.1f ms\ngnuplot hpgl:       %.1f ms\nratio:              %.2f (goal: at most 0.5)\n", k * 1000, g * 1000, q }'
