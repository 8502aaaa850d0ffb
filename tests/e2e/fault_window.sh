#!/bin/bash
# Faults at the SDL window under Xvfb: the window closed (as a window
# manager's close button does) in the menu, during a graphics test, during
# the CPU test and on a chart; Ctrl+C in the window on a chart; the window
# destroyed by another client; the window closed while lp hangs; and the
# window closed while the program runs in a terminal, which must be given
# back as it was found. Closing the window ends the program as Ctrl+C does:
# status 130.
# Usage: fault_window.sh <galo_en> <galo_es>
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/fault_common.bash"
need Xvfb xdotool python3
start_tmux window_fault
at_exit 'for pid in $(jobs -p); do kill "$pid"; done'
start_xvfb
# Input that never ends and never brings a key: a pipe this script holds open.
mkfifo "$work/no_keys"
exec 7<>"$work/no_keys"

# Starts the program with its text mode in the window (stdout is a file);
# sets pid and window once the menu, after its opening animation, waits for
# a key.
start_windowed() {
  local name=$1
  shift
  (cd "$work" && exec "$galo_en" "$@" <"$work/no_keys" >"$work/$name.out" 2>"$work/$name.err") &
  pid=$!
  window=$(window_of "$pid")
  [ -n "$window" ] || fail "$name: no window was mapped within $(scaled 60) s"
  wait_key_wait 60 "$pid" "$name: the menu to wait for a key"
}

keys() {
  xdotool windowfocus --sync "$1"
  shift
  xdotool key "$@"
}

# In the menu.
start_windowed menu
close_window "$window"
expect_end menu "$pid" 10 130
echo "PASS: the window closed in the menu"

# During the graphics tests of the full test: the close is seen during the
# test, not once the battery is over. With /S:10 the battery's eighteen
# graphics tests take over 200 s of wall time in any build, far beyond the
# end's bound even scaled for the slowest build (10 s x 6), so a close left
# for the chart would fail the bound rather than pass late.
start_windowed graphics_test /S:10
keys "$window" Return
wait_busy 60 "$pid" "graphics_test: a graphics test to be under way"
close_window "$window"
expect_end graphics_test "$pid" 10 130
echo "PASS: the window closed during a graphics test"

# During the CPU test, which draws nothing while it is timed: the window
# still reads its events at the refresh pace, so the close is seen at once
# rather than when the test ends. The test times 300 s of wall time in any
# build, five times the end's bound scaled for the slowest build (10 s x 6):
# only a close seen during the test ends the program within the bound.
start_windowed cpu_test /S:300
keys "$window" Down Return
wait_busy 60 "$pid" "cpu_test: the CPU test to be under way"
close_window "$window"
closed_at=$SECONDS
expect_end cpu_test "$pid" 10 130
echo "PASS: the window closed during the CPU test (ended after $((SECONDS - closed_at)) s)"

# On the CPU chart: closed, Ctrl+C, and destroyed by another client. The
# three run side by side, each seen in its CPU test before the next one
# starts: a test that ended while the others were starting would never be
# seen busy. Each chart waits for a key once its test is over.
for name in chart_close chart_ctrl_c chart_destroyed; do
  start_windowed "$name" /S:10
  keys "$window" Down Return
  wait_busy 60 "$pid" "$name: the CPU test to be under way"
  printf -v "${name}_pid" %s "$pid"
done
wait_idle_pid chart_close "$chart_close_pid" 90
wait_idle_pid chart_ctrl_c "$chart_ctrl_c_pid" 90
wait_idle_pid chart_destroyed "$chart_destroyed_pid" 90
# The chart may be shown in a window of its own.
chart_close_window=$(window_of "$chart_close_pid")
chart_ctrl_c_window=$(window_of "$chart_ctrl_c_pid")
chart_destroyed_window=$(window_of "$chart_destroyed_pid")
close_window "$chart_close_window"
expect_end chart_close "$chart_close_pid" 10 130
keys "$chart_ctrl_c_window" ctrl+c
expect_end chart_ctrl_c "$chart_ctrl_c_pid" 10 130
# A window destroyed under the program by another client can never be
# closed by the user: it is taken as the close button, status 130, instead
# of Xlib's "BadWindow" ending the program with status 1.
xdotool windowclose "$chart_destroyed_window" 2>/dev/null
expect_end chart_destroyed "$chart_destroyed_pid" 10 130
grep -q BadWindow "$work/chart_destroyed.err" &&
  fail "chart_destroyed: Xlib's error reached stderr: $(cat "$work/chart_destroyed.err")"
echo "PASS: the window closed, Ctrl+C and the window destroyed on the CPU chart"

# The window closed while P waits for a print system that never answers:
# seen at once, not after lp's 30 s, and the stand-in lp is stopped. The
# program says what ended the job: the close stops it ("stopped"), where
# lp's time limit would have told that the print system gave no answer.
# That, not the time the end took, tells the two apart in any build.
mkdir -p "$work/hung_lp"
printf '#!/bin/sh\necho $$ > "%s"\nexec "%s"\n' "$work/lp.pid" "$hold" >"$work/hung_lp/lp"
chmod +x "$work/hung_lp/lp"
PATH="$work/hung_lp:$PATH" start_windowed chart_lp /S:10
keys "$window" Down Return
wait_busy 60 "$pid" "chart_lp: the CPU test to be under way"
wait_idle_pid chart_lp "$pid" 90
window=$(window_of "$pid")
# On a busy machine the chart may take the first P before it reads keys:
# P again, every 2 s, until lp runs (keys typed meanwhile wait in the
# window).
lp_started() { [ -s "$work/lp.pid" ]; }
p_until_lp() {
  lp_started && return 0
  if ((SECONDS >= next_p)); then
    keys "$window" p
    next_p=$((SECONDS + 2))
  fi
  return 1
}
next_p=0
wait_until 30 "chart_lp: P to start lp" p_until_lp
close_window "$window"
expect_end chart_lp "$pid" 10 130
grep -qx 'galo: lp: stopped; the job was cancelled' "$work/chart_lp.err" ||
  fail "chart_lp: the close did not stop the print job: $(cat "$work/chart_lp.err")"
kill -0 "$(cat "$work/lp.pid")" 2>/dev/null && fail "chart_lp: the hung lp was left running"
echo "PASS: the window closed while lp hangs ends the program at once and stops lp"

# From a terminal: the window shows the graphics, the terminal the menu;
# closing the window during a test gives the terminal back.
write_runner
tm new-session -d -s from_terminal -x 80 -y 25 \
  "$(clean_env) TERM=xterm-256color HOME=$work RUN_DIR=$work DISPLAY=$DISPLAY LC_ALL=C.UTF-8 bash --norc --noprofile $work/run.sh from_terminal $galo_en /S:1; exec '$hold'"
wait_pane from_terminal "Main menu" "the main menu"
tm send-keys -t from_terminal Enter
window=$(window_of "$(program_pid from_terminal)")
[ -n "$window" ] || fail "from_terminal: no window for the tests"
wait_under_way from_terminal 60
close_window "$window"
check_restored from_terminal 130 10
echo "PASS: the window closed during a test started from a terminal"
