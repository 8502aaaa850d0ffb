#!/bin/bash
# The graphics screens in a terminal with pixels: a real xterm, started as
# a VT340 with sixel and 256 colour registers under Xvfb, runs
# `galo_en /S:1` to the test chart; a screenshot of the xterm shows the chart
# at its own size, pixel for pixel the framebuffer's picture (F12). Esc
# leaves a clean text screen, and the exit leaves nothing of the picture.
# Usage: xterm_sixel.sh <galo_en> [<galo_es>]
set -u
galo_en=$1
here=$(cd "$(dirname "$0")" && pwd)

for tool in xterm Xvfb xdotool import convert python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
xterm_pid=""
cleanup() {
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$work/shot.png" ] && cp "$work/shot.png" "${TMPDIR:-/tmp}/xterm_sixel_failure.png" &&
    echo "(the last screenshot: ${TMPDIR:-/tmp}/xterm_sixel_failure.png)"
  exit 1
}
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out after ${seconds} s waiting for $what"
    sleep 0.1
  done
}
file_exists() { [ -s "$1" ]; }

source "$here/../lib/xvfb.bash"
start_xvfb_screen 1024x768

# The fixed font's cells are 6 x 13 pixels: 120 x 40 cells hold 640 x 480.
xterm -ti vt340 -geometry 120x40+0+0 -fn fixed -b 0 -bw 0 \
  -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
  -xrm 'XTerm*allowWindowOps: true' -xrm 'XTerm*background: black' \
  -xrm 'XTerm*foreground: gray90' \
  -e sh -c "cd '$work' && env -u COLORTERM TERM=xterm '$galo_en' /S:1 /F:RESULT; touch ended; sleep 60" &
xterm_pid=$!

find_window() { window=$(xdotool search --pid "$xterm_pid" 2>/dev/null | head -1); [ -n "$window" ]; }
wait_until 20 "the xterm window" find_window
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool mousemove --window "$window" 100 100
shoot() { import -window "$window" "$work/shot.png" 2>/dev/null; }
# The screen as two screenshots 0.3 s apart agree on it.
settled() {
  shoot && cp "$work/shot.png" "$work/shot.a.png" && sleep 0.3 && shoot &&
    cmp -s "$work/shot.a.png" "$work/shot.png"
}
shows_text() {
  settled || return 1
  # The text screen has its title bar: white on blue across the top row.
  python3 "$here/xterm_sixel_check.py" title "$work/shot.png"
}

wait_until 30 "the main menu" shows_text
xdotool key --window "$window" --clearmodifiers Return 2>/dev/null || xdotool key Return
wait_until 240 "the test chart (RESULT.TXT)" file_exists "$work/RESULT.TXT"
xdotool key F12
wait_until 20 "the F12 picture" compgen -G "$work/*.PNG" >/dev/null
picture=$(compgen -G "$work/*.PNG" | head -1)
wait_until 20 "the chart to settle" settled
python3 "$here/xterm_sixel_check.py" same "$work/shot.png" "$picture" ||
  fail "the xterm does not show the framebuffer pixel for pixel"

xdotool key Escape
wait_until 30 "the main menu after the chart" shows_text
python3 "$here/xterm_sixel_check.py" clean "$work/shot.png" ||
  fail "the chart's pixels are left around the text screen"

xdotool key Escape
wait_until 30 "the program's end" file_exists "$work/ended"
wait_until 20 "the goodbye screen to settle" settled
python3 "$here/xterm_sixel_check.py" clean "$work/shot.png" ||
  fail "the chart's pixels are left at the shell prompt"

echo "PASS: xterm shows the chart in sixel pixel for pixel, and leaves nothing behind"
