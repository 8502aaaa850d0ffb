#!/usr/bin/env bash
# What a comparison says, through the real binary, on result files whose
# truth is known: one full battery at /S:1 is run, and from its results
# file come files whose rates are set to chosen values (every other field
# as the program wrote it), each a valid results file. Against the base
# file, an exact copy compares "within noise" with ratio 1.000; every rate
# times 0.8 "slower", times 1.25 "faster" (the repetitions' relative spread
# kept); a change that is sure but under the threshold "within noise" until
# --threshold is lowered; a large change that is not sure (a wide spread)
# "within noise"; two repetitions "no verdict possible"; one test disturbed
# in one repetition, of either file, "disturbed, no verdict" for that test
# alone, the other tests keeping their verdicts.
#
# Beside it a CPU-only battery is stopped and continued once every second
# from its start to its end, so that some stop falls inside its timed CPU
# loop (20 s of wall time, whatever the load) however busy the machine is.
# It must be marked disturbed in its table, its warning, its JSON and the
# history, and compared with the full battery it gets no verdict for the
# CPU test, none for the graphics tests it lacks, and a warning that the
# batteries differ.
#
# Nothing here depends on how fast the machine is or which process runs
# faster: the experiment with real slowdowns is bench/compare_slowdown.
# Usage: compare_verdicts.sh GALO_EN GALO_ES
set -uo pipefail
galo_en=$(realpath "$1")
source "$(dirname "$0")/lib/common.bash"
need_schema
[ -r /proc/self/stat ] || skip "no /proc to see whether the program is stopped"

make_work
export XDG_DATA_HOME=$work/data
unset DISPLAY WAYLAND_DISPLAY
cd "$work" || exit 1

fail_details() {
  local f
  for f in *.out *.err; do show_file "$f" "$f"; done
}

# The source of the derived files: one battery of every test. It keeps no
# history, so that the history holds the disturbed run alone.
"$galo_en" --batch /S:1 --json=real.json --no-history >real.out 2>real.err </dev/null &
real=$!
"$galo_en" --batch --cpu-only /S:1 --json=disturbed.json >disturbed.out 2>disturbed.err </dev/null &
disturbed=$!
# A run left stopped by a failed wait would stay so for ever.
at_exit 'kill -KILL "$real" "$disturbed"'

# Stopped (T) or gone (no such process, or a zombie not yet reaped).
_stopped_or_ended() {
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)
  [ -z "$state" ] || [ "$state" = T ] || [ "$state" = Z ]
}
# Has used processor time since $2 ticks, or is gone: it ran after its
# continue.
_ran_since_or_ended() {
  local ticks
  ticks=$(cpu_ticks "$1") || return 0
  [ -z "$ticks" ] || ((ticks > $2))
}
# Stopped and continued over and over for as long as the run lasts (about
# 21 s): every stop is waited for before its continue, and every continue
# until the run has used the processor again, so it makes progress between
# stops however busy the machine is.
stops=0
deadline=$((SECONDS + $(scaled 120)))
while kill -0 "$disturbed" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "the disturbed run had not ended after $(scaled 120) s"
  kill -STOP "$disturbed" 2>/dev/null || break
  wait_until 10 "the disturbed run to stop" _stopped_or_ended "$disturbed"
  ticks=$(cpu_ticks "$disturbed") || break
  kill -CONT "$disturbed" 2>/dev/null
  ((++stops))
  wait_until 30 "the disturbed run to run again after its continue" \
    _ran_since_or_ended "$disturbed" "${ticks:-0}"
done
wait "$disturbed" || fail "the disturbed run ended with status $? (after $stops stops)"
wait_ended 120 "$real" "the full battery to end"
wait "$real" || fail "the full battery ended with status $?"

# The disturbed run: marked in its table, its warning, its JSON and the
# history (which holds it alone).
grep -q 'Disturbed' disturbed.out && grep -q '1 of 1' disturbed.out ||
  fail "the table does not mark the stopped test ($stops stops)"
grep -q 'galo: warning: disturbed (the program was stopped' disturbed.err ||
  fail "no warning of the disturbed test"
grep -q '"disturbed": true' disturbed.json || fail "the JSON does not mark the stopped test"
"$galo_en" --history >history.out 2>history.err || fail "--history failed"
# Date, edition, label, processor, build, /S:, repetitions, CPU score,
# disturbed, file: the file's column is the last, the count before it.
awk '/runs\// { if ($(NF - 1) != 1) exit 1; found = 1 } END { exit !found }' \
  history.out || fail "the history does not count the disturbed test"

# The derived files. Each test's rates are its own base value k (chosen,
# not measured) times the factors of its file, one factor a repetition;
# "disturbed" is false everywhere but in the named test of the second
# repetition. The summary is made again from the new rates, as the program
# makes it, so that each file is whole.
disturbed_slot=14
python3 - "$schema" real.json "$disturbed_slot" <<'PY' || fail "the derived files could not be made"
import copy, json, statistics, sys, jsonschema

schema_path, real_path, disturbed_slot = sys.argv[1], sys.argv[2], int(sys.argv[3])
schema = json.load(open(schema_path))
real = json.load(open(real_path))
tests = real["repetitions"][0]["tests"]
assert len(tests) == 19, "the full battery holds %d tests" % len(tests)

