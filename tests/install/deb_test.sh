#!/usr/bin/env bash
# The Debian package as scripts/make-deb.sh makes it: kurvanta_<version>_<arch>.deb with stripped
# programs, dependencies worked out from their libraries (libpng and zlib among them, not copied
# in), the man pages, the desktop entry, the icon, the copyright and changelog. Unpacked with
# dpkg-deb -x into a scratch folder, its kurvanta runs the example headless and hands a window run
# to its own kurvanta-window. Where lintian is installed, it must report no error.
#   usage: deb_test.sh BUILD_DIR SOURCE_DIR
# Exit status 77 (a skip) when dpkg-deb, dpkg-shlibdeps, dpkg-buildflags or cpack is missing.
set -uo pipefail
build=$(realpath "${1:?usage: deb_test.sh BUILD_DIR SOURCE_DIR}")
src=$(realpath "${2:?usage: deb_test.sh BUILD_DIR SOURCE_DIR}")
for tool in dpkg-deb dpkg-shlibdeps dpkg-buildflags cpack readelf; do
    command -v "$tool" >/dev/null || { echo "skip: $tool is not installed"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/kv-deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The package build keeps its folder inside the build tree, so that a second run only relinks.
deb=$(bash "$src/scripts/make-deb.sh" "$build/deb") || { echo "FAIL: make-deb.sh"; exit 1; }
version=$(sed -n 's/^project(kurvanta VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[[ $(basename "$deb") == "kurvanta_${version}_$(dpkg --print-architecture).deb" ]] ||
    fail "the package is named $(basename "$deb")"

fields=$(dpkg-deb -f "$deb")
grep -qx 'Package: kurvanta' <<<"$fields" || fail "no package name: $fields"
grep -qx "Version: $version" <<<"$fields" || fail "not version $version: $fields"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libsdl2-2.0-0 libpng16-16 zlib1g libcairo2 console-setup-linux hershey-fonts-data; do
    [[ $depends == *"$lib"* ]] || fail "no dependency on $lib: $depends"
done

dpkg-deb -x "$deb" "$work/root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
root=$work/root/usr
for f in bin/kurvanta bin/kurvanta-window share/man/man1/kurvanta.1.gz \
    share/man/man1/kurvanta-window.1.gz share/applications/kurvanta.desktop \
    share/icons/hicolor/128x128/apps/kurvanta.png share/doc/kurvanta/copyright \
    share/doc/kurvanta/changelog.gz; do
    [[ -s $root/$f ]] || fail "the package has no $f"
done
for p in kurvanta kurvanta-window; do
    sections=$(readelf -S -W "$root/bin/$p" 2>/dev/null)
    [[ $sections != *".symtab"* && $sections != *".debug_"* ]] || fail "$p is not stripped"
done
readelf -d -W "$root/bin/kurvanta" | grep -q 'NEEDED.*libpng16' ||
    fail "kurvanta has libpng copied in, not linked"

# The unpacked program, run where it lies: the example read from the command line and plotted.
mkdir -p "$work/run"
cp "$src/examples/MR_SWEEP.DAT" "$work/run/"
printf '<SNAP plot>QE' >"$work/run/keys"
(cd "$work/run" && "$root/bin/kurvanta" --headless --keys keys MR_SWEEP.DAT >out.txt 2>err.txt)
status=$?
((status == 0)) || fail "the unpacked kurvanta ended with $status: $(cat "$work/run/err.txt")"
grep -q 'MR_SWEEP.DAT(T)' "$work/run/plot.txt" 2>/dev/null ||
    fail "the unpacked kurvanta did not plot the example"
"$root/bin/kurvanta" --version | head -1 | grep -qx "kurvanta $version" ||
    fail "the unpacked kurvanta --version: $("$root/bin/kurvanta" --version)"
# Without a display the window program beside it is started and says it cannot open a window.
err=$(cd "$work/run" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 \
    timeout 20 "$root/bin/kurvanta" --keys keys 2>&1 >/dev/null)
status=$?
((status == 1)) && [[ $err == *"cannot open the window"* ]] ||
    fail "the unpacked kurvanta's window run ended with $status: $err"

if command -v lintian >/dev/null; then
    report=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges')
    [[ -n $report ]] && echo "lintian: $report"
    grep -q '^E: ' <<<"$report" && fail "lintian reports errors"
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"

((failures == 0)) || exit 1
echo "deb test passed"
