# Sourced by the whole-process comparisons with gnuplot, after `runs` has its default:
#   kurvanta=... runs=...; . gnuplot_sweep.sh "$@"
# Takes [path/to/kurvanta] [RUNS], checks both programs, and leaves the shell in a temporary
# folder (removed at exit) holding SWEEP.DAT, the 16300-point file both plot. Gives `wall` and
# `median` to the comparisons.
export LC_ALL=C  # a decimal point in EPOCHREALTIME and awk

kurvanta=${1:-$(dirname "${BASH_SOURCE[0]}")/../build/kurvanta}
runs=${2:-$runs}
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

# Seconds one run of the command takes; the files named in $outputs (those of the run before) are
# removed first, outside it, so that both programs write new files.
wall() {
    # shellcheck disable=SC2086  # the names are words
    rm -f $outputs
    local t0 t1
    t0=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    t1=$EPOCHREALTIME
    awk -v a="$t0" -v c="$t1" 'BEGIN { print c - a }'
}

# The median of the numbers on stdin, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
