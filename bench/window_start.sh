#!/bin/bash
# Whole-process runs under a virtual X server: how soon Kurvanta's window shows its first frame
# with the title, beside Grace's first drawn frame (xmgrace, Debian package grace) and, when
# given, beside an earlier build of Kurvanta; how many threads and how much memory each has
# then. The runs alternate (Kurvanta, the earlier build, Grace), and each round gives its own
# ratios. Prints the medians, for each of the locales the programs run under (LOCALES, by
# default C.UTF-8 and de_DE.UTF-8: a UTF-8 locale is what users have, and it costs Xlib its
# input method's table).
#   [LOCALES="C.UTF-8 de_DE.UTF-8"] bench/window_start.sh [BUILD_DIR] [ROUNDS] [EARLIER_KURVANTA]
# An earlier build, for instance of the commit before a change to the window's start:
#   git archive COMMIT | tar -x -C /tmp/kv-old && cmake -S /tmp/kv-old -B /tmp/kv-old/build \
#     -DCMAKE_BUILD_TYPE=Release && cmake --build /tmp/kv-old/build --target kurvanta
set -euo pipefail
locales=${LOCALES:-C.UTF-8 de_DE.UTF-8}
export LC_ALL=C  # for this script's own figures; the programs get each of $locales

build=$(readlink -f "${1:-$(dirname "$0")/../build}")
rounds=${2:-15}
earlier=${3:+$(readlink -f "$3")}
kurvanta=$build/kurvanta
first_frame=$build/bench/first_frame
for tool in Xvfb xmgrace; do
    command -v "$tool" >/dev/null || { echo "$tool not found (Debian packages xvfb, grace)" >&2; exit 1; }
done
for bin in "$kurvanta" ${earlier:+"$earlier"}; do
    [ -x "$bin" ] || { echo "no kurvanta binary at $bin" >&2; exit 1; }
done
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
# Run as root, the programs run as nobody with a home of their own, as a user runs them: Xlib
# keeps no compiled compose table for root.
as_user=()
if [[ $(id -u) == 0 ]]; then
    mkdir "$work/home"
    chown nobody "$work/home"
    chmod 755 "$work"
    as_user=(runuser -u nobody -- env HOME="$work/home")
fi
cd "$work"

# One line per run: first-frame ms, VmRSS kB and threads at it, VmRSS and VmHWM kB and threads
# 2 s later (Kurvanta is then at its title or main menu, with the sound device sought).
run() { "${as_user[@]}" env LC_ALL="$locale" "$first_frame" 2 "$@" 2>/dev/null || echo "no frame: $*" >&2; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
col() { awk -v c="$2" '{ print $c }' "$1" | median; }
for locale in $locales; do
rm -f kurvanta.txt grace.txt earlier.txt frames.txt
echo "LC_ALL=$locale"
for ((i = 0; i < rounds + 1; i++)); do  # the first round warms the caches and is not counted
    k=$(run Kurvanta "$kurvanta")
    [[ -n $earlier ]] && e=$(run Kurvanta "$earlier")
    g=$(run Grace xmgrace)
    ((i == 0)) && continue
    echo "$k" >>kurvanta.txt
    echo "$g" >>grace.txt
    [[ -n $earlier ]] && echo "$e" >>earlier.txt
    echo "${k%% *} ${g%% *} ${e:-0}" | awk '{ print $1, $2, $3 + 0 }' >>frames.txt
done
printf '%-9s %12s %13s %8s %14s %10s %8s\n' "" "first frame" "RSS at frame" "threads" "RSS 2 s later" "peak RSS" "threads"
for who in kurvanta ${earlier:+earlier} grace; do
    awk -v w="$who" -v f="$(col $who.txt 1)" -v a="$(col $who.txt 2)" -v t0="$(col $who.txt 3)" \
        -v b="$(col $who.txt 4)" -v h="$(col $who.txt 5)" -v t="$(col $who.txt 6)" 'BEGIN {
        printf "%-9s %9.1f ms %10.1f MB %8s %11.1f MB %7.1f MB %8s\n", w, f, a / 1024, t0, b / 1024, h / 1024, t }'
done
echo "first frame, Kurvanta / Grace, median of $rounds rounds: $(awk '{ print $1 / $2 }' frames.txt | median)"
if [[ -n $earlier ]]; then
    echo "first frame, earlier build / Grace, median of $rounds rounds: $(awk '{ print $3 / $2 }' frames.txt | median)"
    echo "first frame, Kurvanta / earlier build, median of $rounds rounds: $(awk '{ print $1 / $3 }' frames.txt | median)"
fi
done
