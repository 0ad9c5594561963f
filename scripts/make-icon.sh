#!/usr/bin/env bash
# Makes the desktop icon from the README's picture, which the program drew itself
# (scripts/make-picture.sh: the example sweep with a straight-line fit): the plot frame cut out
# and made 128 x 128 with ImageMagick, its lines thickened first so that they stay visible.
set -euo pipefail
cd "$(dirname "$0")/.."
# The frame of the 640 x 350 screen: its left axis at x 51, its bottom axis at y 300.
convert docs/kurvanta.png -crop 590x290+47+16 +repage -morphology Dilate Disk:2 \
  -resize '128x128!' -strip docs/kurvanta-icon.png
echo "docs/kurvanta-icon.png written"
