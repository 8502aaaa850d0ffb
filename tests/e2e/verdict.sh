#!/usr/bin/env bash
# The /T verdict as a person sees it: through a pipe it prints plain lines;
# in a terminal (tmux) it stays on the screen with the shell prompt below it
# and the terminal restored. Usage: verdict.sh <galo_en> <galo_es>
set -uo pipefail
galo_en="$1"
galo_es="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Checks a verdict given as plain lines in a file: the banner, the reference
# machine, the two bars (the longer one fills 80 columns with its label)
# and the closing lines of the edition.
check_verdict_lines() {
  local file="$1" this_machine="$2" see_you="$3"
  local -a lines
  mapfile -t lines <"$file"
  [[ "${lines[1]}" == "│ GALO v1.3.0" ]] || fail "$file: banner line is '${lines[1]}'"
  [[ "${lines[2]}" == "│ Galopmeter" ]] || fail "$file: second banner line is '${lines[2]}'"
  [[ "${lines[3]}" == "╘ "* ]] || fail "$file: no copyright line: '${lines[3]}'"
  [[ "${lines[5]}" == "486DX33,ISA-TRIDENT" ]] || fail "$file: reference machine is '${lines[5]}'"
  [[ "${lines[6]}" =~ ^▄+\ +[0-9]+%$ ]] || fail "$file: reference bar is '${lines[6]}'"
  [[ "${lines[7]}" =~ ^▀+\ +[0-9]+%$ ]] || fail "$file: this machine's bar is '${lines[7]}'"
  local longest=$(( ${#lines[6]} > ${#lines[7]} ? ${#lines[6]} : ${#lines[7]} ))
  (( longest == 80 )) || fail "$file: the longer bar line has $longest columns, not 80"
  [[ "${lines[8]}" == "$this_machine" ]] || fail "$file: '${lines[8]}' instead of '$this_machine'"
  [[ "${lines[11]}" == "$see_you" ]] || fail "$file: '${lines[11]}' instead of '$see_you'"
}

# ---- Through a pipe: nothing live, the verdict as plain lines at the end.
# /S:10 is the shortest CPU test there is (shorter settings time 20 s).
start=$SECONDS
LC_ALL=C.UTF-8 "$galo_en" /T /S:10 </dev/null | cat >"$work/pipe_en.txt"
status=${PIPESTATUS[0]}
elapsed=$((SECONDS - start))
(( status == 0 )) || fail "galo_en /T /S:10 | cat ended with status $status"
(( elapsed >= 10 && elapsed <= 20 )) || fail "galo_en /T /S:10 took $elapsed s, expected about 11"
check_verdict_lines "$work/pipe_en.txt" "This machine:" "See you next test..."
if grep -q $'\e' "$work/pipe_en.txt"; then fail "the piped verdict holds escape sequences"; fi

echo "PASS: verdict through a pipe"

# ---- In a terminal.
if ! command -v tmux >/dev/null; then
  echo "SKIP: tmux is not installed; the terminal part of the verdict was not run"
  exit 0
fi
