#!/usr/bin/env bash
# The window end to end on a virtual X server. The window must show what the headless program
# draws at the same point (main menu, quit menu), letterboxed when it is not 4:3; keys typed into
# it reach the program in order; Q E ends it with status 0. A second run types its key script
# first, and closing its window ends it with status 0 as well; a third plays the title's tune; a
# fourth pastes a file name from the X clipboard (Ctrl+V, Shift+Ins) and steps the cursor ten
# points with Shift and the ordinary arrows, and must then show what the headless program shows.
# Without a sound device a start says nothing on stderr, and a tune says once that it is not
# heard. Under a window manager (openbox), F11 and Alt+Enter switch between full screen, where
# the picture is the largest 4:3 that fits, with black bars and only the screen's own colours,
# and the window's last size; neither reaches the program as a key.
#   usage: window_test.sh KURVANTA_BINARY CLOSE_WINDOW_BINARY
# Exit status 77 (a skip) when a needed tool is missing; the folder of a failed run is kept.
set -uo pipefail

bin=$(realpath "${1:?usage: window_test.sh KURVANTA_BINARY CLOSE_WINDOW_BINARY}")
close_window=$(realpath "${2:?usage: window_test.sh KURVANTA_BINARY CLOSE_WINDOW_BINARY}")
for tool in Xvfb xdotool xclip import convert compare identify openbox; do
    command -v "$tool" >/dev/null || { echo "skip: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kv-window.XXXXXX")
xvfb_pid="" prog_pid="" clip_pid="" wm_pid="" ok=0
cleanup() {
    [[ -n $prog_pid ]] && kill -9 "$prog_pid" 2>/dev/null
    [[ -n $clip_pid ]] && kill "$clip_pid" 2>/dev/null
    [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    if ((ok)); then rm -rf "$work"; else echo "the run is kept in $work"; fi
}
trap cleanup EXIT

run=""
fail() {
    echo "FAIL: $*"
    [[ -s $run/stderr.txt ]] && { echo "--- the program's stderr:"; cat "$run/stderr.txt"; }
    exit 1
}

# What the window must show: the headless program's own screen after the same keys. Each run
# ends where its script runs out (status 3) and leaves its screen.
mkdir -p "$work/ref"
# A data file of 100 points, Y = 2X, for the cursor; the same in every folder that reads it.
data_file() {
    for ((i = 1; i <= 100; i++)); do printf '%d %d\r\n' "$i" $((2 * i)); done >"$1/P100P100.DAT"
}
data_file "$work/ref"
reference() {
    local name=$1 keys=$2
    printf '%s' "$keys" >"$work/ref/$name.keys"
    (cd "$work/ref" &&
        "$bin" --headless --keys "$name.keys" --screenshot "$name.png" >/dev/null 2>&1)
    [[ -s $work/ref/$name.png ]] || fail "no reference screen $name from $bin --headless"
}
reference menu ""
reference quit "Q"
reference axes "<RIGHT>"
reference plotted "D<CR>P100P100.DAT<CR><CR>S"
(cd "$work/ref" && "$bin" --headless --keys plotted.keys --transcript plotted.transcript \
    >/dev/null 2>&1)
reference cursor "D<CR>P100P100.DAT<CR><CR>SC<S-UP><S-UP>"
read -r ref_w ref_h < <(identify -format '%w %h\n' "$work/ref/menu.png")

# Xvfb picks a free display itself and tells its number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -1 "$work/display")
export SDL_AUDIODRIVER=dummy

# Starts the program in a fresh folder ($run) with further arguments; sets prog_pid and wid.
start() {
    run=$work/$1
    shift
    mkdir -p "$run"
    cd "$run" || exit 1
    # SDL unloads the X11 and D-Bus libraries it opened itself when it quits, and what they still
    # held then looks leaked to a sanitizer build; the headless runs check the program for leaks.
    ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
        "$bin" --transcript transcript.txt "$@" >stdout.txt 2>stderr.txt &
    prog_pid=$!
    find_window 20 || fail "no window named Kurvanta within 20 s"
}

# Sets wid to the program's window. SDL may replace the first X window it made by another when
# the renderer starts, so a window found early can be gone a moment later: look finds it again.
find_window() {
    wid=$(timeout "$1" xdotool search --sync --pid "$prog_pid" --name '^Kurvanta$' | tail -1)
    [[ -n $wid ]]
}

# Waits at most 10 s for the program to end; it must end with status 0.
expect_exit_0() {
    local status=-1
    for _ in $(seq 100); do
        if ! kill -0 "$prog_pid" 2>/dev/null; then
            wait "$prog_pid"
            status=$?
            break
        fi
        sleep 0.1
    done
    ((status >= 0)) || fail "the program did not end within 10 s after $1"
    prog_pid=""
    ((status == 0)) || fail "exit status $status after $1, not 0"
}

menu_text() {  # pixels of the menu text's colour in the first text row
    convert "$1" -crop "${ref_w}x14+0+0" +repage txt:- | grep -ci '#FFFF00'
}
non_black() {
    convert shot.png -crop "$1" +repage txt:- | grep -v '^#' | grep -vci '#000000'
}

# Compares the window's 4:3 view with a reference; sets diff (differing pixels), yellow (menu
# text pixels) and bars (pixels that are not black beside the view).
diff=-1 yellow=-1 bars=0
look() {
    local ref=$1 X Y WIDTH HEIGHT SCREEN WINDOW geometry
    if ! geometry=$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null); then
        find_window 2
        return 1
    fi
    eval "$geometry"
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
        bars=$(($(non_black "$((x - X))x${HEIGHT}+${X}+${Y}") +
            $(non_black "$((X + WIDTH - x - w))x${HEIGHT}+$((x + w))+${Y}")))
    fi
    return 0
}

