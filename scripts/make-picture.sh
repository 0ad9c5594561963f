#!/usr/bin/env bash
# Makes the README's picture with the program itself, headless: the example sweep read from the
# command line and plotted, then a straight-line fit over its falling half.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/MR_SWEEP.DAT "$work/"
printf 'F<CR>0<CR><SNAP picture>' > "$work/keys"
(cd "$work" && "$OLDPWD/build/kurvanta" --headless --keys keys MR_SWEEP.DAT 2>/dev/null) || true
cp "$work/picture.png" docs/kurvanta.png
echo "docs/kurvanta.png written"
