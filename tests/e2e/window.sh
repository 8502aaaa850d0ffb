#!/bin/bash
# The SDL2 window under Xvfb: a screenshot of the window is the framebuffer
# scaled by whole numbers and letterboxed at 4:3, pixel for pixel; keys
# typed into the window reach pollKey as PC keys; F12 saves a picture
# without the program seeing the key; Ctrl+C in the window ends the program
# as it does in a terminal (status 130). Drives tests/window_probe, a small
# program that shows known shapes through the real host.
set -u
source "$(dirname "$0")/lib/xvfb.bash"
galo_en="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
probe="$(dirname "$galo_en")/tests/window_probe"

command -v Xvfb >/dev/null || { echo "SKIP: Xvfb is not installed"; exit 0; }
for tool in xdotool xwd convert compare; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
done
[ -x "$probe" ] || { echo "FAIL: no window probe at $probe"; exit 1; }

# In a sanitizer build, the system's display libraries (D-Bus, the GL
# drivers) keep a few allocations to the end; leaks are the unit tests' job.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

work=$(mktemp -d)
xvfb_pid=
probe_pid=
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -s "$work/err" ] && { echo "--- probe's stderr:"; cat "$work/err"; }
  exit 1
}

# Xvfb picks a free display itself and tells its number.
start_xvfb_screen 1400x1050

# Starts the probe in a mode and waits for its window.
start_probe() {
  local mode=$1
  rm -f "$work/picture.png" "$work/keys.log"
  (cd "$work" && exec "$probe" "$mode" "$work/picture.png" "$work/keys.log" </dev/null >"$work/out" 2>"$work/err") &
  probe_pid=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^GALO$' 2>/dev/null | head -1)
  [ -n "$window" ] || fail "no window appeared ($mode)"
  for _ in $(seq 100); do
    [ -s "$work/picture.png" ] && [ -e "$work/keys.log" ] && break
    sleep 0.1
  done
  [ -s "$work/picture.png" ] || fail "the probe saved no picture ($mode)"
  sleep 0.5
}

# Ends the probe and returns its status.
end_status() {
  local status
  for _ in $(seq 100); do
    kill -0 "$probe_pid" 2>/dev/null || break
    sleep 0.1
  done
  wait "$probe_pid"
  status=$?
  probe_pid=
  return $status
}

# A screenshot shows only what is on the screen: the window goes to the
# top-left corner first.
resize_window() {
  xdotool windowmove "$window" 0 0
  xdotool windowsize "$window" "$1" "$2"
  sleep 0.7
}

# The window's picture against the framebuffer scaled by sx x sy and placed
# at (x, y) on black.
check_shot() {
  local what=$1 width=$2 height=$3 scale=$4 x=$5 y=$6
  local geometry
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "${width}x${height}" ] || fail "$what: the window is $geometry, expected ${width}x${height}"
  convert -size "${width}x${height}" xc:black \( "${picture:-$work/picture.png}" -scale "$scale" \) \
    -geometry "+$x+$y" -composite "$work/expected.png"
  local differing
  # The window may still be taking its new size: look again for a while.
  for _ in $(seq 20); do
    xwd -id "$window" -silent | convert xwd:- "$work/shot.png" || fail "$what: no screenshot"
    differing=$(compare -metric AE "$work/shot.png" "$work/expected.png" "$work/diff.png" 2>&1)
    [ "$differing" = "0" ] && return 0
    sleep 0.2
  done
  fail "$what: $differing pixels differ from the scaled framebuffer"
}

# 1. 640 x 480 in a 640 x 480 window: one to one. Then a wide window:
#    letterboxed, still at scale 1 and centred.
start_probe 640
check_shot "640x480" 640 480 "100%x100%" 0 0
resize_window 1000 500
check_shot "640x480 in a wide window" 1000 500 "100%x100%" 180 10

# Keys typed into the window reach pollKey, printable ones from the text
# input, the others as PC keys; F12 is the platform's own.
xdotool windowfocus --sync "$window"
xdotool key Up Down Left Right Home End Prior Next Insert Delete F1 F10 F11
xdotool key a shift+b space Return Tab BackSpace F12 Escape
end_status || fail "the probe ended with status $?"
expected_keys="0048 0050 004b 004d 0047 004f 0049 0051 0052 0053 003b 0044 0085 61 42 20 0d 09 08 1b"
got_keys=$(tr '\n' ' ' <"$work/keys.log" | sed 's/ $//')
[ "$got_keys" = "$expected_keys" ] || fail "keys: got '$got_keys', expected '$expected_keys'"
[ -s "$work/GALO0001.PNG" ] || fail "F12 saved no picture"