# Waits until the window shows the reference (at most 20 s: the title comes first). A few pixels
# may differ where another renderer rounds the scaling differently; a blank window differs in
# every pixel of the menu text.
wait_for() {
    local ref=$work/ref/$1.png what=$2 least
    least=$(menu_text "$ref")
    ((least >= 500)) || fail "the reference for $what shows no menu"
    least=$((least * 9 / 10))
    for _ in $(seq 40); do
        kill -0 "$prog_pid" 2>/dev/null || fail "the program ended while waiting for $what"
        if look "$ref" && [[ $diff =~ ^[0-9]+$ ]] &&
            ((diff <= 40 && yellow >= least && bars == 0)); then
            cp shot.png "shot-$what.png"
            return 0
        fi
        sleep 0.5
    done
    cp shot.png "shot-$what.png" 2>/dev/null
    fail "the window does not show $what:" \
        "$diff pixels differ, $yellow menu-text pixels, $bars in the bars"
}

# Waits at most 20 s for a line of the transcript that holds the given text.
wait_line() {
    for _ in $(seq 200); do
        grep -qF -- "$1" transcript.txt 2>/dev/null && return 0
        kill -0 "$prog_pid" 2>/dev/null || fail "the program ended while waiting for '$1'"
        sleep 0.1
    done
    fail "no '$1' in the transcript within 20 s:"$'\n'"$(tail -5 transcript.txt)"
}

expect_keys() {
    local got
    got=$(grep '^key ' transcript.txt)
    [[ $got == "$1" ]] || fail "keys in the transcript:"$'\n'"$got"$'\n'"expected:"$'\n'"$1"
}

# 1. Typed keys, the picture, letterboxing, and the program's own way out.
start typed
wait_for menu main-menu
# Wider than 4:3: the same picture in the middle, black bars at the sides.
xdotool windowsize --sync "$wid" 1100 500
wait_for menu letterboxed-menu
# F12 saves the screen as the next free KVSCRnnn.PNG and gives the program no key.
xdotool key --window "$wid" F12
d=none
for _ in $(seq 50); do
    [[ -s KVSCR001.PNG ]] && d=$(compare -metric AE KVSCR001.PNG "$work/ref/menu.png" null: 2>&1)
    [[ ${d%% *} == 0 ]] && break
    sleep 0.1
