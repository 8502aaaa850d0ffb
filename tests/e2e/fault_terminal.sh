#!/bin/bash
# Faults at the terminal, each case in its own tmux session, all at once:
# Ctrl+C on every screen and during a timed test, SIGTERM and SIGHUP during
# a test and on a chart, the terminal closed under the program, Ctrl+Z and
# fg during a test, a terminal smaller than 80 x 25 and resized while the
# program runs, and 10 000 keys arriving at once. Every case must give the
# terminal back as it was found (modes, cursor, colours) and end with the
# conventional status: 130 Ctrl+C, 143 SIGTERM, 129 SIGHUP, 0 otherwise.
# Usage: fault_terminal.sh <galo_en> <galo_es>
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/fault_common.bash"
need python3
start_cases fault

# Presses Esc, then gives the program up to 5 s (scaled for the build) to
# end, up to 10 times; check_restored tells if it never did.
escape_until_ended() {
  local name=$1 deadline
  for _ in $(seq 10); do
    tm send-keys -t "$name" Escape
    deadline=$((SECONDS + $(scaled 5)))
    while ((SECONDS < deadline)); do
      [ -s "$work/$name.status" ] && return 0
      sleep 0.1
    done
  done
}

# Polls until the pane of a session shows the cursor, 5 s at most (scaled
# for the build): the bytes that show it may wait a moment behind the
# frames tmux has still to read from a busy machine.
cursor_shown() { [ "$(tm display -p -t "$1" "#{cursor_flag}")" = 1 ]; }
wait_cursor_shown() {
  local deadline=$((SECONDS + $(scaled 5)))
  until cursor_shown "$1"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Leaves a chart with Esc and then the menu with Esc: the goodbye and the
# terminal as it was found.
leave_chart_and_menu() {
  local name=$1 what=$2
  wait_idle "$name" 60
  tm send-keys -t "$name" Escape
  wait_pane "$name" "Main menu" "the menu after the chart ($what)"
  wait_idle "$name" 30
  tm send-keys -t "$name" Escape
  check_restored "$name" 0
}

# ---- Start every case; the slow ones (a whole test run) first.
start_case int_test_chart 80 25 "$galo_en" /S:1
start_case int_cpu_chart 80 25 "$galo_en" /S:10
start_case term_cpu_chart 80 25 "$galo_en" /S:10
start_case int_timed_test 80 25 "$galo_en" /S:10
start_case term_timed_test 80 25 "$galo_en" /S:10
start_case hup_timed_test 80 25 "$galo_en" /S:10
start_case int_about 80 25 "$galo_en"
start_case int_detail 80 25 "$galo_en" /D /S:1
# The two cases that act during a CPU test and then wait for its end time
# it for 30 s: a busy machine may take seconds to see a test under way,
# and one of 10 s could be over before it is seen.
start_case small_terminal 60 20 "$galo_en" /S:30
start_case keys_in_menu 80 25 "$galo_en"
start_case keys_in_test 80 25 "$galo_en" /S:30
# Ctrl+Z needs a shell with job control in the pane.
tm new-session -d -s suspend -x 80 -y 25 \
  "$(clean_env) TERM=xterm-256color HOME=$work RUN_DIR=$work LC_ALL=C.UTF-8 PS1='PROMPT> ' bash --norc --noprofile -i"

for name in int_test_chart int_cpu_chart term_cpu_chart int_timed_test term_timed_test \
  hup_timed_test int_detail keys_in_test; do
  wait_pane "$name" "Main menu" "the main menu"
done
tm send-keys -t int_test_chart Enter
for name in int_cpu_chart term_cpu_chart; do tm send-keys -t "$name" Down Enter; done
for name in int_timed_test term_timed_test hup_timed_test; do
  tm send-keys -t "$name" Enter
done
tm send-keys -t int_detail Enter

# ---- Screens reached at once.
wait_pane int_about "Main menu" "the main menu"
tm send-keys -t int_about Down Down Down Enter
wait_pane int_about "Press any key" "the about window"
tm send-keys -t int_about C-c
check_restored int_about 130

# ---- 10 000 keys at once into the menu: the program takes what fits in
# its type-ahead, stays responsive and still leaves on Esc.
wait_pane keys_in_menu "Main menu" "the main menu"
tm send-keys -t keys_in_menu -N 5000 Down
tm send-keys -t keys_in_menu -l "$(head -c 5000 /dev/zero | tr '\0' 'x')"
wait_idle keys_in_menu 60
# An Esc may still land among the flood's last keys and be dropped with
# them: press it again until the program ends.
escape_until_ended keys_in_menu
check_restored keys_in_menu 0
pane keys_in_menu | grep -q 'See you next test' || fail "keys_in_menu: no goodbye after Esc"
echo "PASS: 10 000 keys at once in the menu"

# ---- A terminal smaller than 80 x 25, then resized while the program runs.
wait_pane small_terminal "nlarge the terminal" "the request to enlarge the terminal"
tm resize-window -t small_terminal -x 80 -y 25
wait_pane small_terminal "Main menu" "the menu after enlarging"
tm resize-window -t small_terminal -x 70 -y 22
wait_pane small_terminal "nlarge the terminal" "the request after shrinking"
tm resize-window -t small_terminal -x 100 -y 30
wait_pane small_terminal "Main menu" "the menu in a larger terminal"
# Resized during a timed test: the test goes on and the chart follows.
tm send-keys -t small_terminal Down Enter
wait_pane small_terminal "Computing CPU Speed" "the CPU test's screen"
wait_under_way small_terminal 30
tm resize-window -t small_terminal -x 50 -y 15
pane_is_small() { [ "$(tm display -p -t small_terminal '#{pane_width}')" = 50 ]; }
wait_until 30 "small_terminal: the pane to shrink during the test" pane_is_small
tm resize-window -t small_terminal -x 90 -y 28

# ---- The detail screen after the first test (two seconds with /S:1).
wait_idle int_detail 60
tm send-keys -t int_detail C-c
check_restored int_detail 130

# ---- During a timed test: Ctrl+C, SIGTERM, SIGHUP, the terminal closed,
# Ctrl+Z and fg, and 10 000 keys that nothing reads until the test ends.
for name in int_timed_test term_timed_test hup_timed_test; do wait_under_way "$name" 60; done
tm send-keys -t int_timed_test C-c
check_restored int_timed_test 130
kill -TERM "$(program_pid term_timed_test)"
check_restored term_timed_test 143
kill -HUP "$(program_pid hup_timed_test)"
check_restored hup_timed_test 129
# The terminal closed under the program during a test: the program's
# pseudo-terminal goes away, as when a terminal window is closed.
cat >"$work/closed.py" <<'EOF'
import os, pty, select, signal, sys, time
# The deadlines are for the plain build, times the build's factor.
scale = int(os.environ.get("GALO_TIME_SCALE", "1"))
pid, fd = pty.fork()
if pid == 0:
    os.environ["TERM"] = "xterm-256color"
    os.execv(sys.argv[1], sys.argv[1:])
seen, deadline = b"", time.time() + 10 * scale
while b"Main menu" not in seen and time.time() < deadline:
    if select.select([fd], [], [], 0.2)[0]:
        seen += os.read(fd, 65536)
os.write(fd, b"\r")
# The terminal goes while a test is under way: the program keeps a core
# busy (3 ticks of processor time in half a second) once its test runs.
def ticks():
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])
deadline = time.time() + 60 * scale
while time.time() < deadline:
    if select.select([fd], [], [], 0)[0]:
        os.read(fd, 65536)
    before = ticks()
    time.sleep(0.5)
    if ticks() - before >= 3:
        break
else:
    print("no test under way after %d s" % (60 * scale))
    sys.exit()
os.close(fd)
deadline = time.time() + 10 * scale
while True:
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        break
    if time.time() >= deadline:
        os.kill(pid, signal.SIGKILL)
        print("hang")
        sys.exit()
    time.sleep(0.1)
print(128 + os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status))
EOF
closed=$(python3 "$work/closed.py" "$galo_en" /S:10)
[ "$closed" = 129 ] || fail "closed: the program ended with '$closed' when its terminal closed, expected 129"
echo "PASS: Ctrl+C, SIGTERM, SIGHUP and a closed terminal during a timed test"

