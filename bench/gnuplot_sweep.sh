# Sourced by the whole-process comparisons with gnuplot, after `runs` has its default:
#   kurvanta=... runs=...; . gnuplot_sweep.sh "$@"
# Takes [path/to/kurvanta] [RUNS], checks both programs, and leaves the shell in a temporary
# folder (removed at exit) holding SWEEP.DAT, the 16300-point file both plot.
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