done
[[ ${d%% *} == 0 ]] || fail "F12 saved no KVSCR001.PNG of the main menu: $d"
# Extended keys, a shifted keypad arrow (a digit) and a plain one; none changes the main menu.
xdotool key --window "$wid" --delay 50 Right Left shift+KP_Up KP_Up Q
wait_for quit quit-menu
xdotool key --window "$wid" E
expect_exit_0 "Q E"
expect_keys $'key <RIGHT>\nkey <LEFT>\nkey 8\nkey <UP>\nkey Q\nkey E'
grep -qx 'text 1 1   Exit-kurvanta  Reset  Cancel  ' transcript.txt ||
    fail "no quit menu in the transcript"

# 2. The key script comes first; closing the window quits through the program's own steps.
printf '<RIGHT>' >"$work/right.keys"
start closed --keys "$work/right.keys"
wait_for axes script-typed
"$close_window" "$wid" || fail "could not ask the window to close"
expect_exit_0 "the window was closed"
expect_keys 'key <RIGHT>'

# 3. The title's tune reaches the sound device: SDL's disk driver writes what it would play.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/tune/audio.raw start tune /M
wait_for menu menu-after-tune
xdotool key --window "$wid" Q
wait_for quit quit-after-tune
xdotool key --window "$wid" E
expect_exit_0 "Q E after the tune"
grep -q '^play MB' transcript.txt || fail "no tune in the transcript"
# 16-bit mono samples at 44100 a second; every tune sounds for longer than a second.
sounding=$(od -An -v -td2 -w2 audio.raw 2>/dev/null | awk '$1 != 0' | wc -l)
((sounding >= 44100)) || fail "the tune gave $sounding sounding samples, fewer than a second's"

# 4. Paste and Shift with the ordinary arrows. The clipboard holds two lines; only the first is
# pasted, twice: by Ctrl+V and by Shift+Ins.
printf 'P100\nnot this\n' | xclip -selection clipboard -i -quiet -loops 0 >/dev/null 2>&1 &
clip_pid=$!
mkdir -p "$work/paste"
data_file "$work/paste"
start paste
wait_for menu menu-before-paste
# Each key waits for the menu or question it answers: a key typed ahead of a menu that is still
# being drawn may be taken by a poll, as the keyboard of a slow (sanitizer) build shows.
xdotool key --window "$wid" D
wait_line 'text 1 1   Read-data-from-disk'
xdotool key --window "$wid" Return
wait_line 'text 1 1 Name of data file'
xdotool key --window "$wid" --delay 50 ctrl+v shift+Insert period D A T Return
wait_line 'text 1 1   Read-it'
xdotool key --window "$wid" Return
wait_line 'Options  Screen-Plot'
xdotool key --window "$wid" S
wait_for plotted plotted-pasted-name  # a key typed while the plot is drawn would be lost
xdotool key --window "$wid" --delay 50 C shift+Up shift+Up
wait_for cursor cursor-ten-points
xdotool key --window "$wid" --delay 50 Escape Q E
expect_exit_0 "Esc Q E after the cursor"
grep -qx 'text 1 39 P100P100.DAT' transcript.txt ||
    fail "the pasted name is not the answer:"$'\n'"$(grep '^text 1 39' transcript.txt)"
keys=$(grep '^key ' transcript.txt | tr '\n' ' ')
[[ $keys == *"key <^V> key <^V> "* && $keys == *"key C key <S-UP> key <S-UP> "* ]] ||
    fail "keys in the transcript: $keys"

# Q, then E once the quit menu is up. The E ends the program between its press and release, so
# xdotool fails to release it in the window gone; released here, or it repeats in the next run.
quit_by_keys() {
    xdotool key --window "$wid" Q
    wait_line 'Exit-kurvanta  Reset  Cancel'
    xdotool key --window "$wid" E 2>/dev/null
    xdotool keyup E
}

