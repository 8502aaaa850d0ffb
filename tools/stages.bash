# Runs the steps of a long script as named stages, so that one failing step
# does not hide the others and the log says where the minutes went. Source
# it, then:
#
#   stage NAME COMMAND...    runs COMMAND, prints "== NAME" before it and
#                            "== NAME: passed|failed (status N) in S s" after
#                            it; a failure is noted, and returned as the
#                            stage's status (the caller goes on or not)
#   stage_failed NAME TEXT   notes a failure found by other means (e.g. the
#                            failed tests of a pass)
#   stages_summary           prints every stage's time and every failure;
#                            returns 1 when anything failed

_stage_times=()
_stage_failures=()

stage() {
  local name=$1 started=$SECONDS status=0
  shift
  echo "== $name"
  "$@" || status=$?
  local took=$((SECONDS - started))
  _stage_times+=("$(printf '%6d s  %s' "$took" "$name")")
  if ((status == 0)); then
    echo "== $name: passed in $took s"
  else
    echo "== $name: failed (status $status) in $took s"
    _stage_failures+=("$name (status $status)")
  fi
  return "$status"
}

stage_failed() { _stage_failures+=("$1: $2"); }

stages_summary() {
  echo "== Stage times:"
  printf '%s\n' "${_stage_times[@]}"
  if ((${#_stage_failures[@]} > 0)); then
    echo "== Failed:"
    printf '  %s\n' "${_stage_failures[@]}"
    return 1
  fi
  return 0
}