# 2. 320 x 200 in the 640 x 480 window: twice as large, with bars above and
#    below at 4:3.
start_probe 320
check_shot "320x200" 640 480 "200%x200%" 0 40
resize_window 1300 1000
# The 4:3 area is 1300 x 975: four times in each direction.
check_shot "320x200 in a larger window" 1300 1000 "400%x400%" 10 100

# 3. Ctrl+C in the window ends the program as in a terminal.
xdotool windowfocus --sync "$window"
xdotool key ctrl+c
end_status
status=$?
[ "$status" = 130 ] || fail "Ctrl+C in the window: status $status, expected 130"

# 4. The text mode goes to the window when stdout is not a terminal. Its
#    picture, saved with F12 by the program's own picture service, is what
#    the window shows. Esc leaves the menu; the goodbye text goes to stdout.
(cd "$work" && exec "$galo_en" </dev/null >"$work/out" 2>"$work/err") &
probe_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^GALO$' 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window for the text mode"
sleep 1.5  # the menu's opening animation
rm -f "$work/GALO0001.PNG"
xdotool windowfocus --sync "$window"
xdotool key F12
for _ in $(seq 50); do
  [ -s "$work/GALO0001.PNG" ] && break
  sleep 0.1
done
[ -s "$work/GALO0001.PNG" ] || fail "F12 saved no picture of the text mode"
picture="$work/GALO0001.PNG" check_shot "the text mode" 640 480 "100%x100%" 0 40
# The window's title says so for a moment, then is the program's name again.
title=$(xdotool getwindowname "$window")
[ "$title" = "GALO - saved GALO0001.PNG" ] || fail "F12: the title says '$title'"
for _ in $(seq 50); do
  [ "$(xdotool getwindowname "$window")" = "GALO" ] && break
  sleep 0.1
done
[ "$(xdotool getwindowname "$window")" = "GALO" ] || fail "F12: the note stayed in the title"
xdotool key Escape
end_status || fail "galo_en ended with status $?"
grep -q "See you next test" "$work/out" || fail "the goodbye text did not reach stdout: $(cat "$work/out")"

# 5. With a terminal: the menu stays in the terminal, the CPU chart opens
#    the window, and the window goes out of sight when the program returns
#    to the menu; a second visit shows it again at once.
if command -v tmux >/dev/null; then
  socket="galo_window_$$"
  tm() { tmux -L "$socket" "$@"; }
  pane_has() { tm capture-pane -p -t galo | grep -q -- "$1"; }
  visible_windows() { xdotool search --onlyvisible --name '^GALO$' 2>/dev/null | wc -l; }
  tm new-session -d -s galo -x 80 -y 25 "env DISPLAY=$DISPLAY $galo_en; echo STATUS=\$?; sleep 60"
  for _ in $(seq 100); do pane_has "Main menu" && break; sleep 0.1; done
  pane_has "Main menu" || { tm kill-server; fail "no menu in the terminal"; }
  [ "$(visible_windows)" = 0 ] || { tm kill-server; fail "a window opened for the text mode"; }
  tm send-keys -t galo Down
  sleep 0.3
  tm send-keys -t galo Enter
  # The CPU speed test runs first.
  window=$(timeout 120 xdotool search --sync --onlyvisible --name '^GALO$' 2>/dev/null | head -1)
  [ -n "$window" ] || { tm kill-server; fail "the CPU chart opened no window"; }
  tm send-keys -t galo Escape
  for _ in $(seq 100); do [ "$(visible_windows)" = 0 ] && break; sleep 0.1; done
  [ "$(visible_windows)" = 0 ] || { tm kill-server; fail "the window stayed after the chart"; }
  for _ in $(seq 100); do pane_has "Main menu" && break; sleep 0.1; done
  pane_has "Main menu" || { tm kill-server; fail "the menu did not come back to the terminal"; }
  tm send-keys -t galo Down
  sleep 0.3
  tm send-keys -t galo Enter
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^GALO$' 2>/dev/null | head -1)
  [ -n "$window" ] || { tm kill-server; fail "the window did not show again"; }
  tm send-keys -t galo Escape
  sleep 0.5
  tm send-keys -t galo Escape
  for _ in $(seq 100); do pane_has "^STATUS=" && break; sleep 0.1; done
  pane_has "^STATUS=0" || { tm capture-pane -p -t galo; tm kill-server; fail "galo_en did not end cleanly"; }
  tm kill-server
else
  echo "note: tmux is missing, the window beside a terminal is not tested"
fi

echo "PASS: the window shows the framebuffer exactly and its keys reach the program"