# The keys arrive during the CPU test, which starts only now so that it
# is surely still running.
tm send-keys -t keys_in_test Down Enter
wait_pane keys_in_test "Computing CPU Speed" "the CPU test's screen (keys during a test)"
wait_under_way keys_in_test 60
tm send-keys -t keys_in_test -N 5000 Down
tm send-keys -t keys_in_test -l "$(head -c 5000 /dev/zero | tr '\0' 'x')"

wait_pane suspend "PROMPT>" "the shell"
tm send-keys -t suspend "stty -g >$work/suspend.shell; clear; RUN_DIR=$work bash $work/run.sh suspend $galo_en /S:10" Enter
wait_pane suspend "Main menu" "the main menu (Ctrl+Z)"
tm send-keys -t suspend Down Enter
wait_pane suspend "Computing CPU Speed" "the CPU test's screen (Ctrl+Z)"
wait_under_way suspend 30
suspend_pid=$(program_pid suspend)
tm pipe-pane -t suspend "cat >$work/suspend.bytes"
tm send-keys -t suspend C-z
# Started from a script, the program is stopped a moment after the script:
# the shell may say "Stopped" before the program has given the terminal back
# and moved the cursor, so the program's own state is what is waited on.
wait_stopped 30 "$suspend_pid" "the suspension"
tm send-keys -t suspend "stty -g >$work/suspend.stopped" Enter
wait_file 30 "$work/suspend.stopped" "the modes noted while stopped"
cmp -s "$work/suspend.shell" "$work/suspend.stopped" || fail "suspend: the terminal was not given back while stopped"
# The modes come back first, then the cursor.
wait_cursor_shown suspend || { python3 -c "import sys; print(repr(open(sys.argv[1],'rb').read()[-3000:]))" $work/suspend.bytes; fail "suspend: the cursor is hidden while stopped"; }
tm send-keys -t suspend "clear; fg" Enter

