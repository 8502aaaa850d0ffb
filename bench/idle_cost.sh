#!/bin/bash
# What the program costs while it waits for a key: the share of a core
# (/proc/PID/stat over 30 s) and the wake-ups a second (the blocking system
# calls that returned, counted by strace -c -f over another 30 s), in the
# menu, on the CPU chart and in the about window. Each runs at the same
# time as the others: in a tmux pane of its own (the terminal shows the
# screen), and with the screen in a window under an Xvfb of the script's
# own (its input a pipe that brings no key, its output a file, the keys
# typed into the window).
# Usage: bench/idle_cost.sh <galo_en> [seconds]
set -u
galo_en=$(realpath "$1")
# Keeps a pane open after its program: a process that never ends by itself.
hold=$(realpath "$(dirname "$0")/../tests/e2e/lib/hold")
seconds=${2:-30}
for tool in tmux strace Xvfb xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "needs tmux, strace, Xvfb, xdotool and xwd"; exit 77; }
done
socket="galo_idle_$$"
tm() { tmux -L "$socket" "$@"; }
work=$(mktemp -d)
cleanup() {
  tm kill-server 2>/dev/null
  for pid in $(jobs -p) ${window_menu:-} ${window_about:-} ${window_chart:-}; do
    kill "$pid" 2>/dev/null
  done
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# Waits until the program's processor time stands still for two seconds.
wait_idle() {
  local pid=$1 before after
  for _ in $(seq 120); do
    before=$(cpu_ticks "$pid"); sleep 2; after=$(cpu_ticks "$pid")
    [ "$((after - before))" -le 1 ] && return 0
  done
  echo "$pid never went idle" >&2; return 1
}

start() {
  local name=$1 keys=$2
  shift 2
  # No window: the terminal shows every screen, the charts too.
  tm new-session -d -s "$name" -x 80 -y 25 "env -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color $galo_en $*; exec '$hold'"
  local pid=""
  for _ in $(seq 50); do
    pid=$(pgrep -f -n -x "$galo_en $*" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  wait_idle "$pid"
  if [ -n "$keys" ]; then
    local before
    before=$(tm capture-pane -p -t "$name")
    tm send-keys -t "$name" $keys
    # The keys are taken once the screen shows something else.
    until_changed "$before" tm capture-pane -p -t "$name" || return 1
    wait_idle "$pid"
  fi
  echo "$pid"
}

# Waits (60 s at most) until COMMAND prints something other than BEFORE.
until_changed() {
  local before=$1
  shift
  for _ in $(seq 600); do
    [ "$("$@")" != "$before" ] && return 0
    sleep 0.1
  done
  echo "the screen did not change within 60 s after the keys" >&2; return 1
}

window_picture() { DISPLAY=$x_display xwd -silent -id "$1" | md5sum; }

# An X server of our own, kept from resetting between clients.
start_xvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start within 30 s" >&2; return 1; }
  x_display=":$(cat "$work/display")"
  # Input that never ends and never brings a key: a pipe held open here.
  mkfifo "$work/no_keys"
  exec 7<>"$work/no_keys"
}

# The same with the screen in a window: keys are typed into the window.
start_windowed() {
  local name=$1 keys=$2
  shift 2
  (cd "$work" && DISPLAY=$x_display WAYLAND_DISPLAY='' exec "$galo_en" "$@" \
    <"$work/no_keys" >"$work/$name.out" 2>"$work/$name.err") &
  local pid=$! window
  window=$(DISPLAY=$x_display timeout 60 xdotool search --all --sync --onlyvisible --pid "$pid" \
    --name '^GALO$' 2>/dev/null | head -1)
  [ -n "$window" ] || { echo "$name: no window within 60 s" >&2; return 1; }
  wait_idle "$pid" || return 1
  if [ -n "$keys" ]; then
    local before
    before=$(window_picture "$window")
    DISPLAY=$x_display xdotool windowfocus --sync "$window" key --delay 200 $keys
    until_changed "$before" window_picture "$window" || return 1
    wait_idle "$pid" || return 1
  fi
  echo "$pid"
}

measure() {
  local name=$1 pid=$2 t0 t1 hz wakeups
  hz=$(getconf CLK_TCK)
  t0=$(cpu_ticks "$pid"); sleep "$seconds"; t1=$(cpu_ticks "$pid")
  wakeups=$(timeout "$seconds" strace -c -f -p "$pid" 2>&1 >/dev/null |
    awk '$NF ~ /^(ppoll|poll|futex|clock_nanosleep|nanosleep|select|pselect6|epoll_wait)$/ {n += $4} END {print n + 0}')
  python3 -c "import sys; t=int(sys.argv[1]); hz=int(sys.argv[2]); s=int(sys.argv[3]); w=int(sys.argv[4]);
print(f'{sys.argv[5]}: {100*t/hz/s:.3f} % of a core, {w/s:.2f} wake-ups a second')" \
    "$((t1 - t0))" "$hz" "$seconds" "$wakeups" "$name"
}

menu=$(start menu "" /S:3) || exit 1
about=$(start about "Down Down Down Enter" /S:1) || exit 1
chart=$(start chart "Down Enter" /S:2) || exit 1
start_xvfb || exit 1
window_menu=$(start_windowed window_menu "" /S:3) || exit 1
window_about=$(start_windowed window_about "Down Down Down Return" /S:1) || exit 1
window_chart=$(start_windowed window_chart "Down Return" /S:2) || exit 1
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc --all) processors, $(nproc) of them for this script"
measurements=()
for name in menu about chart; do
  measure "$name" "${!name}" &
  measurements+=($!)
  windowed=window_$name
  measure "window $name" "${!windowed}" &
  measurements+=($!)
done
# Not a bare wait: Xvfb is a job of this shell too.
wait "${measurements[@]}"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
