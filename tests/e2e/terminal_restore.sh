#!/bin/bash
# The terminal is given back as it was found, whatever ends the program: a
# normal end, Ctrl+C, SIGTERM, SIGHUP, and a suspension with Ctrl+Z. Runs the
# English edition in a tmux pane, as a person would.
set -u
galo_en=$1

source "$(dirname "$0")/lib/tmux.bash"
make_work
start_tmux restore

# Runs a command, then notes its status and the terminal's modes. A trap
# (not an ignore) keeps this shell alive through Ctrl+C while the program
# still gets the default disposition.
cat >"$work/run.sh" <<'EOF'
trap 'true' INT
echo $$ >"$RUN_DIR/runner.pid"
"$@"
status=$?
stty -g </dev/tty >"$RUN_DIR/after"
echo "STATUS=$status"
EOF

tm new-session -d -s galo -x 80 -y 30 "$(clean_env) TERM=xterm-256color HOME=$work PS1='PROMPT> ' bash --norc --noprofile"
tm set-option -t galo remain-on-exit on >/dev/null

pane_line() { pane | sed -n "${1}p"; }
cursor_visible() { [ "$(tm display -p -t galo '#{cursor_flag}')" = 1 ]; }

wait_pane galo 'PROMPT>' "the shell"
tm send-keys -t galo "export RUN_DIR=$work; stty -g >$work/before" Enter
wait_file 30 "$work/before" "the terminal's modes before the first run"

# Starts the program through the runner, from a clear pane: the last run's
# screen must be gone first, or waiting for the menu would see the old one.
clear_pane() {
  tm send-keys -t galo "clear" Enter
  wait_gone galo '^STATUS=\|Main menu' "the last program's screen" 10
}
start() {
  rm -f "$work/after" "$work/runner.pid"
  clear_pane
  tm send-keys -t galo "bash $work/run.sh $*" Enter
}

check_restored() {
  local case=$1 expected_status=$2
  wait_pane galo "^STATUS=" "the end of the program ($case)"
  local status
  status=$(pane | grep -o '^STATUS=[0-9]*' | tail -1)
  [ "$status" = "STATUS=$expected_status" ] || fail "$case: ended with $status, expected $expected_status"
  cmp -s "$work/before" "$work/after" || fail "$case: stty -g differs: $(cat "$work/before") vs $(cat "$work/after")"
  cursor_visible || fail "$case: the cursor is hidden"
}

# The program the runner started: the runner notes its pid first thing.
program_pid() {
  wait_file 10 "$work/runner.pid" "the runner's pid"
  pgrep -P "$(cat "$work/runner.pid")" | head -1
}

# 1. A normal end: the help text, and the prompt right after it.
start "$galo_en /H"
check_restored "/H" 0
last_help=$(pane | grep -n 'Make report file' | cut -d: -f1)
[ -n "$last_help" ] || fail "/H: no help text"
[ "$(pane_line $((last_help + 1)))" = "STATUS=0" ] || fail "/H: the next output does not follow the help text"
pane | grep -q 'Thanks for using' && fail "/H: goodbye text after help"

# 2. Ctrl+C in the main menu: status 130, and the prompt below the screen.
start "$galo_en"
wait_pane galo "Main menu" "the main menu"
[ -n "$(program_pid)" ] || fail "Ctrl+C: the program is not running"
tm send-keys -t galo C-c
check_restored "Ctrl+C" 130
last_drawn=$(pane | grep -n '░' | tail -1 | cut -d: -f1)
[ "${last_drawn:-0}" -ge 20 ] || fail "Ctrl+C: the screen was not kept"
[ "$(pane_line $((last_drawn + 1)))" = "STATUS=130" ] || fail "Ctrl+C: the output does not follow below the screen"

# 3. SIGTERM and SIGHUP from outside: 128 + n.
for signal in TERM:143 HUP:129; do
  name=${signal%%:*}
  start "$galo_en"
  wait_pane galo "Main menu" "the main menu (SIG$name)"
  pid=$(program_pid)
  [ -n "$pid" ] || fail "SIG$name: no program to signal"
  kill -"$name" "$pid"
  check_restored "SIG$name" "${signal##*:}"
done

# 4. Ctrl+Z gives the terminal back while suspended; fg draws the screen
#    again in raw mode, and the program still ends cleanly. The program is
#    the shell's job itself here: the shell reports a job stopped only once
#    every process of it has stopped, and it knows only its own children.
rm -f "$work/after"
clear_pane
tm send-keys -t galo "$galo_en" Enter
wait_pane galo "Main menu" "the main menu (Ctrl+Z)"
# The menu has drawn its screen once it waits for a key.
menu_pid=$(pgrep -P "$(tm display -p -t galo '#{pane_pid}')" | head -1)
[ -n "$menu_pid" ] || fail "Ctrl+Z: the program is not running"
wait_key_wait 60 "$menu_pid" "the menu to wait for a key (Ctrl+Z)"
cursor_in_menu=$(tm display -p -t galo '#{cursor_flag}')
tm send-keys -t galo C-z
wait_pane galo "Stopped" "the suspension"
wait_pane galo "PROMPT>" "the prompt while suspended"
tm send-keys -t galo "stty -g >$work/suspended" Enter
wait_file 30 "$work/suspended" "the modes noted while suspended"
cmp -s "$work/before" "$work/suspended" || fail "Ctrl+Z: the terminal was not restored while suspended"
cursor_visible || fail "Ctrl+Z: the cursor is hidden while suspended"
tm send-keys -t galo "clear; fg" Enter
wait_pane galo "Main menu" "the redraw after fg"
pane_line 1 | grep -q 'GALO' || fail "fg: the screen was not drawn again"
cursor_as_in_menu() { [ "$(tm display -p -t galo '#{cursor_flag}')" = "$cursor_in_menu" ]; }
wait_key_wait 60 "$menu_pid" "the menu to wait for a key after fg"
wait_until 30 "the cursor as the menu had it after fg" cursor_as_in_menu
# Raw mode is back: Esc reaches the menu at once, without Enter.
tm send-keys -t galo Escape
wait_pane galo "See you next test" "the goodbye after fg"
tm send-keys -t galo "s=\$?; stty -g >$work/after; echo STATUS=\$s" Enter
check_restored "Ctrl+Z then Esc" 0

# 5. Keys from a pipe, the screen in the terminal: the terminal stops
#    echoing while the program runs and is given back as it was.
rm -f "$work/after" "$work/runner.pid"
tm send-keys -t galo "clear" Enter
pane_cleared() { ! pane | grep -q -e '^STATUS=' -e 'See you'; }
wait_until 30 "the pane to clear" pane_cleared
tm send-keys -t galo "printf '\\033' | bash $work/run.sh $galo_en" Enter
check_restored "keys from a pipe" 0
pane | grep -q 'See you next test' || fail "keys from a pipe: Esc did not reach the menu"

echo "PASS: the terminal is restored on every way out"
