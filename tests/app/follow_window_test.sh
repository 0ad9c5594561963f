#!/usr/bin/env bash
# The window with --follow on a virtual X server: a script appends points to the file of the set
# in bursts while the main menu waits, and the window must come to show what the headless program
# shows for the whole file; before, it showed the first points only. Q E then ends it, status 0.
#   usage: follow_window_test.sh KURVANTA_BINARY
# Exit status 77 (a skip) when a needed tool is missing; the folder of a failed run is kept.
set -uo pipefail

bin=$(realpath "${1:?usage: follow_window_test.sh KURVANTA_BINARY}")
for tool in Xvfb xdotool import convert compare identify; do
    command -v "$tool" >/dev/null || { echo "skip: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kv-follow-window.XXXXXX")
xvfb_pid="" prog_pid="" ok=0
cleanup() {
    [[ -n $prog_pid ]] && kill -9 "$prog_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if ((ok)); then rm -rf "$work"; else echo "the run is kept in $work"; fi
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    [[ -s $work/run/stderr.txt ]] && { echo "--- the program's stderr:"; cat "$work/run/stderr.txt"; }
    exit 1
}

# A sweep of points i = FROM ... TO; the signal leaves the axes as it grows.
sweep() {
    local i
    for ((i = $1; i <= $2; i++)); do printf '%d %d\r\n' "$i" $((i * (i % 7 + 3))); done
}
header=$'Sweep of the magnet\r\nSTART\r\n'

# The headless program's screens for the first points and for the whole file.
mkdir -p "$work/ref" "$work/run"
reference() {
    local name=$1 last=$2
    { printf '%s' "$header"; sweep 1 "$last"; } >"$work/ref/SWEEP.DAT"
    (cd "$work/ref" && : >empty.keys &&
        "$bin" --headless --keys empty.keys --screenshot "$name.png" SWEEP.DAT >/dev/null 2>&1)
    [[ -s $work/ref/$name.png ]] || fail "no reference screen $name from $bin --headless"
}
reference before 10
reference after 400
read -r ref_w ref_h < <(identify -format '%w %h\n' "$work/ref/before.png")
[[ $(compare -metric AE "$work/ref/before.png" "$work/ref/after.png" null: 2>&1) != 0 ]] ||
    fail "the two references do not differ"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")
export SDL_AUDIODRIVER=dummy

cd "$work/run" || exit 1
{ printf '%s' "$header"; sweep 1 10; } >SWEEP.DAT
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "$bin" --follow --transcript transcript.txt SWEEP.DAT >stdout.txt 2>stderr.txt &
prog_pid=$!
wid=$(timeout 20 xdotool search --sync --pid "$prog_pid" --name '^Kurvanta$' | tail -1)
[[ -n $wid ]] || fail "no window named Kurvanta within 20 s"

# The window's 4:3 view scaled to the reference's size; sets diff (differing pixels).
diff=-1
look() {
    local X Y WIDTH HEIGHT SCREEN WINDOW geometry
    geometry=$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null) || {
        wid=$(timeout 2 xdotool search --pid "$prog_pid" --name '^Kurvanta$' | tail -1)
        return 1
    }
    eval "$geometry"
    local w=$WIDTH h=$HEIGHT
    if ((WIDTH * 3 > HEIGHT * 4)); then w=$((HEIGHT * 4 / 3)); else h=$((WIDTH * 3 / 4)); fi
    import -window root shot.png 2>/dev/null || return 1
    convert shot.png -crop "${w}x${h}+$((X + (WIDTH - w) / 2))+$((Y + (HEIGHT - h) / 2))" \
        +repage -sample "${ref_w}x${ref_h}!" view.png
    diff=$(compare -metric AE view.png "$1" null: 2>&1)
    diff=${diff%% *}
}
# Waits at most 20 s for the window to show the reference (a few pixels may round otherwise).
wait_for() {
    for _ in $(seq 40); do
        kill -0 "$prog_pid" 2>/dev/null || fail "the program ended while waiting for $1"
        if look "$work/ref/$1.png" && [[ $diff =~ ^[0-9]+$ ]] && ((diff <= 40)); then
            cp view.png "shot-$1.png"
            return 0
        fi
        sleep 0.5
    done
    cp view.png "shot-$1.png" 2>/dev/null
    fail "the window does not show $1: $diff pixels differ"
}

wait_for before
# The writer: bursts of lines, a few writes each, with pauses between the bursts.
from=11
for n in 5 40 100 245; do
    for ((i = from; i < from + n; i += 20)); do
        last=$((i + 19 < from + n - 1 ? i + 19 : from + n - 1))
        sweep "$i" "$last" >>SWEEP.DAT
    done
    from=$((from + n))
    sleep 0.4
done
((from == 401)) || fail "the writer wrote up to $((from - 1)), not 400"
wait_for after
# The window followed the bursts by redraws; no key was typed.
grep -q '^text 1 1 Rescaling' transcript.txt || fail "no redraw in the transcript"
grep -q '^key ' transcript.txt && fail "a key reached the program"

xdotool key --window "$wid" --delay 100 Q E
status=-1
for _ in $(seq 100); do
    if ! kill -0 "$prog_pid" 2>/dev/null; then
        wait "$prog_pid"
        status=$?
        break
    fi
    sleep 0.1
done
prog_pid=""
((status == 0)) || fail "exit status $status after Q E, not 0"
echo "the window showed the first points, then the whole file (shot-before.png, shot-after.png)"
ok=1
