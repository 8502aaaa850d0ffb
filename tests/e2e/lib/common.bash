# The prologue every end-to-end script shares. Source it first:
#
#   source "$(dirname "$0")/lib/common.bash"
#   need python3             # skip unless these tools are installed
#   make_work                # $work: a fresh folder, removed at exit
#   at_exit 'kill "$pid"'    # more cleanup, run before $work goes
#
# Or one of the prologues that bring it: tmux.bash (the program in a
# terminal), xvfb.bash (under an X server), fault_common.bash (the fault
# scripts).
#
# A script ends with status 0 (passed), 1 (failed) or 77 (skipped; ctest
# reports it so, through SKIP_RETURN_CODE). Waits never guess a time: each
# polls for something it can see and fails, when its deadline passes, naming
# what it waited for. Deadlines are generous, for a busy or small machine,
# and written for the plain build: every wait below multiplies its SECONDS
# by $time_scale (GALO_TIME_SCALE, which the build sets for its sanitizers).
#
#   skip MESSAGE             prints "SKIP: MESSAGE" and exits 77
#   need TOOL...             skips unless every TOOL is on PATH
#   need_schema              skips unless python3 can check a JSON document
#                            against a schema; sets $schema, the results
#                            files' schema
#   scaled SECONDS           prints SECONDS times $time_scale: a bound of
#                            the script's own (a timeout, a python harness's
#                            deadline) that must fit the build too
#   fail MESSAGE             prints "FAIL: MESSAGE", then whatever the
#                            script's fail_details function prints; exits 1
#   make_work                creates $work; kept at exit when KEEP is set
#   show_file FILE HEADING   prints FILE under HEADING unless it is empty:
#                            what a fail_details function tells
#   $hold                    a command that never ends until it is killed:
#                            keeps a pane open after its program, or plays a
#                            process that never answers
#   at_exit COMMAND          runs COMMAND at exit, the latest first
#   wait_until SECONDS WHAT COMMAND...
#                            polls COMMAND until it succeeds, or fails with
#                            "timed out after SECONDS s waiting for WHAT"
#   wait_file SECONDS FILE WHAT
#                            waits until FILE exists and is not empty
#   wait_ended SECONDS PID WHAT
#                            waits until process PID has ended
#   wait_stopped SECONDS PID WHAT
#                            waits until process PID is stopped (Ctrl+Z)
#   wait_key_wait SECONDS PID WHAT
#                            waits until process PID sits in a key wait: its
#                            processor time stands still for a second
#   wait_busy SECONDS PID WHAT
#                            waits until process PID is working (a timed
#                            test under way): its processor time grows

fail() {
  echo "FAIL: $*"
  declare -F fail_details >/dev/null && fail_details
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit 77
}

need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
}

need_schema() {
  need python3
  python3 -c 'import jsonschema' 2>/dev/null || skip "python3-jsonschema is not installed"
  local source_dir
  source_dir=${GALO_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}
  schema=$source_dir/results/galo_results.schema.json
}

_exit_commands=()
at_exit() { _exit_commands=("$1" "${_exit_commands[@]}"); }
_run_exit_commands() {
  local status=$? command
  for command in "${_exit_commands[@]}"; do eval "$command" 2>/dev/null; done
  if [ -n "${work:-}" ] && [ -d "$work" ]; then
    if [ -n "${KEEP:-}" ]; then
      echo "kept $work"
    else
      # A pane's shell may still be writing its last file for a moment.
      local try
      for try in $(seq 50); do
        rm -rf "$work" 2>/dev/null && break
        sleep 0.1
      done
    fi
  fi
  exit "$status"
}
trap _run_exit_commands EXIT

make_work() { work=$(mktemp -d); }
show_file() { [ -s "$1" ] && { echo "--- $2:"; cat "$1"; }; }
hold=$(realpath "$(dirname "${BASH_SOURCE[0]}")/hold")

time_scale=${GALO_TIME_SCALE:-1}
[[ $time_scale =~ ^[1-9][0-9]*$ ]] || time_scale=1
export GALO_TIME_SCALE=$time_scale
scaled() { echo $(($1 * time_scale)); }

wait_until() {
  local seconds=$(($1 * time_scale)) what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    ((SECONDS < deadline)) || fail "timed out after $seconds s waiting for $what"
    sleep 0.1
  done
}

_file_ready() { [ -s "$1" ]; }
wait_file() { wait_until "$1" "$3" _file_ready "$2"; }

_ended() { ! kill -0 "$1" 2>/dev/null; }
wait_ended() { wait_until "$1" "$3" _ended "$2"; }

# A process stopped by a signal (Ctrl+Z) shows the state T.
_stopped() { [ "$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null)" = T ]; }
wait_stopped() { wait_until "$1" "$3" _stopped "$2"; }

# Processor time of a process in clock ticks (user and system).
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null; }

# A key wait costs next to no processor time; a timed test keeps a core busy
# however loaded the machine is, at a share that may be small. Still means
# under 3 ticks in each of two half seconds in a row, busy means at least 3
# ticks in half a second.
wait_key_wait() {
  local seconds=$(($1 * time_scale)) pid=$2 what=$3 before after still=0
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    before=$(cpu_ticks "$pid") || fail "the program ended while waiting for $what"
    sleep 0.5
    after=$(cpu_ticks "$pid") || fail "the program ended while waiting for $what"
    if ((after - before < 3)); then
      ((++still >= 2)) && return 0
    else
      still=0
    fi
  done
  fail "timed out after $seconds s waiting for $what (the program stayed busy)"
}

wait_busy() {
  local seconds=$(($1 * time_scale)) pid=$2 what=$3 before after
  local deadline=$((SECONDS + seconds))
  while ((SECONDS < deadline)); do
    before=$(cpu_ticks "$pid") || fail "the program ended while waiting for $what"
    sleep 0.5
    after=$(cpu_ticks "$pid") || fail "the program ended while waiting for $what"
    ((after - before >= 3)) && return 0
  done
  fail "timed out after $seconds s waiting for $what (the program stayed idle)"
}
