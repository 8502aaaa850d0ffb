#!/bin/bash
# A terminal that answers the probe oddly, played through a pseudo-terminal
# (hostile_terminal.py). ESC / Z, a DCS, an OSC or a DA1 split 120 ms
# apart in answer: the menu stays until a real key. A DA1 with sixel 300 ms
# after the probe: the first graphics screen is sixel. Cell sizes of 0, 1,
# 99999 and negative, or a window of 65535 x 65535 pixels: the program runs
# and shows a picture, and no sanitizer reports anything.
# Usage: terminal_answers.sh <galo_en> [<galo_es>]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.bash"
need python3
make_work
python3 "$here/hostile_terminal.py" "$1" "$work" answer-vt52 answer-dcs answer-osc answer-split \
  late-sixel cell-0 cell-1 cell-99999 cell-negative window-65535 ||
  fail "the probe's answers were not taken as they should be"
echo "PASS: odd, late and lying answers to the probe are answers, never keys or huge pictures"