spread = [1.000, 1.005, 0.995]
files = {
    "base": (spread, False),
    "base_disturbed": (spread, True),
    "slower": ([0.8 * f for f in spread], False),
    "slower_disturbed": ([0.8 * f for f in spread], True),
    "faster": ([1.25 * f for f in spread], False),
    # Sure (the interval leaves out 1) but by 1.5 %, under the threshold.
    "nudged": ([1.015 * f for f in spread], False),
    # By 10 %, but spread so wide that the interval holds 1.
    "unsure": ([0.6, 1.1, 1.6], False),
    "two": ([0.8 * 0.995, 0.8 * 1.005], False),
}
for name, (factors, marked) in files.items():
    document = copy.deepcopy(real)
    repetitions = []
    for index, factor in enumerate(factors):
        repetition = copy.deepcopy(tests)
        for test in repetition:
            test["rate"] = (1000 + 37 * test["slot"]) * factor
            test["disturbed"] = marked and index == 1 and test["slot"] == disturbed_slot
        repetitions.append({"tests": repetition})
    document["repetitions"] = repetitions
    summary = []
    for first in tests:
        runs = [t for r in repetitions for t in r["tests"] if t["slot"] == first["slot"]]
        rates = [t["rate"] for t in runs]
        summary.append({
            "slot": first["slot"], "name": first["name"], "mode": first["mode"],
            "repetitions": len(rates),
            "medianRate": statistics.median(rates),
            "minimumRate": min(rates), "maximumRate": max(rates),
            "variationPercent": statistics.stdev(rates) / statistics.mean(rates) * 100,
            "disturbedRepetitions": sum(t["disturbed"] for t in runs),
        })
    document["summary"] = summary
    jsonschema.validate(document, schema)
    json.dump(document, open(name + ".json", "w"), indent=2)
PY
cp base.json copy.json

# One comparison a line: first file | second file | option | the ratio
# every row shows (- for a test the second file lacks) | whether the
# interval leaves out 1 (sure, unsure, none: no interval shown) | the
# verdict of every test | the verdict of the disturbed test where it
# differs | what stderr says (empty: nothing).
cases=(
  "base|copy||1.000|unsure|within noise||"
  "base|slower||0.800|sure|slower||"
  "base|faster||1.250|sure|faster||"
  "base|nudged||1.015|sure|within noise||"
  "base|nudged|--threshold=1|1.015|sure|faster||"
  "base|unsure||1.100|unsure|within noise||"
  "base|two||0.800|none|no verdict possible||"
  "base|slower_disturbed||0.800|sure|slower|disturbed, no verdict|"
  "base_disturbed|slower||0.800|sure|slower|disturbed, no verdict|"
)
for case in "${cases[@]}"; do
  IFS='|' read -r first second option ratio sure verdict marked warning <<<"$case"
  name="$first-$second${option:+-threshold}"
  "$galo_en" --compare "$first.json" "$second.json" ${option:+"$option"} >"$name.out" 2>"$name.err" ||
    fail "$name: --compare ended with status $?"
  [ ! -s "$name.err" ] || fail "$name: files made alike drew a warning"
  python3 - base.json "$name.out" "$ratio" "$sure" "$verdict" "$disturbed_slot" "$marked" <<'PY' ||
import json, sys

base, table, ratio, sure, verdict, slot, marked = sys.argv[1:8]
lines = open(table, encoding="utf-8").read().splitlines()
for test in json.load(open(base))["repetitions"][0]["tests"]:
    label = "%s %s" % (test["name"], test["mode"])
    rows = [l for l in lines if l.split()[: len(label.split())] == label.split()]
    assert len(rows) == 1, "%s: %d rows" % (label, len(rows))
    cells = rows[0].split()[len(label.split()):]
    # Both rates, the ratio, the interval (when shown), the verdict.
    assert cells[2] == ratio, "%s: ratio %s, not %s" % (label, cells[2], ratio)
    words = cells[3:]
    if sure == "none":
        assert "\u2013" not in rows[0], "%s: an interval beside too few repetitions" % label
    else:
        low, high = (float(v) for v in words.pop(0).split("\u2013"))
        assert (low > 1 or high < 1) == (sure == "sure"), "%s: interval %s-%s" % (label, low, high)
    expected = marked if marked and str(test["slot"]) == slot else verdict
    assert " ".join(words) == expected, "%s: '%s', not '%s'" % (label, " ".join(words), expected)
PY
    fail "$name: the comparison does not say what its files hold"
done

# The real disturbed run against the full battery: no verdict for its CPU
# test, nothing for the graphics tests it lacks, and the warning that the
# batteries differ.
"$galo_en" --compare base.json disturbed.json >real_disturbed.out 2>real_disturbed.err ||
  fail "comparing with the disturbed run ended with status $?"
grep -q '^CPU Speed test .*disturbed, no verdict$' real_disturbed.out ||
  fail "a disturbed test got a verdict"
[ "$(grep -c '^[A-Za-z ]*  [0-9x]*  *[0-9.]*  *-  *-$' real_disturbed.out)" -eq 18 ] ||
  fail "the graphics tests a CPU-only run lacks are not shown missing"
grep -q '^galo: warning: the runs differ in battery (full, cpu-only)' real_disturbed.err ||
  fail "no warning that the batteries differ"
echo "PASS"
