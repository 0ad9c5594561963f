#!/usr/bin/env bash
# Makes the desktop icon with the program itself, headless: the example sweep plotted with a
# straight-line fit, as in the README's picture, cut to the plot frame and made 128 x 128 with
# ImageMagick (the lines thickened first, so that they stay visible at that size).
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/MR_SWEEP.DAT "$work/"
printf 'F<CR>0<CR><SNAP picture>' > "$work/keys"
(cd "$work" && "$OLDPWD/build/kurvanta" --headless --keys keys MR_SWEEP.DAT 2>/dev/null) || true
# The frame of the 640 x 350 screen: its left axis at x 51, its bottom axis at y 300.
convert "$work/picture.png" -crop 590x290+47+16 +repage -morphology Dilate Disk:2 \
  -resize '128x128!' -strip docs/kurvanta-icon.png
echo "docs/kurvanta-icon.png written"
