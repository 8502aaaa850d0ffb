#!/usr/bin/env bash
# The /T verdict as a person sees it: in a terminal (tmux) it stays on the
# screen with the shell prompt below it and the terminal restored, in both
# editions; through a pipe it prints plain lines.
# Usage: verdict.sh <galo_en> <galo_es>
set -u
galo_en="$1"
galo_es="$2"
source "$(dirname "$0")/lib/tmux.bash"
make_work
# Targets name sessions exactly ("=en:"): a bare "en" would also match a
# window whose name starts with it, such as "env" in the other session.
start_tmux verdict

# A verdict given as plain lines in a file: the banner, the reference
# machine, the two bars (the longer one fills 80 columns with its label)
# and the closing lines of the edition. The lines start at the file's
# first line.
check_verdict_lines() {
  local file="$1" this_machine="$2" see_you="$3"
  local -a lines
  mapfile -t lines <"$file"
  [[ "${lines[0]}" == "" ]] || fail "$file: the first line is '${lines[0]}', not empty"
  [[ "${lines[1]}" == "│ GALO v1.3.0" ]] || fail "$file: banner line is '${lines[1]}'"
  [[ "${lines[2]}" == "│ Galopmeter" ]] || fail "$file: second banner line is '${lines[2]}'"
  [[ "${lines[3]}" == "╘ "* ]] || fail "$file: no copyright line: '${lines[3]}'"
  [[ "${lines[5]}" == "486DX33,ISA-TRIDENT" ]] || fail "$file: reference machine is '${lines[5]}'"
  [[ "${lines[6]}" =~ ^▄+\ +[0-9]+%$ ]] || fail "$file: reference bar is '${lines[6]}'"
  [[ "${lines[7]}" =~ ^▀+\ +[0-9]+%$ ]] || fail "$file: this machine's bar is '${lines[7]}'"
  local longest=$((${#lines[6]} > ${#lines[7]} ? ${#lines[6]} : ${#lines[7]}))
  ((longest == 80)) || fail "$file: the longer bar line has $longest columns, not 80"
  [[ "${lines[8]}" == "$this_machine" ]] || fail "$file: '${lines[8]}' instead of '$this_machine'"
  [[ "${lines[9]}${lines[10]}" == "" ]] || fail "$file: lines 10-11 are not empty"
  [[ "${lines[11]}" == "$see_you" ]] || fail "$file: '${lines[11]}' instead of '$see_you'"
}

# /S:10 is the shortest CPU test there is (shorter settings time 20 s), so
# every run below takes about 11 s; they run side by side. The program
# times its 10 s on the clock, so no run ends sooner in any build; what it
# takes beyond them (starting, the verdict, the end) is the build's speed,
# given 10 s in the plain build and scaled for the others.
longest=$((10 + $(scaled 10)))

# ---- In a terminal: each edition in its own tmux pane, started by a
# runner that notes the status and the terminal's modes afterwards.
{
  cat >"$work/run.sh" <<'RUNNER'
stty -g >"$RUN_DIR/before.$1"
start=$SECONDS
"${@:2}"
status=$?
echo "$((SECONDS - start))" >"$RUN_DIR/elapsed.$1"
stty -g >"$RUN_DIR/after.$1"
echo "STATUS=$status"
RUNNER
  for ed in en es; do
    tm new-session -d -s "$ed" -x 80 -y 30 \
      "$(clean_env) TERM=xterm-256color LANG=C.UTF-8 HOME=$work RUN_DIR=$work PS1='PROMPT> ' bash --norc --noprofile"
  done
  # Each shell answers one command before the program is started in it.
  for ed in en es; do
    tm send-keys -t "=$ed:" "echo READY" Enter
    wait_pane "=$ed:" '^READY' "the shell to answer" 10
  done
  tm send-keys -t =en: "clear; bash $work/run.sh en $galo_en /T /S:10" Enter
  tm send-keys -t =es: "clear; bash $work/run.sh es $galo_es /T /S:10" Enter
}

# ---- Through a pipe: nothing live, the verdict as plain lines at the end.
start=$SECONDS
"$galo_en" /T /S:10 </dev/null | cat >"$work/pipe_en.txt"
status=${PIPESTATUS[0]}
elapsed=$((SECONDS - start))
((status == 0)) || fail "galo_en /T /S:10 | cat ended with status $status"
((elapsed >= 10)) || fail "galo_en /T /S:10 | cat took $elapsed s: the CPU test did not time its 10 s"
((elapsed <= longest)) || fail "galo_en /T /S:10 | cat took $elapsed s, more than $longest s"
check_verdict_lines "$work/pipe_en.txt" "This machine:" "See you next test..."
grep -q $'\e' "$work/pipe_en.txt" && fail "the piped verdict holds escape sequences"
echo "PASS: the verdict through a pipe"


check_pane() {
  local ed="$1" this_machine="$2" see_you="$3"
  wait_pane "=$ed:" '^STATUS=' "the program to end"
  pane "=$ed:" >"$work/pane.$ed"
  grep -q '^STATUS=0$' "$work/pane.$ed" || fail "$ed: ended with $(grep '^STATUS=' "$work/pane.$ed")"
  local elapsed
  elapsed=$(cat "$work/elapsed.$ed")
  ((elapsed >= 10)) || fail "$ed: /T /S:10 took $elapsed s: the CPU test did not time its 10 s"
  ((elapsed <= longest)) || fail "$ed: /T /S:10 took $elapsed s, more than $longest s"
  # The verdict stays where the program drew it, from the pane's top row.
  check_verdict_lines "$work/pane.$ed" "$this_machine" "$see_you"
  # The shell's output follows right below the verdict, and then the prompt.
  local status_row
  status_row=$(grep -n '^STATUS=' "$work/pane.$ed" | cut -d: -f1)
  ((status_row >= 13 && status_row <= 14)) ||
    fail "$ed: the shell's output is on row $status_row, not right below the verdict"
  sed -n "$((status_row + 1))p" "$work/pane.$ed" | grep -q '^PROMPT>' ||
    fail "$ed: no prompt below the verdict"
  cmp -s "$work/before.$ed" "$work/after.$ed" ||
    fail "$ed: the terminal modes differ after the program: $(cat "$work/before.$ed") vs $(cat "$work/after.$ed")"
  [ "$(tm display -p -t "=$ed:" '#{cursor_flag}')" = 1 ] || fail "$ed: the cursor is hidden"
  echo "PASS: the verdict in a terminal ($ed)"
}

check_pane en "This machine:" "See you next test..."
check_pane es "Esta maquina" "Hasta el proximo test..."
