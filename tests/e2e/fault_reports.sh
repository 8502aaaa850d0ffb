#!/bin/bash
# Faults around the results, driven through a pipe as a scripted run would
# be: no printer, a printer that refuses the job, a report folder that
# cannot be written, a full disk, and the input ending on every screen.
# Every case must end with the expected status, keep the results (a report
# on disk is complete or the previous one stays untouched), show the
# failure on the chart and go on running. Nobody sees these screens (stdout
# is a file, no display): a failure is therefore also said on stderr at the
# end, and the status is 1. Each case has a bound that only a hang
# overruns; where the program ended is told by what it did (on the detail
# screen, no report of the battery), not by how soon.
# Usage: fault_reports.sh <galo_en> <galo_es>
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/fault_common.bash"
need python3

# Keys as a terminal sends them.
DOWN=$'\e[B'
ENTER=$'\r'
ESC=$'\e'
F12=$'\e[24~'

# Starts one case in the background, in its own folder, with a bound of
# SECONDS (for the plain build; scaled for the build) on its run, which
# only a hang overruns: run_case NAME SECONDS PATH-FOR-LP KEYS ARGS...
run_case() {
  local name=$1 seconds lp_path=$3 keys=$4
  seconds=$(scaled "$2")
  shift 4
  mkdir -p "$work/$name"
  printf '%s' "$keys" >"$work/$name.keys"
  echo "$seconds" >"$work/$name.bound"
  (
    cd "$work/$name" || exit
    timeout "$seconds" env -i ASAN_OPTIONS="${ASAN_OPTIONS:-}" TSAN_OPTIONS="${TSAN_OPTIONS:-}" PATH="$lp_path" LC_ALL=C.UTF-8 HOME="$work" "$galo_en" "$@" \
      <"$work/$name.keys" >"$work/$name.out" 2>"$work/$name.err"
    echo $? >"$work/$name.status"
  ) &
}

expect_status() {
  local name=$1 expected=$2
  local status
  status=$(cat "$work/$name.status")
  [ "$status" = 124 ] && fail "$name: still running after $(cat "$work/$name.bound") s (a hang)"
  [ "$status" = "$expected" ] ||
    fail "$name: status $status, expected $expected; stderr: $(cat "$work/$name.err")"
}

# expect_strip NAME N none|strip: the Nth F12 picture of the case.
expect_strip() {
  local name=$1 number=$2 expected=$3 picture
  picture=$(printf '%s/GALO%04d.PNG' "$work/$name" "$number")
  [ -f "$picture" ] || fail "$name: F12 picture $number of the chart was not saved"
  [ "$(picture_strip "$picture")" = "$expected" ] ||
    fail "$name: picture $number: expected the failure strip to be '$expected'"
}

expect_goodbye() {
  grep -q 'See you next test' "$work/$1.out" || fail "$1: the program did not go on to its goodbye"
}

# ---- Printer stand-ins: lp that prints, lp that refuses, and no lp at all.
mkdir -p "$work/lp_ok" "$work/lp_refuses" "$work/no_lp"
cat >"$work/lp_ok/lp" <<EOF
#!/bin/sh
/bin/cat >>"$work/printed"
EOF
cat >"$work/lp_refuses/lp" <<'EOF'
#!/bin/sh
/bin/cat >/dev/null
echo "lp: Error - No default destination." >&2
exit 1
EOF
chmod +x "$work/lp_ok/lp" "$work/lp_refuses/lp"

# The CPU chart (CPU only, 10 s with /S:10), P to print, F12 for a picture
# of the chart, P once more (the user tries again), then Esc twice to leave.
# The bounds: the timed tests a case runs, and a minute for the rest.
cpu_print_keys="$DOWN$ENTER${F12}P${F12}P${ESC}${ESC}"
run_case printer_ok 70 "$work/lp_ok" "$cpu_print_keys" /S:10
run_case no_printer 70 "$work/no_lp" "$cpu_print_keys" /S:10
run_case printer_refuses 70 "$work/lp_refuses:/usr/bin:/bin" "$cpu_print_keys" /S:10

