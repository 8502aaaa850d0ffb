#!/usr/bin/env bash
# The long options' output lost on the way: standard output on a full
# device (/dev/full, written to, never created or removed), closed (>&-),
# or a pipe whose reader has quit. Each must end with status 1, never 0: a
# script must be able to tell that it got nothing. A full device and a
# closed stream are told on stderr; a reader that quit wants nothing more
# and gets no message.
# Usage: lost_output.sh GALO_EN GALO_ES
set -uo pipefail
galo_en=$(realpath "$1")
source "$(dirname "$0")/lib/common.bash"
need python3
[ -c /dev/full ] || skip "no /dev/full"

make_work
export XDG_DATA_HOME=$work/data
unset DISPLAY WAYLAND_DISPLAY
cd "$work" || exit 1

# Runs GALO with standard output going nowhere, as HOW says; prints the
# status, then what it wrote on stderr.
lose() {
  local how=$1
  shift
  case $how in
    full) "$galo_en" "$@" >/dev/full 2>err.txt </dev/null ;;
    closed) "$galo_en" "$@" >&- 2>err.txt </dev/null ;;
    reader_quit)
      python3 - "$galo_en" "$@" 2>err.txt <<'PY'
import os, subprocess, sys
read_end, write_end = os.pipe()
os.close(read_end)  # the reader has quit before a byte is written
sys.exit(subprocess.run(sys.argv[1:], stdout=write_end, stdin=subprocess.DEVNULL).returncode)
PY
      ;;
  esac
  echo "$?"
}

expect_lost() {
  local how=$1 status
  shift
  status=$(lose "$how" "$@")
  [ "$status" -eq 1 ] || fail "$* to $how: status $status, not 1: $(cat err.txt)"
  case $how in
    full) grep -q 'cannot write to standard output: No space left on device' err.txt ||
      fail "$* to $how: not told: $(cat err.txt)" ;;
    closed) grep -q 'cannot write to standard output: Bad file descriptor' err.txt ||
      fail "$* to $how: not told: $(cat err.txt)" ;;
    reader_quit) grep -q 'standard output' err.txt && fail "$* to $how: a message: $(cat err.txt)" ;;
  esac
}

# The batches first, side by side (each battery times itself); they leave
# the results files and the history the other options read.
pids=()
n=0
for how in full closed reader_quit; do
  n=$((n + 1))
  (
    mkdir "b$n" && cd "b$n" && status=$(lose "$how" --batch --cpu-only /S:1 --json=../r$n.json)
    echo "$status" >status
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait_ended 180 "$pid" "the batches to end"; done
n=0
for how in full closed reader_quit; do
  n=$((n + 1))
  [ "$(cat "b$n/status")" -eq 1 ] || fail "--batch to $how: status $(cat "b$n/status"): $(cat "b$n/err.txt")"
  [ -s "r$n.json" ] || fail "--batch to $how did not write its JSON"
done
grep -q 'No space left on device' b1/err.txt || fail "--batch to full: not told: $(cat b1/err.txt)"
grep -q 'Bad file descriptor' b2/err.txt || fail "--batch to closed: not told: $(cat b2/err.txt)"

for how in full closed reader_quit; do
  for option in --help -h --version -V --history; do
    expect_lost "$how" "$option"
  done
  expect_lost "$how" --compare r1.json r2.json
done
echo "PASS"
