#!/bin/bash
# The graphics screens in kitty (Debian's package) under Xvfb: `galo_en /S:1`
# runs to the test chart with real key presses, its output recorded on the
# way by `script`. Every image arrives deflated (o=z, 24-bit RGB), the
# bytes a second from the Enter to the chart stay within the terminal's
# budget of 250 KB, and a screenshot of the window shows the chart at its
# top left pixel for pixel as the framebuffer's picture (F12) at scale 1.
# Usage: kitty_picture.sh <galo_en> [<galo_es>]
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/xvfb.bash"
need kitty Xvfb xdotool xwd convert script python3

make_work
fail_details() {
  [ -f "$work/same.txt" ] && cat "$work/same.txt"
  [ -s "$work/kitty.err" ] && { echo "--- kitty said:"; tail -5 "$work/kitty.err"; }
}
file_exists() { [ -s "$1" ]; }
program_ended() { [ -e "$work/ended" ]; }
output_has() { grep -aq -- "$1" "$work/out.bin" 2>/dev/null; }

start_xvfb_screen 1280x1024
# A window of 963 x 740 pixels: the 640 x 480 chart fits at scale 1, not 2.
# The program gets no DISPLAY, so that it draws in the terminal. A kitty
# just started may answer the probe after it has been given up, and the
# program would then draw symbols: the picture is chosen by hand.
kitty -o initial_window_width=963 -o initial_window_height=740 -o remember_window_size=no \
  -o enable_audio_bell=no -o placement_strategy=top-left -o window_padding_width=0 \
  sh -c "cd '$work' && env -u DISPLAY GALO_PICTURE=kitty script -q -f -E never -O out.bin \
    -c \"'$galo_en' /S:1 /F:RESULT\"; touch ended; exec '$hold'" 2>"$work/kitty.err" &
kitty_pid=$!
# kitty's helper processes (and what runs in its window) go with it.
at_exit "kill $kitty_pid; pkill -P $kitty_pid"
find_window() {
  kill -0 "$kitty_pid" 2>/dev/null || fail "kitty ended before it showed a window"
  window=$(xdotool search --onlyvisible --pid "$kitty_pid" 2>/dev/null | head -1)
  [ -n "$window" ]
}
wait_until 30 "the kitty window" find_window
xdotool mousemove --window "$window" 100 100
# Xvfb runs no window manager: the keys go to the window under the pointer
# (kitty, like most programs, ignores keys sent to a window directly).
press() { xdotool key "$1"; }

wait_until 30 "the main menu" output_has "Exit to DOS"
# The menu waits for a key once its opening animation is over: the
# program's processor time stands still.
galo_pid=""
for pid in $(pgrep -f "^$galo_en /S:1 /F:RESULT"); do
  [ "$(readlink "/proc/$pid/cwd")" = "$(realpath "$work")" ] && galo_pid=$pid
done
[ -n "$galo_pid" ] || fail "no program in the kitty window"
at_exit "kill $galo_pid"
wait_key_wait 30 "$galo_pid" "the menu to wait for a key"
started=$(date +%s.%N)
bytes_before=$(stat -c %s "$work/out.bin")
press Return
wait_until 240 "the test chart (RESULT.TXT)" file_exists "$work/RESULT.TXT"
ended=$(date +%s.%N)
bytes_after=$(stat -c %s "$work/out.bin")
press F12
wait_until 20 "the F12 picture" compgen -G "$work/*.PNG" >/dev/null
picture=$(compgen -G "$work/*.PNG" | head -1)

shoot() { xwd -silent -id "$window" 2>/dev/null | convert xwd:- "$work/shot.png" 2>/dev/null; }
shows_picture() {
  shoot && python3 - "$work/shot.png" "$picture" >"$work/same.txt" <<'PY'
import subprocess, sys
def load(path):
    w, h = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return int(w), int(h), raw
shot_w, shot_h, shot = load(sys.argv[1])
w, h, picture = load(sys.argv[2])
wrong = 0
for y in range(h):
    row = picture[y * w * 3:(y + 1) * w * 3]
    if shot[y * shot_w * 3:y * shot_w * 3 + w * 3] != row:
        wrong += 1
print(f"{wrong} of {h} rows differ from the framebuffer's picture")
sys.exit(1 if wrong else 0)
PY
}
wait_until 60 "the window to show the chart pixel for pixel" shows_picture
cat "$work/same.txt"

# Esc leaves the chart; the menu opens with its animation, and the next Esc
# is for the menu once it waits for a key.
chart_bytes=$(stat -c %s "$work/out.bin")
menu_again() { tail -c +"$((chart_bytes + 1))" "$work/out.bin" | grep -aq "Exit to DOS"; }
press Escape
wait_until 30 "the menu after the chart" menu_again
wait_key_wait 30 "$galo_pid" "the menu to wait for a key after the chart"
press Escape
wait_until 60 "the program's end" program_ended

python3 - "$work/out.bin" "$bytes_before" "$bytes_after" "$started" "$ended" <<'PY' ||
import re, sys
data = open(sys.argv[1], "rb").read()
before, after = int(sys.argv[2]), int(sys.argv[3])
seconds = float(sys.argv[5]) - float(sys.argv[4])
images = re.findall(rb"\x1b_Ga=T,([^;]*);", data)
if not images:
    sys.exit("no kitty image in the output")
raw = [i for i in images if b"o=z" not in i or b"f=24" not in i]
if raw:
    sys.exit(f"{len(raw)} of {len(images)} images not deflated RGB: {raw[0][:80]!r}")
rate = (after - before) / seconds
print(f"{len(images)} images, all deflated; {after - before} bytes in {seconds:.1f} s "
      f"from the Enter to the chart: {rate / 1000:.1f} KB/s")
if rate > 250_000:
    sys.exit("above the byte budget of 250 KB/s")
PY
  fail "kitty's pictures"
echo "PASS: kitty gets deflated pictures within the byte budget, the chart pixel for pixel"
