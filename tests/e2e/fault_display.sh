#!/bin/bash
# Displays that cannot give the window what it needs end nothing: an X
# server that takes the connection and never answers (a stand-in listening
# on a free display's socket), and an Xvfb screen of 256 colours, which no
# window surface of ours can draw on. Each time the program says so in one
# line, shows the screen where it would go without a display, and the run
# keeps its results.
# Usage: fault_display.sh <galo_en> <galo_es>
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/fault_common.bash"
# Every part runs wherever the suite's tools are installed; none passes by
# being left out.
need python3 Xvfb
xvfb_pid=
silent_pid=
silent_socket=
at_exit '[ -n "$silent_socket" ] && rm -f "$silent_socket"'
at_exit '[ -n "$xvfb_pid" ] && kill "$xvfb_pid"'
at_exit '[ -n "$silent_pid" ] && kill "$silent_pid"'
start_tmux display_fault

# Exactly one warning line on stderr, and it names the trouble.
expect_one_warning() {
  local name=$1 pattern=$2
  [ "$(grep -c '^galo: no window' "$work/$name.err")" = 1 ] ||
    fail "$name: expected one warning line; stderr: $(cat "$work/$name.err")"
  grep -q -- "$pattern" "$work/$name.err" || fail "$name: the warning does not say '$pattern': $(cat "$work/$name.err")"
}

# ---- An X server that takes the connection and never answers, on a
# display number that nothing uses. The number is claimed the way Xvfb
# -displayfd claims one: by binding the abstract socket, which only one
# process can hold, so no Xvfb of another script can take the same number
# while this one runs (an Xvfb would replace the socket file, not the
# abstract socket). The socket file, for clients that look there, is made
# only when no other server's file is in the way.
mkdir -p /tmp/.X11-unix 2>/dev/null
cat >"$work/silent.py" <<'PY'
import os, select, socket, sys
for number in range(150, 250):
    path = f"/tmp/.X11-unix/X{number}"
    if os.path.exists(path):
        continue
    claim = socket.socket(socket.AF_UNIX)
    try:
        claim.bind("\0" + path)
    except OSError:
        claim.close()
        continue  # another server holds this number
    named = socket.socket(socket.AF_UNIX)
    try:
        named.bind(path)
    except OSError:
        claim.close()
        named.close()
        continue
    claim.listen(8)
    named.listen(8)
    print(number, flush=True)
    held = []
    while True:  # take every connection, read nothing, answer nothing
        for ready in select.select([claim, named], [], [])[0]:
            held.append(ready.accept()[0])
sys.exit("no free display number")
PY
python3 "$work/silent.py" >"$work/silent.number" 2>"$work/silent.err" &
silent_pid=$!
# It tells its number, or ends when it finds none free.
silent_settled() { [ -s "$work/silent.number" ] || ! kill -0 "$silent_pid" 2>/dev/null; }
wait_until 10 "the stand-in X server to tell its display number" silent_settled
[ -s "$work/silent.number" ] || skip "no stand-in X server: $(cat "$work/silent.err")"
silent=$(cat "$work/silent.number")
silent_socket=/tmp/.X11-unix/X$silent

# Without a terminal the menu would go to the window: the program must not
# hang on the connection, and Esc leaves as usual.
printf '\e' | (cd "$work" && exec env DISPLAY=":$silent" "$galo_en" >"$work/silent_menu.out" 2>"$work/silent_menu.err") &
expect_end silent_menu $! 15 0
expect_one_warning silent_menu "the display :$silent does not answer"
grep -q "See you next test" "$work/silent_menu.out" || fail "silent_menu: no goodbye text on stdout"
echo "PASS: a display that never answers is given up within seconds, with one warning"

# In a terminal, the graphics go to the terminal instead; the warning
# follows the restored terminal.
if command -v tmux >/dev/null; then
  write_runner
  tm new-session -d -s silent_terminal -x 80 -y 25 \
    "$(clean_env) TERM=xterm-256color HOME=$work RUN_DIR=$work DISPLAY=:$silent LC_ALL=C.UTF-8 bash --norc --noprofile $work/run.sh silent_terminal $galo_en /S:1 2>$work/silent_terminal.err; exec '$hold'"
  wait_pane silent_terminal "Main menu" "the main menu"
  tm send-keys -t silent_terminal Down Enter
  # The CPU test runs in the graphics mode, then its chart: both in the
  # terminal, after the display's few seconds. The menu's animation and the
  # pause before the test sleep on the timer, so the test is waited for
  # before the program's idleness is.
  wait_pane silent_terminal "Computing CPU Speed" "the CPU test"
  wait_idle silent_terminal 60
  tm send-keys -t silent_terminal Escape
  wait_pane silent_terminal "Main menu" "the main menu again"
  tm send-keys -t silent_terminal Escape
  check_restored silent_terminal 0 15
  expect_one_warning silent_terminal "shown in the terminal instead"
  echo "PASS: in a terminal, a display that never answers leaves the graphics to the terminal"
else
  echo "SKIP: tmux is not installed; the silent display was not tried in a terminal"
fi

# ---- An Xvfb screen of 256 colours: the window cannot be drawn. A whole
# scripted run goes on without it and writes its report.
if command -v Xvfb >/dev/null; then
  # -noreset: see lib/xvfb.bash.
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x8 -nolisten tcp 3>"$work/display" 2>"$work/xvfb8.err" &
  xvfb_pid=$!
  xvfb8_settled() { [ -s "$work/display" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
  wait_until 30 "Xvfb of 256 colours to start" xvfb8_settled
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb8.err")"
  printf '\r' | (cd "$work" && exec env DISPLAY=":$(cat "$work/display")" "$galo_en" /S:1 /F:R >"$work/eight_bits.out" 2>"$work/eight_bits.err") &
  expect_end eight_bits $! 240 0
  expect_one_warning eight_bits "cannot draw in the window"
  [ -s "$work/R.TXT" ] || fail "eight_bits: no report written"
  grep -q "CPU" "$work/R.TXT" || fail "eight_bits: the report lacks the CPU result"
  echo "PASS: a screen of 256 colours: one warning, the run goes on and writes its report"
else
  echo "SKIP: Xvfb is not installed; the 256-colour screen was not tried"
fi
