#!/bin/bash
# Whole-process pairs under a virtual X server: how soon Kurvanta's window shows its first frame,
# beside Grace's (xmgrace, Debian package grace), and how much memory each holds. The runs
# alternate, Kurvanta then Grace; each pair gives a ratio. Prints the medians.
#   bench/window_start.sh [BUILD_DIR] [PAIRS]
set -euo pipefail
export LC_ALL=C

build=$(readlink -f "${1:-$(dirname "$0")/../build}")
pairs=${2:-15}
kurvanta=$build/kurvanta
first_frame=$build/bench/first_frame
for tool in Xvfb xmgrace; do
    command -v "$tool" >/dev/null || { echo "$tool not found (Debian packages xvfb, grace)" >&2; exit 1; }
done
[ -x "$kurvanta" ] || { echo "no kurvanta binary at $kurvanta" >&2; exit 1; }
[ -x "$first_frame" ] || { echo "no $first_frame (built with the benchmarks where Xlib is found)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
cd "$work"

# One line per run: first-frame ms, VmRSS kB at it, VmRSS and VmHWM kB and threads 2 s later
# (Kurvanta is then past its title, at the main menu).
for ((i = 0; i < pairs + 1; i++)); do  # the first pair warms the caches and is not counted
    k=$("$first_frame" 2 Kurvanta "$kurvanta" 2>/dev/null)
    g=$("$first_frame" 2 Grace xmgrace 2>/dev/null)
    ((i == 0)) && continue
    echo "$k" >>kurvanta.txt
    echo "$g" >>grace.txt
    paste -d' ' <(echo "$k") <(echo "$g") >>pairs.txt
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v c="$2" '{ print $c }' "$1" | median; }
ratio=$(awk '{ print $1 / $6 }' pairs.txt | median)
printf '%-9s %14s %14s %16s %14s %8s\n' "" "first frame" "RSS at frame" "RSS 2 s later" "peak RSS" "threads"
for who in kurvanta grace; do
    awk -v w="$who" -v f="$(col $who.txt 1)" -v a="$(col $who.txt 2)" -v b="$(col $who.txt 3)" \
        -v h="$(col $who.txt 4)" -v t="$(col $who.txt 5)" 'BEGIN {
        printf "%-9s %11.1f ms %11.1f MB %13.1f MB %11.1f MB %8s\n", w, f, a / 1024, b / 1024, h / 1024, t }'
done
echo "first frame, Kurvanta / Grace, median of $pairs pairs: $ratio"
