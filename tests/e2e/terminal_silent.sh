#!/bin/bash
# A terminal that answers nothing: `script` gives the program a terminal
# whose output goes to a file and that nobody answers. The program asks what
# the terminal can show, shows the main menu without waiting for an answer,
# and draws the first test's screen in block symbols (after waiting for the
# answer a second), though the terminal's name (foot) promises sixel.
# Usage: terminal_silent.sh <galo_en> [<galo_es>]
set -u
galo_en=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/lib/common.bash"
need script python3

make_work
script_pid=""
at_exit 'stop'
fail_details() {
  [ -f "$work/out" ] && { echo "--- the terminal's output:"; head -c 400 "$work/out" | cat -v; echo; }
}
output_has() { grep -aq -- "$1" "$work/out" 2>/dev/null; }

# Starts the program under script; its keys come from a fifo held open.
start() {
  local picture=${1:-auto}
  rm -f "$work/out" "$work/timing" "$work/keys"
  mkfifo "$work/keys"
  exec 3<>"$work/keys"
  script -q -f -E never -T "$work/timing" -O "$work/out" -c \
    "cd '$work' && env -i ASAN_OPTIONS=${ASAN_OPTIONS:-} TSAN_OPTIONS='${TSAN_OPTIONS:-}' PATH=/usr/bin:/bin HOME='$work' TERM=foot GALO_PICTURE=$picture '$galo_en' /S:1" \
    <"$work/keys" >/dev/null 2>&1 &
  script_pid=$!
}
stop() {
  [ -n "$script_pid" ] || return 0
  kill "$script_pid" 2>/dev/null
  wait "$script_pid" 2>/dev/null
  script_pid=""
  exec 3>&-
}

# The time from script's start to the first bytes after the probe's
# question (the screen), in milliseconds, from script's timing log: one
# line per piece of output, the seconds since the last and its bytes.
startup_ms() {
  python3 - "$work/timing" "$1" <<'PY'
import sys
probe_bytes = int(sys.argv[2])  # ESC [ 1 6 t ESC [ c, or nothing
elapsed, written = 0.0, 0
for line in open(sys.argv[1]):
    if not line.strip():
        continue
    delay, count = line.split()
    elapsed += float(delay)
    written += int(count)
    if written > probe_bytes:
        print(round(elapsed * 1000))
        break
else:
    print(-1)
PY
}

# 1. Start-up: the probe's question goes out first, and the menu follows.
# How long the start takes is reported, not judged: it is the machine's
# speed, and the probe's wait for the answer is the first graphics
# screen's, checked by the unit tests on a silent terminal. A start that
# asks nothing (GALO_PICTURE=symbols) shows what the probe adds.
start
wait_until 20 "the main menu" output_has "Main menu"
stop
# The first line is script's own header; the program's output follows.
sed -n '2p' "$work/out" | head -c 8 | cmp -s - <(printf '\e[16t\e[c') ||
  fail "the program did not ask the terminal first"
ms=$(startup_ms 8)
((ms >= 0)) || fail "no screen after the probe in script's timing log"
start symbols
wait_until 20 "the main menu (no probe)" output_has "Main menu"
stop
ms_plain=$(startup_ms 0)
echo "start: the menu came ${ms} ms after the start (${ms_plain} ms without the probe)"

# 2. The first test's screen, in block symbols and in no pixel protocol.
start
wait_until 20 "the main menu" output_has "Main menu"
printf '\r' >&3
blocks() { grep -aq '[▀▄█▌▐▖▗▘▙▚▛▜▝▞▟▁▂▃▅▆▇▉▊▋▍▎▏]' "$work/out"; }
pixels() { grep -aq -e $'\eP' -e $'\e_G' -e $'\e]1337;' "$work/out"; }
picture() { blocks || pixels; }
wait_until 60 "the first test's picture" picture
stop
if pixels; then fail "a picture in a pixel protocol was sent to a terminal that said nothing"; fi

echo "PASS: a terminal that answers nothing is asked first, gets its menu and a picture in symbols"
