#!/bin/bash
# Every way the program can be ended from outside, in a terminal: each
# signal whose default action ends a process, sent in the menu, must give
# the terminal back as it was found and end with that signal (128 + n).
# Output that cannot be written (a reader that has quit, a full disk, a
# closed stdout) is an error said on stderr with status 1, never a silent
# death with the terminal raw. The goodbye text keeps its last empty line.
# Usage: fault_exits.sh <galo_en> <galo_es>
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/fault_common.bash"
need python3
start_cases exits

# No core files from the crash signals.
cat >"$work/nocore.sh" <<'SH'
ulimit -c 0
exec "$@"
SH
# stdout into a reader that has already quit (its stdin closed at once);
# the runner gets the program's own status.
cat >"$work/quit_reader.sh" <<'SH'
exec 3> >(exec 0<&-)
exec "$@" >&3
SH

signals=(INT TERM HUP QUIT ALRM USR1 USR2 VTALRM PROF PWR STKFLT XCPU SEGV BUS FPE ILL ABRT TRAP SYS)
for sig in "${signals[@]}"; do
  start_case "sig_$sig" 80 25 bash "$work/nocore.sh" "$galo_en"
done
start_case broken_pipe 80 25 bash "$work/quit_reader.sh" "$galo_en"
start_case goodbye 80 25 "$galo_en"

# ---- Output errors without a terminal (the verdict takes 20 s: started
# first, checked last).
"$galo_en" /T >&- 2>"$work/verdict_closed.err" &
verdict_pid=$!
"$galo_en" /H >/dev/full 2>"$work/help_full.err"
[ $? = 1 ] || fail "/H >/dev/full: expected status 1"
grep -q '^galo: cannot write to standard output: No space left on device$' "$work/help_full.err" ||
  fail "/H >/dev/full: no message: $(cat "$work/help_full.err")"
printf '\e' | "$galo_en" >&- 2>"$work/menu_closed.err"
[ $? = 1 ] || fail "Esc with stdout closed: expected status 1"
grep -q 'cannot write to standard output: Bad file descriptor' "$work/menu_closed.err" ||
  fail "stdout closed: no message: $(cat "$work/menu_closed.err")"
echo "PASS: a full disk and a closed stdout are said on stderr with status 1"

# ---- Every ending signal in the menu.
for sig in "${signals[@]}"; do
  wait_pane "sig_$sig" "Main menu" "the main menu"
done
for sig in "${signals[@]}"; do
  pid=$(program_pid "sig_$sig")
  [ -n "$pid" ] || fail "sig_$sig: no program running"
  kill -s "$sig" "$pid"
done
for sig in "${signals[@]}"; do
  check_restored "sig_$sig" $((128 + $(kill -l "$sig")))
done
echo "PASS: ${#signals[@]} ending signals give the terminal back and end with their status"

# ---- stdout into a reader that has quit: nothing shows the menu, Esc
# leaves, and the goodbye text meets the closed pipe.
wait_idle broken_pipe 20
tm send-keys -t broken_pipe Escape
check_restored broken_pipe 1
wait_pane broken_pipe "galo: cannot write to standard output: Broken pipe" "the broken pipe message" 5
echo "PASS: a reader that has quit is a reported error, not SIGPIPE"

# ---- The goodbye text's empty line stays: the prompt (here the runner's
# STATUS line) comes on row 4.
wait_pane goodbye "Main menu" "the main menu"
tm send-keys -t goodbye Escape
check_restored goodbye 0
rows=$(pane goodbye)
[ "$(sed -n 2p <<<"$rows")" = "See you next test...." ] || { echo "$rows"; fail "goodbye: row 2"; }
[ -z "$(sed -n 3p <<<"$rows" | tr -d ' ')" ] || { echo "$rows"; fail "goodbye: row 3 is not empty"; }
[ "$(sed -n 4p <<<"$rows")" = "STATUS=0" ] || { echo "$rows"; fail "goodbye: the prompt is not below the empty line"; }
echo "PASS: the goodbye text keeps its last empty line"

wait_ended 60 "$verdict_pid" "the verdict with stdout closed to end"
wait "$verdict_pid"
[ $? = 1 ] || fail "/T >&-: expected status 1"
grep -q 'cannot write to standard output: Bad file descriptor' "$work/verdict_closed.err" ||
  fail "/T >&-: no message: $(cat "$work/verdict_closed.err")"
echo "PASS: the verdict with stdout closed is a reported error"
