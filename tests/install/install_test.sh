#!/usr/bin/env bash
# The installed tree: `cmake --install` into a temporary prefix gives both programs, the man page,
# the desktop entry and its icon. The installed program runs a key script headless and hands a
# window run to the installed kurvanta-window (also when started through a symbolic link); the
# man page renders without a warning; the desktop entry passes desktop-file-validate.
#   usage: install_test.sh BUILD_DIR SOURCE_DIR
# Exit status 77 (a skip) when man or desktop-file-validate is missing.
set -uo pipefail

build=$(realpath "${1:?usage: install_test.sh BUILD_DIR SOURCE_DIR}")
src=$(realpath "${2:?usage: install_test.sh BUILD_DIR SOURCE_DIR}")
for tool in man desktop-file-validate; do
    command -v "$tool" >/dev/null || { echo "skip: $tool is not installed"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kv-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }

for f in bin/kurvanta bin/kurvanta-window; do
    [[ -x $prefix/$f ]] || fail "$f is not installed as a program"
done
man_page=$prefix/share/man/man1/kurvanta.1.gz
desktop=$prefix/share/applications/kurvanta.desktop
icon=$prefix/share/icons/hicolor/128x128/apps/kurvanta.png
for f in "$man_page" "$desktop" "$icon"; do
    [[ -s $f ]] || fail "${f#"$prefix"/} is not installed"
done

# A headless run of the installed program: the example read from the command line and plotted,
# then Quit, Exit.
mkdir -p "$work/run"
cp "$src/examples/MR_SWEEP.DAT" "$work/run/"
printf '<SNAP plot>QE' >"$work/run/keys"
(cd "$work/run" && "$prefix/bin/kurvanta" --headless --keys keys MR_SWEEP.DAT >out.txt 2>err.txt)
status=$?
((status == 0)) || fail "the installed kurvanta ended with $status: $(cat "$work/run/err.txt")"
grep -q 'MR_SWEEP.DAT(T)' "$work/run/plot.txt" 2>/dev/null ||
    fail "the installed kurvanta did not plot the example"

# A window run without a display: the installed window program is started and reports that it
# cannot open a window, whether kurvanta is started from the tree or through a link elsewhere.
mkdir -p "$work/elsewhere"
ln -s "$prefix/bin/kurvanta" "$work/elsewhere/kurvanta"
for bin in "$prefix/bin/kurvanta" "$work/elsewhere/kurvanta"; do
    err=$(cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \
        timeout 20 "$bin" --keys keys 2>&1 >/dev/null)
    status=$?
    ((status == 1)) || fail "$bin without a display ended with $status, not 1"
    if grep -q 'kurvanta-window' <<<"$err"; then
        fail "$bin did not find the installed kurvanta-window: $err"
    fi
    [[ -n $err ]] || fail "$bin without a display said nothing"
done

# The man page renders without a warning from man, as Debian's lintian checks it (that it names
# every option and key-script token is manual_test's).
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
    "$man_page" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man --warnings: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$man_page" 2>/dev/null | sed 's/.\x08//g')
[[ $text == *"kurvanta [options] [--] [data-file ...]"* ]] || fail "the man page has no synopsis"
for status in 0 1 2 3; do
    grep -qE "^ +$status +[A-Z]" <<<"$text" || fail "the man page does not explain exit status $status"
done

# The desktop entry starts the installed program by name and shows the installed icon.
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
grep -qx 'Exec=kurvanta %f' "$desktop" || fail "the desktop entry does not start kurvanta"
grep -qx 'Icon=kurvanta' "$desktop" || fail "the desktop entry does not name the icon"
# The icon is a 128 x 128 PNG: the signature, then the IHDR chunk's width and height.
header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
[[ $header == 89504e470d0a1a0a* ]] || fail "the icon is no PNG"
[[ ${header:32:16} == 0000008000000080 ]] || fail "the icon is not 128 x 128 (IHDR ${header:32:16})"

((failures == 0)) || exit 1
echo "install test passed"
