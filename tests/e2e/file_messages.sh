#!/usr/bin/env bash
# Each edition tells what is wrong with a file in its own language: a
# results file that is missing or is not one, and a history folder that
# cannot be found. None of these runs a test, so each ends at once.
# Usage: file_messages.sh GALO_EN GALO_ES
set -uo pipefail
galo_en=$1
galo_es=$2
source "$(dirname "$0")/lib/common.bash"

make_work
unset DISPLAY WAYLAND_DISPLAY
cd "$work" || exit 1
echo '{"benchmarks": []}' >foreign.json

# expect EDITION STATUS MESSAGE ARGUMENT...: the program ends with STATUS
# and MESSAGE as the one line on standard error.
expect() {
  local galo=$1 status=$2 message=$3
  shift 3
  "$galo" "$@" >out.txt 2>err.txt </dev/null
  local got=$?
  [ "$got" -eq "$status" ] || fail "$(basename "$galo") $*: status $got, not $status: $(cat err.txt)"
  [ "$(cat err.txt)" = "$message" ] ||
    fail "$(basename "$galo") $*: stderr is '$(cat err.txt)', not '$message'"
  [ -s out.txt ] && fail "$(basename "$galo") $*: something on stdout: $(cat out.txt)"
  return 0
}

expect "$galo_en" 2 "galo: cannot read missing.json: No such file or directory" \
  --compare missing.json foreign.json
expect "$galo_es" 2 "galo: no se puede leer missing.json: No such file or directory" \
  --compare missing.json foreign.json
expect "$galo_en" 2 "galo: foreign.json: not a GALO results file" --compare foreign.json foreign.json
expect "$galo_es" 2 "galo: foreign.json: no es un fichero de resultados de GALO" \
  --compare foreign.json foreign.json
echo "PASS: a missing file and another program's JSON, in each edition's words"

unset XDG_DATA_HOME HOME
expect "$galo_en" 1 "galo: neither XDG_DATA_HOME nor HOME is set" --history
expect "$galo_es" 1 "galo: no están definidas ni XDG_DATA_HOME ni HOME" --history
echo "PASS: no history folder to be found, in each edition's words"
