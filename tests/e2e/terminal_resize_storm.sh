#!/bin/bash
# A resize storm: 100 SIGWINCH a second from the program's start to its end,
# through a /S:1 full test in a pseudo-terminal of 100 x 40 cells of 6 x 13
# pixels, as sixel and as block symbols. Every run ends on its own with
# status 0. A resize has everything drawn anew, the terminal cleared first,
# but at most once a redraw interval after the last such redraw, and the
# interval is never shorter than 100 ms (longer while a costly picture is
# shown); only a new screen (a new mode, the menu after a test) is drawn in
# full at once whatever the interval. So a run of S seconds clears the
# terminal at most S / 0.1 times, plus once for its first screen and once
# for each new one: a full test shows some 20 screens, and 50 are allowed.
# That holds however fast the machine draws (a run here clears it some 50
# to 100 times in a minute, in every build). A storm drawn anew on every
# SIGWINCH clears it up to 100 times a second, and is caught wherever a
# full redraw costs well under a tenth of a second; a build too slow for
# that (ThreadSanitizer on a small machine) may not tell it, but the bound
# is held there as well.
# Usage: terminal_resize_storm.sh <galo_en> [<galo_es>]
set -u
galo_en=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/lib/common.bash"
need python3

make_work
pids=()
at_exit 'for pid in "${pids[@]}"; do kill "$pid"; done'

# run PICTURE: the counts of a storm's run in $work/PICTURE.json.
run() {
  mkdir -p "$work/$1"
  env -i ASAN_OPTIONS="${ASAN_OPTIONS:-}" TSAN_OPTIONS="${TSAN_OPTIONS:-}" PATH=/usr/bin:/bin \
    HOME="$work" XDG_DATA_HOME="$work/data" TERM=xterm-256color GALO_PICTURE="$1" \
    python3 "$here/lib/pty_run.py" --size 100x40 --pixels 600x520 --storm 100 \
    --deadline "$(scaled 240)" --work "$work/$1" -- "$galo_en" /S:1 /F:R \
    >"$work/$1.json" 2>"$work/$1.err" &
  pids+=($!)
}
run sixel
run symbols
for index in "${!pids[@]}"; do
  wait "${pids[$index]}" || {
    cat "$work"/*.err
    fail "a run did not finish (its harness said why above)"
  }
done
pids=()

for picture in sixel symbols; do
  python3 - "$work/$picture.json" "$picture" <<'PY' ||
import json, sys
run = json.load(open(sys.argv[1]))
picture = sys.argv[2]
shortest_interval = 0.1  # seconds
screens = 50
bound = int(run["seconds"] / shortest_interval) + 1 + screens
print(f"{picture}: {run['clears']} clears (at most {bound}) and {run['pictures']} images "
      f"in {run['seconds']:.1f} s, {run['total']} bytes")
if run["status"] != 0:
    sys.exit(f"the storm's run ended with status {run['status']}")
if run["clears"] > bound:
    sys.exit(f"the storm had everything drawn anew {run['clears']} times in "
             f"{run['seconds']:.1f} s: more than once a {shortest_interval} s interval")
PY
    fail "$picture: the storm was drawn anew too often or the run failed"
done
echo "PASS: a resize storm is drawn anew at most once a redraw interval, sixel and symbols"
