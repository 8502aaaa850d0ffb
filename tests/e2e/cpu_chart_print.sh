#!/usr/bin/env bash
# The CPU-only item through a pipe: Down and Enter open the CPU chart, P
# prints the CPU-only report, Esc goes back to the menu and the program ends
# once the keys have run out. The printer is a recording stand-in for CUPS'
# lp first on PATH; a failing one must not end the program, and with /F:
# the report goes to the file instead.
# Usage: cpu_chart_print.sh <galo_en> <galo_es>
set -uo pipefail
galo_en="$1"
galo_es="$2"
source "$(dirname "$0")/lib/common.bash"
make_work

mkdir -p "$work/good" "$work/bad"
# The stand-in records each job and its arguments in the folder it is
# started in, so that runs side by side keep their jobs apart.
cat >"$work/good/lp" <<'LP'
#!/bin/sh
n=$(ls | grep -c '^job\.')
printf '%s\n' "$@" >"args.$n"
cat >"job.$n"
echo "request id is stand-in-$n (1 file(s))"
LP
cat >"$work/bad/lp" <<'LP'
#!/bin/sh
echo "lp: No default destination." >&2
exit 1
LP
chmod +x "$work/good/lp" "$work/bad/lp"

keys=$'\e[B\rP\e'

# Runs one scenario in a folder of its own: run <name> <lp folder> <program> [options]
run() {
  local name="$1" lp="$2" program="$3"
  shift 3
  mkdir -p "$work/$name"
  (cd "$work/$name" && printf '%s' "$keys" | PATH="$work/$lp:$PATH" timeout "$(scaled 120)" "$program" /S:1 \
    "$@" >stdout.txt 2>stderr.txt; echo $? >status)
}
run print_en good "$galo_en" &
run print_es good "$galo_es" &
run no_printer bad "$galo_en" &
run file bad "$galo_en" /F:cpu.dat &
wait

expect_status_0() {
  local status
  status="$(cat "$work/$1/status")"
  [[ "$status" == 124 ]] && fail "$1: did not end within $(scaled 120) s (a hang)"
  [[ "$status" == 0 ]] || fail "$1: ended with status $status: $(cat "$work/$1/stderr.txt")"
}

# ---- A working printer: one job, UTF-8, typed as text and titled.
for edition in en es; do
  dir="$work/print_$edition"
  expect_status_0 "print_$edition"
  [[ -f "$dir/job.0" ]] || fail "$edition: no print job reached lp"
  [[ ! -f "$dir/job.1" ]] || fail "$edition: more than one print job"
  mapfile -t job <"$dir/job.0"
  mapfile -t args <"$dir/args.0"
  [[ "${args[*]}" == "-o document-format=text/plain -t ${job[1]}" && ${#args[@]} == 4 ]] ||
    fail "$edition: lp got the arguments '${args[*]}'"
  [[ "${job[0]}" == $'\x0f' ]] || fail "$edition: the job does not open with character 15"
  if [[ "$edition" == en ]]; then
    [[ "${job[1]}" == "GALO v1.3.0 - Result report" ]] || fail "en: title '${job[1]}'"
    [[ "${job[2]}" == "$(printf '─%.0s' {1..27})" ]] || fail "en: rule '${job[2]}'"
    [[ "${job[4]}" =~ ^This\ machine\ obtains:\ [0-9]+\ $ ]] || fail "en: head '${job[4]}'"
    [[ "${job[5]}" =~ ^[0-9]+%\ of\ .+ ]] || fail "en: verdict '${job[5]}'"
  else
    [[ "${job[1]}" == "GALO v1.3.0 - Informe de resultados" ]] || fail "es: title '${job[1]}'"
    [[ "${job[2]}" == "$(printf '─%.0s' {1..35})" ]] || fail "es: rule '${job[2]}'"
    [[ "${job[4]}" =~ ^Esta\ maquina\ obtiene:\ [0-9]+\ $ ]] || fail "es: head '${job[4]}'"
    [[ "${job[5]}" =~ ^[0-9]+%\ de\ un\ .+ ]] || fail "es: verdict '${job[5]}'"
  fi
  echo "PASS: $edition CPU chart printed one job through lp"
done

# ---- No printer: the message goes on the chart and the program goes on
# to the end of its keys. Nobody saw the chart (stdout is a file), so the
# failure is said on stderr at the end, after the program has run through,
# and the status is 1: the report the script asked for was not printed.
status=$(cat "$work/no_printer/status")
[[ "$status" == 1 ]] || fail "no printer: ended with status $status, expected 1"
mapfile -t said <"$work/no_printer/stderr.txt"
[[ "${said[*]}" == "galo: lp: No default destination. galo: input ended" ]] ||
  fail "no printer: stderr '${said[*]}'"
echo "PASS: no printer leaves the program running and the failure is said at the end"

# ---- With a report name, P writes the CPU-only report to the file.
expect_status_0 file
[[ -f "$work/file/CPU.TXT" ]] || fail "file: no CPU.TXT ($(ls "$work/file"))"
mapfile -t report < <(tr -d '\r' <"$work/file/CPU.TXT")
[[ "${report[4]}" =~ ^This\ machine:\ [0-9]+\ $ ]] || fail "file: head '${report[4]}'"
(( $(grep -c $'\r$' "$work/file/CPU.TXT") == ${#report[@]} )) || fail "file: not CR LF throughout"
[[ ! -f "$work/file/job.0" ]] || fail "file: a print job was made as well"
echo "PASS: /F: writes the CPU-only report to the file"
