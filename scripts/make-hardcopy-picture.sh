#!/usr/bin/env bash
# Makes the README's hard-copy picture with the program itself, headless: the example sweep
# read from the command line as in the screen picture, and a hard copy of it written as a PNG,
# with a data label and labels that carry sub- and superscripts.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/MR_SWEEP.DAT "$work/"
# Hard-copy, HPGL-file named SWEEP.PNG; data labels at the upper right; Go with pen 2, then the
# labels (a comma would end an answer).
printf '%s' 'HHSWEEP.PNG<CR>DUR<CR>G<CR>Bi film  4.2K<CR>' \
  'B[perp] (T)<CR>R[xx] (ohm)<CR>MR-12b at I = 10]-5[ A<CR>QE' > "$work/keys"
(cd "$work" && "$OLDPWD/build/kurvanta" --headless --keys keys MR_SWEEP.DAT 2>/dev/null) || true
cp "$work/SWEEP.PNG" docs/kurvanta-hardcopy.png
echo "docs/kurvanta-hardcopy.png written"
