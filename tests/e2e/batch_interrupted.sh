#!/usr/bin/env bash
# A batch of three batteries stopped after the first: by SIGTERM, by
# SIGHUP, and by Ctrl+C in a terminal (tmux). Each must print the table of
# the finished battery, keep it in the JSON (marked interrupted, valid
# against the schema), the CSV and the history, say so on stderr and end
# with the signal's status. The three run side by side: each battery times
# itself, so a busy machine makes none of them longer.
# Usage: batch_interrupted.sh GALO_EN GALO_ES
set -uo pipefail
galo_en=$(realpath "$1")
galo_es=$(realpath "$2")
source "$(dirname "$0")/lib/tmux.bash"
need_schema

make_work
start_tmux stop
unset DISPLAY WAYLAND_DISPLAY
cd "$work" || exit 1
fail_details() { for f in "$work"/*/err; do echo "$f: $(cat "$f")"; done; }

batch_arguments=(--batch --cpu-only --repeat=3 /S:1 --json=r.json --csv=r.csv)

# By a signal from another program, in the English and the Spanish edition.
mkdir term hup
(cd term && XDG_DATA_HOME=$work/term/data exec "$galo_en" "${batch_arguments[@]}" >out 2>err </dev/null) &
term_pid=$!
(cd hup && XDG_DATA_HOME=$work/hup/data exec "$galo_es" "${batch_arguments[@]}" >out 2>err </dev/null) &
hup_pid=$!
# By Ctrl+C in a terminal. The pane's shell traps INT so that it goes on
# to note the status after the program has ended by the signal.
mkdir ctrl_c
tm new-session -d -s stop -x 100 -y 30 \
  "cd '$work/ctrl_c' && trap : INT; XDG_DATA_HOME='$work/ctrl_c/data' '$galo_en' ${batch_arguments[*]} >out 2>err; echo \$? >status; exec '$hold'"

wait_file 120 term/r.json "the first battery's JSON (SIGTERM case)"
kill -TERM "$term_pid"
wait_file 120 hup/r.json "the first battery's JSON (SIGHUP case)"
kill -HUP "$hup_pid"
wait_file 120 ctrl_c/r.json "the first battery's JSON (Ctrl+C case)"
tm send-keys -t stop C-c

# Each ends soon after its signal. One that let the signal pass would run
# its two other batteries and end with status 0, which check tells.
wait_ended 60 "$term_pid" "the SIGTERM case to end"
{ wait "$term_pid"; } 2>/dev/null
term_status=$?
wait_ended 60 "$hup_pid" "the SIGHUP case to end"
{ wait "$hup_pid"; } 2>/dev/null
hup_status=$?
wait_file 60 ctrl_c/status "the Ctrl+C case's status"

check() {
  local case=$1 status=$2 expected=$3 says=$4
  [ "$status" -eq "$expected" ] || fail "$case: status $status, not $expected"
  grep -q 'CPU Speed test' "$case/out" || fail "$case: no table: $(cat "$case/out")"
  grep -q "$says" "$case/err" || fail "$case: stderr does not say so: $(cat "$case/err")"
  python3 - "$schema" "$case/r.json" "$case/r.csv" "$case"/data/galo/runs/*.json <<'PY' || fail "$case: the files do not hold the finished battery"
import csv, json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
for path in [sys.argv[2]] + sys.argv[4:]:
    document = json.load(open(path))
    jsonschema.validate(document, schema)
    assert document["interrupted"] is True, path
    assert document["batteriesFinished"] == 1, path
    assert len(document["repetitions"]) == 1, path
assert len(sys.argv) == 5, "one history file: %s" % sys.argv[4:]
rows = list(csv.DictReader(open(sys.argv[3], newline="")))
assert [row["repetition"] for row in rows] == ["1"], rows
PY
}
check term "$term_status" 143 'interrupted by SIGTERM after 1 of 3 batteries'
check hup "$hup_status" 129 'interrumpido por SIGHUP tras 1 de 3 baterías'
check ctrl_c "$(cat ctrl_c/status)" 130 'interrupted by SIGINT after 1 of 3 batteries'
echo "PASS"
