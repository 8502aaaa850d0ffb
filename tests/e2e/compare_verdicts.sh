#!/usr/bin/env bash
# Comparisons of real runs: two runs of the same binary made alike compare
# "within noise", a run given less of its processor than a run beside it
# compares "slower", and a CPU test stopped and continued is marked
# disturbed in the table, the JSON and the history. CPU-only batteries of 3 repetitions at /S:1 (about
# 63 s each), run side by side where they can be, to keep the script short.
#
# Every comparison is of runs made at the same time on one processor, so
# that whatever else the machine does falls on both alike and the check
# holds on a busy machine too (runs made one after the other were seen to
# swing by a third with the load of the rest of a test suite). The two alike
# runs share the processor evenly. The slowed run shares it with a run of
# its own at a lower priority (nice 3: about a third of the processor
# against two thirds), a real slowdown by half that must come out "slower"
# (and not disturbed: it still has far over a tenth of the processor).
# Usage: compare_verdicts.sh GALO_EN GALO_ES
set -uo pipefail
galo_en=$(realpath "$1")
source "$(dirname "$0")/lib/common.bash"
need taskset
[ -r /proc/self/stat ] || skip "no /proc to watch the program's processor time"

make_work
export XDG_DATA_HOME=$work/data
unset DISPLAY WAYLAND_DISPLAY
cd "$work" || exit 1

# The processors this script may use, from its own affinity ("0-3,8").
processors=()
affinity=$(taskset -cp $$) || skip "taskset cannot read the affinity"
IFS=, read -ra ranges <<<"${affinity##*: }"
for range in "${ranges[@]}"; do
  first=${range%-*}
  last=${range#*-}
  for ((p = first; p <= last && ${#processors[@]} < 2; ++p)); do processors+=("$p"); done
done
[ ${#processors[@]} -ge 1 ] || skip "no processor found in '$affinity'"
shared=${processors[0]}
# The disturbed run goes beside the alike runs on another processor, or
# after them on the same one.
other=${processors[1]:-}


fail_details() {
  for f in *.out *.err; do [ -s "$f" ] && { echo "--- $f"; cat "$f"; }; done
}

batch() {  # NAME PROCESSOR [more options]: a CPU-only batch in the background
  local name=$1 processor=$2
  shift 2
  nice -n "${niceness:-0}" taskset -c "$processor" "$galo_en" --batch --cpu-only /S:1 \
    --json="$name.json" "$@" >"$name.out" 2>"$name.err" </dev/null &
}

# The CPU test runs 20 s after a pause of 1 s: one and a half seconds of
# processor time put the program inside its timed loop, and a run starved
# to a tenth of a processor by a busy machine still gets there before the
# test ends. It is stopped there until the system says so, and continued.
in_cpu_test() {
  local ticks
  ticks=$(cpu_ticks "$1") || fail "the disturbed run ended before its CPU test"
  ((ticks >= 150))
}
stop_and_continue() {
  local pid=$1
  wait_until 60 "the disturbed run to be inside its CPU test" in_cpu_test "$pid"
  kill -STOP "$pid"
  wait_stopped 10 "$pid" "the disturbed run to stop"
  kill -CONT "$pid"
}

disturbed_run() {
  batch disturbed "$1"
  local pid=$!
  stop_and_continue "$pid"
  wait_ended 120 "$pid" "the disturbed run to end"
  wait "$pid" || fail "the disturbed run ended with status $?"
}

batch alike1 "$shared" --repeat=3 --no-history
alike1=$!
batch alike2 "$shared" --repeat=3 --no-history
alike2=$!
[ -n "$other" ] && disturbed_run "$other"
wait_ended 240 "$alike1" "the first alike run to end"
wait_ended 240 "$alike2" "the second alike run to end"
wait "$alike1" && wait "$alike2" || fail "an alike run failed"
[ -n "$other" ] || disturbed_run "$shared"

# The disturbed run: marked in its table, its warning, its JSON and the
# history (which holds it alone).
grep -q 'Disturbed' disturbed.out && grep -q '1 of 1' disturbed.out ||
  fail "the table does not mark the stopped test"
grep -q 'galo: warning: disturbed (the program was stopped' disturbed.err ||
  fail "no warning of the disturbed test"
grep -q '"disturbed": true' disturbed.json || fail "the JSON does not mark the stopped test"
"$galo_en" --history >history.out 2>history.err || fail "--history failed"
# Date, edition, label, processor, build, /S:, repetitions, CPU score,
# disturbed, file: the file's column is the last, the count before it.
awk '/runs\// { if ($(NF - 1) != 1) exit 1; found = 1 } END { exit !found }' \
  history.out || fail "the history does not count the disturbed test"

"$galo_en" --compare alike1.json alike2.json >alike.out 2>alike.err ||
  fail "comparing the alike runs failed"
grep -q 'CPU Speed test.*within noise' alike.out || fail "two alike runs did not compare within noise"
[ ! -s alike.err ] || fail "runs made alike drew a warning"

batch base "$shared" --repeat=3 --no-history
base=$!
niceness=3 batch slowed "$shared" --repeat=3 --no-history
slowed=$!
wait_ended 240 "$base" "the run beside the slowed one to end"
wait_ended 240 "$slowed" "the slowed run to end"
wait "$base" && wait "$slowed" || fail "the slowed run or the one beside it failed"
"$galo_en" --compare base.json slowed.json >slowed_cmp.out 2>&1 || fail "comparing failed"
grep -q 'CPU Speed test.*slower' slowed_cmp.out || fail "a run given a third of its processor was not slower"
grep -q 'Disturbed' slowed.out && fail "a slowed run was taken for a disturbed one"
"$galo_en" --compare alike1.json disturbed.json >disturbed_cmp.out 2>&1 || fail "comparing failed"
grep -q 'disturbed, no verdict' disturbed_cmp.out || fail "a disturbed test got a verdict"
echo "PASS"
