#!/bin/bash
# A terminal that stops reading, and one that goes away without a hang-up,
# played through a pseudo-terminal (hostile_terminal.py). Reading stops
# during a test and SIGTERM or SIGINT comes: the program ends within 2 s
# (times the build's GALO_TIME_SCALE), where writes waiting for the terminal
# would never end it, with that signal's status and the pty's modes as they
# were before. The terminal closes during a test with no hang-up sent: the
# run ends as on a hang-up.
# Usage: terminal_stalled.sh <galo_en> [<galo_es>]
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.bash"
need python3
make_work
python3 "$here/hostile_terminal.py" "$1" "$work" stall-TERM stall-INT gone ||
  fail "a stalled or vanished terminal was not handled"
echo "PASS: a stalled terminal holds no ending up, a vanished one ends the run as a hang-up"