# Suspended behind a script: the script stops first and the shell takes the
# terminal back before the program's own handler runs; the program must
# still show the cursor again rather than being stopped half-way.
tm new-session -d -s behind -x 80 -y 25 \
  "$(clean_env) TERM=xterm-256color HOME=$work RUN_DIR=$work LC_ALL=C.UTF-8 PS1='PROMPT> ' bash --norc --noprofile -i"
wait_pane behind "PROMPT>" "the shell"
tm send-keys -t behind "clear; RUN_DIR=$work bash $work/run.sh behind $galo_en" Enter
wait_pane behind "Main menu" "the main menu (behind a script)"
behind_pid=$(program_pid behind)
kill -TSTP "$(cat "$work/behind.runner")"
wait_pane behind "Stopped" "the script's suspension"
kill -TSTP "$behind_pid"
wait_cursor_shown behind || fail "behind: the cursor stays hidden when the program is suspended behind a script"
kill -KILL "$behind_pid"
kill -CONT "$(cat "$work/behind.runner")"
# The script, running again, ends too; nothing is asked of it but that.
deadline=$((SECONDS + $(scaled 5)))
until [ -s "$work/behind.status" ] || ((SECONDS >= deadline)); do sleep 0.1; done
echo "PASS: Ctrl+Z behind a script"

# ---- The CPU chart (10 s of test) and the test chart (the whole run).
wait_idle int_cpu_chart 60
tm send-keys -t int_cpu_chart C-c
check_restored int_cpu_chart 130
wait_idle term_cpu_chart 60
kill -TERM "$(program_pid term_cpu_chart)"
check_restored term_cpu_chart 143
echo "PASS: Ctrl+C and SIGTERM on the CPU chart"

# The suspended test went on after fg and ended on its chart: Esc twice
# leaves through the goodbye.
leave_chart_and_menu suspend "Ctrl+Z"
pane suspend | grep -q 'See you next test' || fail "suspend: no goodbye after fg"
echo "PASS: Ctrl+Z and fg during a timed test"

wait_idle keys_in_test 60
escape_until_ended keys_in_test
check_restored keys_in_test 0
echo "PASS: 10 000 keys during a timed test"

leave_chart_and_menu small_terminal "small terminal"
echo "PASS: a small terminal, resized during the run"

# The whole run with /S:1 takes about a minute.
wait_idle int_test_chart 240
tm send-keys -t int_test_chart C-c
check_restored int_test_chart 130
echo "PASS: Ctrl+C on the test chart"
echo "PASS: the terminal is restored after every terminal fault"
