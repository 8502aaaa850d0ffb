#!/bin/bash
# The whole scripted run (`printf '\r' | galo_en /S:1 /F:R`, every test and
# then the test chart, or P on it to print) in a terminal, with one fault of
# the environment injected per run: a reader that has quit, a signal during
# a test, a report folder that does not exist, a full disk, a file-size
# limit, a leftover of a killed run, an lp that talks without end, one that
# leaves a helper holding its output, an ignored SIGCHLD, a full or closed
# stdout. Every run must end with a clear message, the terminal as it was
# found, and either the results written or a non-zero status.
# Usage: fault_every.sh <galo_en> <galo_es>
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/fault_common.bash"
need python3
start_cases every

# Stand-ins for lp, each in its own folder.
mkdir -p "$work/lp_ok" "$work/lp_talks" "$work/lp_helper"
printf '#!/bin/sh\ncat >job.txt\necho "request id is stand-in-1"\n' >"$work/lp_ok/lp"
printf '#!/bin/sh\ncat >/dev/null\nexec yes GARBAGE >&2\n' >"$work/lp_talks/lp"
printf '#!/bin/sh\ncat >job.txt\necho "request id is stand-in-2"\n"%s" &\necho $! >helper.pid\nexit 0\n' \
  "$hold" >"$work/lp_helper/lp"
# The helper outlives lp on purpose; it goes when the script does.
at_exit 'kill "$(cat "$work/lp_helper/helper.pid" 2>/dev/null)"'
chmod +x "$work"/lp_*/lp

# case NAME SETUP KEYS ARGS...: a wrapper that goes to the case's folder,
# applies SETUP (shell text), and runs the program with KEYS piped in and
# stderr kept apart.
add_case() {
  local name=$1 setup=$2 keys=$3
  shift 3
  mkdir -p "$work/$name"
  printf '%s' "$keys" >"$work/$name/keys"
  {
    echo "cd '$work/$name' || exit 99"
    echo "ulimit -c 0"
    echo "$setup"
    # shellcheck disable=SC2016
    printf 'exec ${LAUNCH:-} "%s"' "$galo_en"
    printf ' %q' "$@"
    echo " <keys 2>err.txt"
  } >"$work/$name.sh"
  start_case "$name" 80 25 bash "$work/$name.sh"
}

report_keys=$'\r'
print_keys=$'\rP'
# Through the chart and the menu to the goodbye, which is the text written
# to stdout at the end.
goodbye_keys=$'\r\e\e'
# A reader that has quit: its stdin closed at once.
add_case broken_pipe 'exec > >(exec 0<&-)' "$goodbye_keys" /S:1 /F:R
add_case usr1_in_test '' "$report_keys" /S:1 /F:R
add_case term_in_test '' "$report_keys" /S:1 /F:R
add_case no_folder '' "$report_keys" /S:1 /F:nodir/R
full_disk=skip
if mkdir -p "$work/full_disk/FULL" && mount -t tmpfs -o size=16k tmpfs "$work/full_disk/FULL" 2>/dev/null; then
  mounts+=("$work/full_disk/FULL")
  dd if=/dev/zero of="$work/full_disk/FULL/filler" bs=1k 2>/dev/null
  full_disk=run
  add_case full_disk '' "$report_keys" /S:1 /F:full/R
fi
add_case size_limit 'ulimit -f 1' "$report_keys" /S:1 /F:R
add_case killed_leftover 'printf "half a report" >.R.TXT.k1LL3d' "$report_keys" /S:1 /F:R
add_case lp_talks "PATH=$work/lp_talks:/usr/bin:/bin" "$print_keys" /S:1
add_case lp_helper "PATH=$work/lp_helper:/usr/bin:/bin" "$print_keys" /S:1
# Started by a parent that ignores SIGCHLD, which the program inherits.
cat >"$work/ignore_sigchld.py" <<'PY'
import os, signal, sys
signal.signal(signal.SIGCHLD, signal.SIG_IGN)
os.execv(sys.argv[1], sys.argv[1:])
PY
add_case sigchld_ignored "PATH=$work/lp_ok:/usr/bin:/bin
LAUNCH='python3 $work/ignore_sigchld.py'" "$print_keys" /S:1
add_case stdout_full 'exec >/dev/full' "$goodbye_keys" /S:1 /F:R
add_case stdout_closed 'exec >&-' "$goodbye_keys" /S:1 /F:R

# The signals during a test: once each program is under way in one.
wait_under_way usr1_in_test 120
wait_under_way term_in_test 120
kill -USR1 "$(program_pid usr1_in_test)"
kill -TERM "$(program_pid term_in_test)"

expect_message() {
  local name=$1 pattern=$2
  grep -q -- "$pattern" "$work/$name/err.txt" ||
    fail "$name: stderr lacks '$pattern': $(cat "$work/$name/err.txt")"
}
expect_report() {
  local report="$work/$1/R.TXT"
  [ -f "$report" ] || fail "$1: no R.TXT"
  [ "$(tail -c 2 "$report" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$1: R.TXT ends with half a line"
  grep -q '640' "$report" && grep -q '320' "$report" || fail "$1: R.TXT lacks a mode"
}
no_debris() {
  ls -A "$work/$1" | grep -q '^\.R\.TXT\.' && fail "$1: a temporary report file was left: $(ls -A "$work/$1")"
  return 0
}

check_restored usr1_in_test 138 30
check_restored term_in_test 143 30
no_debris usr1_in_test
no_debris term_in_test
echo "PASS: SIGUSR1 and SIGTERM during a test: terminal as found, status 138 and 143"

check_restored broken_pipe 1 240
expect_report broken_pipe
expect_message broken_pipe 'cannot write to standard output: Broken pipe'
for name in stdout_full stdout_closed; do
  check_restored "$name" 1 240
  expect_report "$name"
done
expect_message stdout_full 'cannot write to standard output: No space left on device'
expect_message stdout_closed 'cannot write to standard output: Bad file descriptor'
echo "PASS: a reader that has quit, a full and a closed stdout: the report written, status 1"

check_restored no_folder 1 240
expect_message no_folder 'cannot create the report file NODIR/R.TXT: No such file or directory'
if [ "$full_disk" = run ]; then
  check_restored full_disk 1 240
  expect_message full_disk 'cannot write the report file FULL/R.TXT: No space left on device'
  ls -A "$work/full_disk/FULL" | grep -q '^\.R' && fail "full_disk: a temporary file was left"
fi
check_restored size_limit 1 240
expect_message size_limit 'cannot write the report file R.TXT: File too large'
no_debris size_limit
[ -f "$work/size_limit/R.TXT" ] && fail "size_limit: a truncated R.TXT"
echo "PASS: no folder, a full disk and a file-size limit: status 1 with the message, no debris"

check_restored killed_leftover 0 240
expect_report killed_leftover
no_debris killed_leftover
echo "PASS: a killed run's leftover is removed by the next report"

check_restored lp_helper 0 240
grep -q 'Result report' "$work/lp_helper/job.txt" || fail "lp_helper: no job"
check_restored sigchld_ignored 0 240
grep -q 'Result report' "$work/sigchld_ignored/job.txt" || fail "sigchld_ignored: no job"
[ -s "$work/sigchld_ignored/err.txt" ] && ! grep -q '^galo: input ended$' "$work/sigchld_ignored/err.txt" &&
  fail "sigchld_ignored: $(cat "$work/sigchld_ignored/err.txt")"
check_restored lp_talks 1 240
expect_message lp_talks 'lp: no answer from the print system; the job was cancelled'
echo "PASS: lp's helper, an ignored SIGCHLD and an lp that talks without end"
