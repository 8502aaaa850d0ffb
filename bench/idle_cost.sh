#!/bin/bash
# What the program costs while it waits for a key: the share of a core
# (/proc/PID/stat over 30 s) and the wake-ups a second (the blocking system
# calls that returned, counted by strace -c -f over another 30 s), in the
# menu, on the CPU chart and in the about window. Each runs in a tmux pane
# of its own, at the same time.
# Usage: bench/idle_cost.sh <galo_en> [seconds]
set -u
galo_en=$(realpath "$1")
seconds=${2:-30}
command -v tmux >/dev/null && command -v strace >/dev/null || { echo "needs tmux and strace"; exit 77; }
socket="galo_idle_$$"
tm() { tmux -L "$socket" "$@"; }
trap 'tm kill-server 2>/dev/null' EXIT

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
  tm new-session -d -s "$name" -x 80 -y 25 "env TERM=xterm-256color $galo_en $*; sleep 600"
  local pid=""
  for _ in $(seq 50); do
    pid=$(pgrep -f -n -x "$galo_en $*" || true)
    [ -n "$pid" ] && break
    sleep 0.1
  done
  wait_idle "$pid"
  [ -n "$keys" ] && { tm send-keys -t "$name" $keys; sleep 1; wait_idle "$pid"; }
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
measure menu "$menu" & measure about "$about" & measure chart "$chart" & wait
