#!/usr/bin/env bash
# The window end to end on a virtual X server: the program's window must show what the headless
# program draws (main menu, then the quit menu after typed keys), letterboxed when the window is
# not 4:3, and must end with status 0 when Q and E are typed into it.
#   usage: window_test.sh KURVANTA_BINARY
# Exit status 77 (a skip) when a needed tool is missing; the folder of a failed run is kept.
set -uo pipefail

bin=${1:?usage: window_test.sh KURVANTA_BINARY}
for tool in Xvfb xdotool import convert compare identify; do
    command -v "$tool" >/dev/null || { echo "skip: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kv-window.XXXXXX")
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

# What the window must show: the headless program's own screen at the same points.
mkdir -p "$work/ref" "$work/run"
(
    cd "$work/ref" || exit
    printf 'Q' >quit.keys
    # Both runs end where the script runs out, with status 3.
    "$bin" --headless --screenshot menu.png >/dev/null 2>&1
    "$bin" --headless --keys quit.keys --screenshot quit.png >/dev/null 2>&1
)
[[ -s $work/ref/menu.png && -s $work/ref/quit.png ]] || fail "no reference screens from $bin --headless"
read -r ref_w ref_h < <(identify -format '%w %h\n' "$work/ref/menu.png")

# Xvfb picks a free display itself and tells its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")
export SDL_AUDIODRIVER=dummy

cd "$work/run"
"$bin" --transcript transcript.txt >stdout.txt 2>stderr.txt &
prog_pid=$!

wid=$(timeout 20 xdotool search --sync --name '^Kurvanta$' | head -1)
[[ -n $wid ]] || fail "no window named Kurvanta within 20 s"

# Compares the window's 4:3 view with a reference; sets diff (differing pixels), yellow (menu
# text pixels in the first text row) and bars (pixels that are not black beside the view).
diff=-1 yellow=-1 bars=0
look() {
    local ref=$1 X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid")" || return 1
    local w=$WIDTH h=$HEIGHT
    if ((WIDTH * 3 > HEIGHT * 4)); then w=$((HEIGHT * 4 / 3)); else h=$((WIDTH * 3 / 4)); fi
    local x=$((X + (WIDTH - w) / 2)) y=$((Y + (HEIGHT - h) / 2))
    import -window root shot.png 2>/dev/null || return 1
    convert shot.png -crop "${w}x${h}+${x}+${y}" +repage -sample "${ref_w}x${ref_h}!" view.png
    diff=$(compare -metric AE view.png "$ref" null: 2>&1)
    diff=${diff%% *}
    yellow=$(menu_text view.png)
    bars=0
    if ((x > X)); then
        local left right
        left=$(non_black "$((x - X))x${HEIGHT}+${X}+${Y}")
        right=$(non_black "$((X + WIDTH - x - w))x${HEIGHT}+$((x + w))+${Y}")
        bars=$((left + right))
    fi
}
menu_text() {
    convert "$1" -crop "${ref_w}x14+0+0" +repage txt:- | grep -ci '#FFFF00'
}
non_black() {
    convert shot.png -crop "$1" +repage txt:- | grep -v '^#' | grep -vci '#000000'
}

# Waits until the window shows the reference (at most 20 s: the title comes first). A few pixels
# may differ where another renderer rounds the scaling differently; a blank window differs in
# every pixel of the menu text.
wait_for() {
    local ref=$1 what=$2 least
    least=$(menu_text "$ref")
    ((least >= 500)) || fail "the reference for $what shows no menu"
    least=$((least * 9 / 10))
    for _ in $(seq 40); do
        kill -0 "$prog_pid" 2>/dev/null || fail "the program ended while waiting for $what"
        if look "$ref" && [[ $diff =~ ^[0-9]+$ ]] && ((diff <= 40 && yellow >= least && bars == 0)); then
            cp shot.png "shot-$what.png"
            return 0
        fi
        sleep 0.5
    done
    cp shot.png "shot-$what.png" 2>/dev/null
    fail "the window does not show $what: $diff pixels differ, $yellow menu-text pixels, $bars in the bars"
}

wait_for "$work/ref/menu.png" main-menu

# Wider than 4:3: the same picture in the middle, black bars at the sides.
xdotool windowsize --sync "$wid" 1100 500
wait_for "$work/ref/menu.png" letterboxed-menu

# Extended keys, a shifted keypad arrow (a digit) and a plain one; none changes the main menu.
xdotool key --window "$wid" --delay 50 Right Left shift+KP_Up KP_Up Q
wait_for "$work/ref/quit.png" quit-menu
xdotool key --window "$wid" E

status=-1
for _ in $(seq 100); do
    if ! kill -0 "$prog_pid" 2>/dev/null; then
        wait "$prog_pid"
        status=$?
        break
    fi
    sleep 0.1
done
((status >= 0)) || fail "the program did not end within 10 s of Q E"
prog_pid=""
((status == 0)) || fail "exit status $status, not 0"

# Every key handed to the program is in the transcript, in the order typed.
want=$'key <RIGHT>\nkey <LEFT>\nkey 8\nkey <UP>\nkey Q\nkey E'
got=$(grep '^key ' transcript.txt)
[[ $got == "$want" ]] || fail "keys in the transcript:"$'\n'"$got"$'\n'"expected:"$'\n'"$want"
grep -qx 'text 1 1   Exit-kurvanta  Reset  Cancel  ' transcript.txt || fail "no quit menu in the transcript"

ok=1
echo "window test passed"