# ---- Report folders: one that cannot be written and a full disk, each
# holding the previous report, which must stay as it was.
previous=$'GALO previous report\r\nkept as it was\r\n'
mkdir -p "$work/file_unwritable/RO" "$work/file_full/FULL" "$work/file_ok"
printf '%s' "$previous" >"$work/file_unwritable/RO/R.TXT"
printf '%s' "$previous" >"$work/file_full/FULL/R.TXT"
printf '%s' "$previous" >"$work/file_ok/R.TXT"

full_disk=skip
if [ "$(id -u)" = 0 ]; then
  # Root writes anywhere: a read-only mount makes the folder unwritable.
  if mount -t tmpfs -o size=64k tmpfs "$work/file_unwritable/RO" 2>/dev/null; then
    mounts+=("$work/file_unwritable/RO")
    printf '%s' "$previous" >"$work/file_unwritable/RO/R.TXT"
    mount -o remount,ro "$work/file_unwritable/RO"
  fi
else
  chmod a-w "$work/file_unwritable/RO"
fi
# A tiny file system filled to the last block. /dev/full is no folder, so
# this needs a tmpfs mount (root).
if mount -t tmpfs -o size=16k tmpfs "$work/file_full/FULL" 2>/dev/null; then
  mounts+=("$work/file_full/FULL")
  printf '%s' "$previous" >"$work/file_full/FULL/R.TXT"
  dd if=/dev/zero of="$work/file_full/FULL/filler" bs=1k 2>/dev/null
  full_disk=run
fi

# The CPU chart with a report name writes the CPU-only report on P.
cpu_file_keys="$DOWN$ENTER${F12}P${F12}${ESC}${ESC}"
run_case file_ok 70 "$work/no_lp" "$cpu_file_keys" /S:10 /F:r
run_case file_unwritable 70 "$work/no_lp" "$cpu_file_keys" /S:10 /F:ro/r
[ "$full_disk" = run ] && run_case file_full 70 "$work/no_lp" "$cpu_file_keys" /S:10 /F:full/r

# ---- The input ending on every screen: the program ends as if the user
# had left, with status 0 and a note on stderr, instead of waiting forever.
run_case ends_in_menu 60 "$work/no_lp" ""
run_case ends_in_about 60 "$work/no_lp" "$DOWN$DOWN$DOWN$ENTER"
# The detail screen after the first test: the program ends there, so the
# battery never reaches its chart, which would write the report named.
run_case ends_on_detail 60 "$work/no_lp" "$ENTER" /D /S:1 /F:detail
run_case ends_on_cpu_chart 70 "$work/no_lp" "$DOWN$ENTER" /S:10
# 10 000 keys at once: the first Esc leaves, the rest is never needed.
run_case ten_thousand_keys 60 "$work/no_lp" "$ESC$(head -c 9999 /dev/zero | tr '\0' 'x')"
# The whole scripted run: every test (nineteen, about a minute with /S:1),
# then the test chart writes the report and the input ends there.
run_case ends_on_test_chart 120 "$work/no_lp" "$ENTER" /S:1 /F:result

wait

# ---- Printer.
expect_status printer_ok 0
for name in no_printer printer_refuses; do expect_status "$name" 1; done
for name in printer_ok no_printer printer_refuses; do expect_goodbye "$name"; done
# Before P the chart is clean; after a failed P it shows the message.
for name in printer_ok no_printer printer_refuses; do expect_strip "$name" 1 none; done
expect_strip printer_ok 2 none
expect_strip no_printer 2 strip
expect_strip printer_refuses 2 strip
[ "$(grep -c 'Result report' "$work/printed" 2>/dev/null)" = 2 ] || fail "printer_ok: lp did not get two reports"
[ "$(grep -c '^galo: lp: command not found$' "$work/no_printer.err")" = 2 ] ||
  fail "no_printer: stderr does not tell both failed prints: $(cat "$work/no_printer.err")"
