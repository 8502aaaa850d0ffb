#!/bin/bash
# The SDL2 window under Xvfb: a screenshot of the window is the framebuffer
# scaled by whole numbers and letterboxed at 4:3, pixel for pixel; keys
# typed into the window reach pollKey as PC keys; F12 saves a picture
# without the program seeing the key; Ctrl+C in the window ends the program
# as it does in a terminal (status 130). Drives tests/window_probe, a small
# program that shows known shapes through the real host.
set -u
source "$(dirname "$0")/lib/xvfb.bash"
source "$(dirname "$0")/lib/tmux.bash"
galo_en="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
probe="$(dirname "$galo_en")/tests/window_probe"

need Xvfb xdotool xwd convert compare tmux python3
[ -x "$probe" ] || fail "no window probe at $probe"

# In a sanitizer build, the system's display libraries (D-Bus, the GL
# drivers) keep a few allocations to the end; leaks are the unit tests' job.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

make_work
probe_pid=
at_exit '[ -n "$probe_pid" ] && kill "$probe_pid"'

fail_details() { show_file "$work/err" "probe's stderr"; }

# Xvfb picks a free display itself and tells its number.
start_xvfb_screen 1400x1050

# Starts the probe in a mode and waits for its window.
start_probe() {
  local mode=$1
  rm -f "$work/picture.png" "$work/keys.log"
  (cd "$work" && exec "$probe" "$mode" "$work/picture.png" "$work/keys.log" </dev/null >"$work/out" 2>"$work/err") &
  probe_pid=$!
  window=$(timeout "$(scaled 60)" xdotool search --sync --onlyvisible --name '^GALO$' 2>/dev/null | head -1)
  [ -n "$window" ] || fail "no window was mapped within $(scaled 60) s ($mode)"
  wait_file 30 "$work/picture.png" "the probe's picture ($mode)"
  wait_until 30 "the probe's key log ($mode)" test -e "$work/keys.log"
  # The probe shows its shapes, then waits for keys.
  wait_key_wait 30 "$probe_pid" "the probe to wait for keys ($mode)"
}

# Ends the probe and returns its status.
end_status() {
  local status
  wait_ended 30 "$probe_pid" "the probe to end"
  wait "$probe_pid"
  status=$?
  probe_pid=
  return $status
}

# A screenshot shows only what is on the screen: the window goes to the
# top-left corner first.
window_size_is() {
  [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = "$1" ]
}
resize_window() {
  xdotool windowmove "$window" 0 0
  xdotool windowsize "$window" "$1" "$2"
  wait_until 30 "the window to be $1x$2" window_size_is "$1x$2"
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
  # The program may still be drawing the window at its new size: look
  # again for a while (30 s, scaled for the build).
  local deadline=$((SECONDS + $(scaled 30)))
  while ((SECONDS < deadline)); do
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
window=$(timeout "$(scaled 60)" xdotool search --sync --onlyvisible --name '^GALO$' 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window for the text mode was mapped within $(scaled 60) s"
# The menu opens with an animation, then waits for a key.
wait_key_wait 60 "$probe_pid" "the menu to wait for a key after its animation"
rm -f "$work/GALO0001.PNG"
xdotool windowfocus --sync "$window"
# The window's title says so for a moment, then is the program's name
# again. The moment is a few seconds, which a busy machine can spend
# between two looks: every title is written down as the server announces
# it, by a watcher that listens from before the key on (it writes the
# first title once it listens).
cat >"$work/titles.py" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
x.XSelectInput(display, window, 1 << 22)  # PropertyChangeMask
x.XSync(display, 0)
event = (ctypes.c_long * 24)()
last = None
while True:  # ends when the window goes: Xlib's handler ends the process
    name = ctypes.c_char_p()
    title = name.value.decode() if x.XFetchName(display, window, ctypes.byref(name)) else ""
    if title != last:
        print(title, flush=True)
        last = title
    x.XNextEvent(display, event)
PY
python3 "$work/titles.py" "$window" >"$work/titles" 2>/dev/null &
titles_pid=$!
at_exit 'kill "$titles_pid"'
wait_file 30 "$work/titles" "the watcher of the window's title to listen"
xdotool key F12
wait_file 30 "$work/GALO0001.PNG" "the picture F12 saves of the text mode"
title_was_noted() { grep -qx "GALO - saved GALO0001.PNG" "$work/titles"; }
deadline=$((SECONDS + $(scaled 30)))
until title_was_noted; do
  ((SECONDS < deadline)) || fail "F12: no note in the title within $(scaled 30) s; titles: $(tr '\n' '|' <"$work/titles")"
  sleep 0.1
done
picture="$work/GALO0001.PNG" check_shot "the text mode" 640 480 "100%x100%" 0 40
title_is_plain() { [ "$(xdotool getwindowname "$window")" = "GALO" ]; }
wait_until 30 "the note in the title to go (F12)" title_is_plain
xdotool key Escape
end_status || fail "galo_en ended with status $?"
grep -q "See you next test" "$work/out" || fail "the goodbye text did not reach stdout: $(cat "$work/out")"

# 5. With a terminal: the menu stays in the terminal, the CPU chart opens
#    the window, and the window goes out of sight when the program returns
#    to the menu; a second visit shows it again at once.
start_tmux window
visible_windows() { xdotool search --onlyvisible --name '^GALO$' 2>/dev/null | wc -l; }
no_window_visible() { [ "$(visible_windows)" = 0 ]; }
fail_details() { show_pane galo; }
tm new-session -d -s galo -x 80 -y 25 "env DISPLAY=$DISPLAY $galo_en; echo STATUS=\$?; exec '$hold'"
wait_pane galo "Main menu" "the menu in the terminal" 60
galo_pid=$(pgrep -P "$(tm display -p -t galo '#{pane_pid}')" | head -1)
[ -n "$galo_pid" ] || fail "galo_en is not running in the terminal"
wait_key_wait 60 "$galo_pid" "the menu to wait for a key"
no_window_visible || fail "a window opened for the text mode"
tm send-keys -t galo Down Enter
# The CPU speed test runs first.
window=$(timeout "$(scaled 120)" xdotool search --sync --onlyvisible --name '^GALO$' 2>/dev/null | head -1)
[ -n "$window" ] || fail "the CPU chart opened no window"
wait_key_wait 120 "$galo_pid" "the CPU chart to wait for a key"
tm send-keys -t galo Escape
wait_until 30 "the window to go after the chart" no_window_visible
wait_pane galo "Main menu" "the menu to come back to the terminal"
wait_key_wait 60 "$galo_pid" "the menu to wait for a key again"
tm send-keys -t galo Down Enter
window=$(timeout "$(scaled 60)" xdotool search --sync --onlyvisible --name '^GALO$' 2>/dev/null | head -1)
[ -n "$window" ] || fail "the window did not show again"
wait_key_wait 120 "$galo_pid" "the second CPU chart to wait for a key"
tm send-keys -t galo Escape
wait_pane galo "Main menu" "the menu after the second chart"
wait_key_wait 60 "$galo_pid" "the menu to wait for a key at the end"
tm send-keys -t galo Escape
wait_pane galo "^STATUS=" "the end of galo_en"
pane galo | grep -q "^STATUS=0" || fail "galo_en did not end cleanly"

echo "PASS: the window shows the framebuffer exactly and its keys reach the program"
