#!/usr/bin/env bash
# Batch runs, results files, history and comparisons through the real
# binaries: through a pipe (no progress, no escape codes, JSON valid against
# the committed schema), in a terminal (progress on stderr), and the
# comparison's table, picture and failures.
# Usage: batch_results.sh GALO_EN GALO_ES
set -uo pipefail
galo_en=$1
galo_es=$2
source "$(dirname "$0")/lib/tmux.bash"
need_schema

make_work
start_tmux batch
export XDG_DATA_HOME=$work/data
unset DISPLAY WAYLAND_DISPLAY
cd "$work" || exit 1

validate() {
  python3 - "$schema" "$1" <<'PY' || fail "$1 does not validate against the schema"
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
jsonschema.Draft202012Validator.check_schema(schema)
jsonschema.validate(json.load(open(sys.argv[2])), schema)
PY
}

# A batch run to its end: two batteries of the CPU test at /S:1 take
# about 42 s of wall time, whatever the load (each test times itself).
bound=$(scaled 120)

# Through a pipe: the table on stdout and nothing else, no escape codes.
timeout -k 5 "$bound" "$galo_en" --batch --cpu-only --repeat=2 /S:1 --json=a.json --csv=a.csv \
  >out.txt 2>err.txt </dev/null
status=$?
[ "$status" -ne 124 ] || fail "the batch through a pipe had not ended after $bound s"
[ "$status" -eq 0 ] || fail "batch through a pipe ended with $status: $(cat err.txt)"
grep -q 'Median/s' out.txt || fail "no table: $(cat out.txt)"
grep -q 'CPU Speed test' out.txt || fail "no CPU row: $(cat out.txt)"
if grep -q $'\x1b' out.txt err.txt; then fail "escape codes through a pipe"; fi
grep -q 'run 1 of' err.txt && fail "progress through a pipe"
validate a.json
[ "$(head -c 8 a.csv)" = "version," ] || fail "CSV has no heading"
[ "$(ls data/galo/runs | wc -l)" -eq 1 ] || fail "the run was not kept in the history"

# The Spanish edition, once, with no history.
timeout -k 5 "$bound" "$galo_es" --batch --cpu-only /S:1 --no-history --json=b.json \
  >out_es.txt 2>/dev/null </dev/null
status=$?
[ "$status" -ne 124 ] || fail "the Spanish batch had not ended after $bound s"
[ "$status" -eq 0 ] || fail "Spanish batch ended with $status"
grep -q 'Tasa/s' out_es.txt || fail "Spanish table: $(cat out_es.txt)"
validate b.json
[ "$(ls data/galo/runs | wc -l)" -eq 1 ] || fail "--no-history kept the run"

# In a terminal: the progress line on stderr while it runs.
tm new-session -d -s batch -x 100 -y 30 \
  "'$galo_en' --batch --cpu-only /S:1 --no-history > term_out.txt; echo \$? > term_status; exec '$hold'"
wait_pane batch 'run 1 of 1, test 1 of 1: CPU Speed test' "the progress line" 60
wait_file 90 term_status "the batch in the terminal to end"
[ "$(cat term_status)" -eq 0 ] || fail "batch in a terminal ended with $(cat term_status)"
grep -q 'CPU Speed test' term_out.txt || fail "no table from the terminal run"

# Comparisons: the table, the picture, and one clear line for a bad file.
"$galo_en" --compare a.json b.json --chart=c.png >cmp.txt 2>cmp_err.txt ||
  fail "compare failed: $(cat cmp_err.txt)"
grep -q 'ratio' cmp.txt || fail "no comparison table: $(cat cmp.txt)"
[ "$(head -c 4 c.png | tail -c 3)" = "PNG" ] || fail "no PNG picture"
"$galo_en" --compare last a.json >/dev/null 2>&1 || fail "'last' is not found in the history"
head -c 100 a.json >cut.json
echo '{"benchmarks": []}' >foreign.json
for bad in cut.json foreign.json missing.json; do
  "$galo_en" --compare a.json "$bad" >/dev/null 2>bad_err.txt
  status=$?
  [ "$status" -eq 2 ] || fail "$bad: status $status"
  [ "$(wc -l <bad_err.txt)" -eq 1 ] || fail "$bad: not one line: $(cat bad_err.txt)"
  grep -q "$bad" bad_err.txt || fail "$bad not named: $(cat bad_err.txt)"
done

# Options: unknown ones end at once with status 2, help lists both kinds.
"$galo_en" --frobnicate /T >/dev/null 2>err.txt
[ $? -eq 2 ] && grep -q -- '--frobnicate' err.txt || fail "unknown option: $(cat err.txt)"
"$galo_en" --help | grep -q -- '--compare' || fail "--help lacks --compare"
"$galo_es" --help | grep -q '/S:n' || fail "Spanish --help lacks /S:n"
"$galo_en" --history | grep -q 'CPU score' || fail "--history lists nothing"
echo "PASS"