grep -q '^galo: lp: Error - No default destination.$' "$work/printer_refuses.err" ||
  fail "printer_refuses: stderr: $(cat "$work/printer_refuses.err")"
[ -s "$work/printer_ok.err" ] && fail "printer_ok: a message on stderr: $(cat "$work/printer_ok.err")"
echo "PASS: no printer and a refusing printer are shown on the chart; the program goes on"

# ---- Report files.
expect_status file_ok 0
grep -q $'\r\n' "$work/file_ok/R.TXT" || fail "file_ok: the report has no CR LF line ends"
cmp -s <(printf '%s' "$previous") "$work/file_ok/R.TXT" && fail "file_ok: the report was not replaced"
[ "$(tail -c 2 "$work/file_ok/R.TXT" | od -An -c | tr -d ' ')" = '\r\n' ] ||
  fail "file_ok: the report does not end with a complete line"
expect_strip file_ok 1 none
expect_strip file_ok 2 none
ls -A "$work/file_ok" | grep -q '^\.R\.TXT' && fail "file_ok: a temporary file was left behind"

skipped=()
for name in file_unwritable file_full; do
  [ -f "$work/$name.status" ] || { skipped+=("$name"); continue; }
  expect_status "$name" 1
  grep -q '^galo: cannot \(create\|write\) the report file' "$work/$name.err" ||
    fail "$name: stderr does not tell the failure: $(cat "$work/$name.err")"
  expect_goodbye "$name"
  expect_strip "$name" 1 none
  expect_strip "$name" 2 strip
  folder=$(ls -d "$work/$name"/*/ | head -1)
  cmp -s <(printf '%s' "$previous") "$folder/R.TXT" || fail "$name: the previous report was changed"
  ls -A "$folder" | grep -q '^\.R\.TXT' && fail "$name: a temporary file was left behind"
done
echo "PASS: a folder that cannot be written and a full disk keep the previous report"

# ---- The input ending.
for name in ends_in_menu ends_in_about ends_on_detail ends_on_cpu_chart ends_on_test_chart; do
  expect_status "$name" 0
  grep -q 'input ended' "$work/$name.err" || fail "$name: no note on stderr: $(cat "$work/$name.err")"
done
grep -q 'Main menu' "$work/ends_in_menu.out" || fail "ends_in_menu: the menu was not left on the screen"
grep -q 'Press any key' "$work/ends_in_about.out" || fail "ends_in_about: the about window was not shown"
[ -e "$work/ends_on_detail/DETAIL.TXT" ] &&
  fail "ends_on_detail: the battery went on past the detail screen to the chart"
report="$work/ends_on_test_chart/RESULT.TXT"
[ -f "$report" ] || fail "ends_on_test_chart: no RESULT.TXT"
[ "$(tail -c 2 "$report" | od -An -c | tr -d ' ')" = '\r\n' ] ||
  fail "ends_on_test_chart: RESULT.TXT does not end with a complete line"
grep -q '640' "$report" && grep -q '320' "$report" || fail "ends_on_test_chart: RESULT.TXT lacks a mode"
echo "PASS: the input ending on every screen ends the program with status 0"

expect_status ten_thousand_keys 0
expect_goodbye ten_thousand_keys
grep -q 'input ended' "$work/ten_thousand_keys.err" &&
  fail "ten_thousand_keys: the program read on to the end of the keys instead of leaving on Esc"
echo "PASS: 10 000 keys through a pipe"
# Cases that need root (a tmpfs mount) run in CI; elsewhere the script
# counts as skipped rather than passed.
((${#skipped[@]} == 0)) || skip "${skipped[*]} need a tmpfs mount (root); the other cases passed"