# 5. No sound device (a driver that is not there): a start says nothing at all; a tune says once
# that it cannot be played.
SDL_AUDIODRIVER=none-such start silent
wait_for menu menu-without-sound
quit_by_keys
expect_exit_0 "Q E without sound"
[[ ! -s stderr.txt ]] || fail "a start without sound printed: $(cat stderr.txt)"
SDL_AUDIODRIVER=none-such start silent-tune /M
wait_for menu menu-after-unheard-tune
quit_by_keys
expect_exit_0 "Q E after a tune without sound"
[[ $(wc -l <stderr.txt) == 1 ]] && grep -q '^kurvanta: the tune cannot be played' stderr.txt ||
    fail "not one line for the unheard tune: $(cat stderr.txt)"

# 6. Full screen, which the window manager carries out.
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!
sleep 1
mkdir -p "$work/full"
data_file "$work/full"
start full --keys "$work/ref/plotted.keys"
# The window manager's frame moves the window's picture off the place look expects; only full
# screen has none.
wait_line 'Options  Screen-Plot  Cursor'
sleep 0.5
geometry() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)"
    echo "${WIDTH}x${HEIGHT}+${X}+${Y}"
}
# Waits at most 5 s for the window's geometry to become the one given.
wait_geometry() {
    for _ in $(seq 50); do
        [[ $(geometry) == "$1" ]] && return 0
        sleep 0.1
    done
    fail "the window is $(geometry) after $2, not $1"
}
read -r root_w root_h < <(xdotool getdisplaygeometry)
windowed=$(geometry)
# The bounding box of what is not black, as W H X Y.
lit_box() { convert "$1" -trim -format '%w %h %X %Y\n' info: | tr -d '+'; }
read -r ref_lw ref_lh ref_lx ref_ly < <(lit_box "$work/ref/plotted.png")
for keys in F11 alt+Return; do
    xdotool key --window "$wid" "$keys"
    wait_geometry "${root_w}x${root_h}+0+0" "$keys"
    wait_for plotted "full-screen-by-$keys"
    # The picture's shape measured on the screen: the lit box of the reference scaled across
    # and up, with the bars above and below (the 1280 x 1024 screen is taller than 4:3).
    read -r lw lh lx ly < <(lit_box shot.png)
    shape=$(awk -v lw="$lw" -v lh="$lh" -v rw="$ref_lw" -v rh="$ref_lh" -v W="$ref_w" -v H="$ref_h" \
        'BEGIN { printf "%.3f", (lw / rw * W) / (lh / rh * H) }')
    awk -v s="$shape" 'BEGIN { exit !(s > 4 / 3 * 0.99 && s < 4 / 3 * 1.01) }' ||
        fail "full screen by $keys: the picture is $shape as wide as high, not 4:3"
    view_h=$((root_w * 3 / 4)) bar=$(((root_h - root_w * 3 / 4) / 2))
    ((lw * ref_w >= (root_w - 2) * ref_lw && ly >= bar)) ||
        fail "full screen by $keys: the picture ${lw}x${lh}+${lx}+${ly} is not the largest 4:3"
    top=$(non_black "${root_w}x${bar}+0+0") bottom=$(non_black "${root_w}x${bar}+0+$((bar + view_h))")
    ((top == 0 && bottom == 0)) || fail "full screen by $keys: the bars are not black"
    # Nearest-pixel scaling: no colour of the screen is a blend of two of the picture.
    colours=$(convert shot.png -format '%k' info:) ref_colours=$(convert "$work/ref/plotted.png" -format '%k' info:)
    ((colours <= ref_colours)) ||
        fail "full screen by $keys: $colours colours where the picture has $ref_colours"
    xdotool key --window "$wid" "$keys"
    wait_geometry "$windowed" "$keys a second time"
done
quit_by_keys
expect_exit_0 "Q E after full screen"
expect_keys "$(grep '^key ' "$work/ref/plotted.transcript")"$'\nkey Q\nkey E'
kill "$wm_pid" 2>/dev/null
wm_pid=""

ok=1
echo "window test passed"
