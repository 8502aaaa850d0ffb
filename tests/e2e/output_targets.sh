#!/usr/bin/env bash
# --json, --csv and --chart over every kind of path they may name, through
# the real binary: a file (replaced, new, through a symbolic link), "-", a
# FIFO with a reader, a socket with a listener, character devices, a full disk and folders that
# cannot be written. Each case checks the status, the bytes where they
# belong and that nothing else in the folder changed. Everything lives on
# a tmpfs of the script's own in a private mount namespace, device nodes
# included, so no system path is ever named.
# Usage: output_targets.sh GALO_EN GALO_ES
set -uo pipefail
galo_en=$(realpath "$1")
source "$(dirname "$0")/lib/common.bash"
need python3 unshare mknod mkfifo

if [ -z "${GALO_PRIVATE_MOUNTS:-}" ]; then
  [ "$(id -u)" -eq 0 ] || skip "needs root for its own mounts and device nodes"
  GALO_PRIVATE_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
  skip "cannot make a private mount namespace"
fi

make_work
fail_details() { for f in "$root"/out/*.status; do echo "$f: $(cat "$f") $(head -c 300 "${f%.status}.err")"; done; }
root=$work/t
mkdir -p "$root" && mount -t tmpfs -o size=8m tmpfs "$root" || skip "cannot mount a tmpfs"
export XDG_DATA_HOME=$root/data
unset DISPLAY WAYLAND_DISPLAY
cd "$root" || exit 1

# What the folder holds: name, type, mode, device numbers, inode and size
# of every entry (a folder's size is left out: it grows with its entries).
listing() {
  find . \( -path ./data -o -path ./out \) -prune -o -print0 |
    xargs -0 stat -c '%n|%F|%a|%t:%T|%i|%s' |
    awk -F'|' -v OFS=' ' '$2 == "directory" { $6 = "" } { $1 = $1; print }' | sort
}

# The folders the cases write into.
mkdir -p runs ro out
printf 'old report\n' >reg.json && chmod 640 reg.json
printf 'old a\n' >runs/a.json
ln -s runs/a.json latest.json
ln -s runs/b.json dangling.json
mkfifo pipe.json
mknod sink.json c 1 3  # the null device's numbers: takes every byte
mknod full.json c 1 7  # the full device's: refuses every byte
mount -t tmpfs -o size=64k,ro tmpfs ro || fail "cannot mount a read-only tmpfs"

# A table of cases run side by side (each battery times itself, so a busy
# machine makes it no longer): name, --json target, expected status.
cases=(
  "regular reg.json 0"
  "missing new.json 0"
  "symlink latest.json 0"
  "dangling dangling.json 0"
  "stdout - 0"
  "fifo pipe.json 0"
  "socket sock.json 0"
  "device sink.json 0"
  "device_full full.json 1"
  "unwritable ro/x.json 2"
  "no_folder nodir/x.json 2"
)
cat pipe.json >out/fifo_read &
reader=$!
at_exit "kill $reader"
# A socket with a listener that keeps what one connection sends.
python3 - sock.json out/socket_read <<'PY' &
import socket, sys
server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
server.bind(sys.argv[1])
server.listen(1)
connection, _ = server.accept()
with open(sys.argv[2], "wb") as kept:
    while chunk := connection.recv(65536):
        kept.write(chunk)
PY
listener=$!
at_exit "kill $listener"
wait_until 30 "the socket's listener" test -S sock.json
before=$(listing)
pids=()
for c in "${cases[@]}"; do
  read -r name target _ <<<"$c"
  (
    "$galo_en" --batch --cpu-only /S:1 --no-history --json="$target" >"out/$name.out" 2>"out/$name.err" </dev/null
    echo $? >"out/$name.status"
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait_ended 180 "$pid" "the batch cases to end"; done
wait_ended 30 "$reader" "the FIFO's reader to get its end of file"
wait_ended 30 "$listener" "the socket's listener to get its end of file"

is_results() {
  python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert d["format"]=="galo-results"' "$1" 2>/dev/null
}
for c in "${cases[@]}"; do
  read -r name target expected <<<"$c"
  status=$(cat "out/$name.status")
  [ "$status" = "$expected" ] || fail "$name ($target): status $status, not $expected: $(cat "out/$name.err")"
done
# The file is replaced whole and keeps its permissions.
is_results reg.json || fail "reg.json does not hold the results"
[ "$(stat -c %a reg.json)" = 640 ] || fail "reg.json lost its permissions"
is_results new.json || fail "new.json was not written"
# A link stays a link, and the file it names is the one written.
[ -L latest.json ] && [ "$(readlink latest.json)" = runs/a.json ] || fail "latest.json is no longer the link"
is_results runs/a.json || fail "the link's target runs/a.json was not written"
[ -L dangling.json ] && is_results runs/b.json || fail "the dangling link's target was not made"
# "-": the file on standard output instead of the table.
is_results out/stdout.out || fail "standard output does not hold the JSON: $(head -c 200 out/stdout.out)"
grep -q 'Rate/s' out/stdout.out && fail "the table was mixed into the JSON on standard output"
# The FIFO's reader got the file; the FIFO and the nodes are still there.
is_results out/fifo_read || fail "the FIFO's reader got no results: $(head -c 200 out/fifo_read)"
[ -p pipe.json ] || fail "the FIFO was replaced"
is_results out/socket_read || fail "the socket's listener got no results"
[ -S sock.json ] || fail "the socket was replaced"
[ -c sink.json ] && [ -c full.json ] || fail "a device node was replaced or removed"
grep -q 'full.json: No space left on device' out/device_full.err ||
  fail "the full device's failure is not told: $(cat out/device_full.err)"
# Refused before a second was measured: one line naming the path, no table.
for name in unwritable no_folder; do
  [ -s "out/$name.out" ] && fail "$name: a table although the output was refused"
  [ "$(wc -l <"out/$name.err")" -eq 1 ] || fail "$name: not one line: $(cat "out/$name.err")"
done
grep -q 'ro/x.json (given to --json): Read-only file system' out/unwritable.err ||
  fail "the read-only folder is not named: $(cat out/unwritable.err)"
grep -q 'nodir/x.json (given to --json): No such file or directory' out/no_folder.err ||
  fail "the missing folder is not named: $(cat out/no_folder.err)"
# Nothing else changed: no temporary file, no node or link touched.
after=$(listing)
changed=$(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | grep -v -E ' (\./reg\.json|\./new\.json|\./runs/a\.json|\./runs/b\.json) ')
[ -z "$changed" ] || fail "more changed than the files written: $changed"

# The chart, the same way: a failed write keeps the previous picture.
cp reg.json a.json
mkdir full && mount -t tmpfs -o size=16k tmpfs full || fail "cannot mount a small tmpfs"
printf 'previous chart' >full/c.png
dd if=/dev/zero of=full/filler bs=4k count=64 2>/dev/null
printf 'previous chart' >old.png
chart_cases=(
  "chart_regular old.png 0"
  "chart_full_disk full/c.png 1"
  "chart_device full.json 1"
  "chart_stdout - 0"
  "chart_unwritable ro/c.png 2"
)
before=$(listing)
for c in "${chart_cases[@]}"; do
  read -r name target expected <<<"$c"
  "$galo_en" --compare a.json a.json --chart="$target" >"out/$name.out" 2>"out/$name.err" </dev/null
  status=$?
  [ "$status" = "$expected" ] || fail "$name ($target): status $status, not $expected: $(cat "out/$name.err")"
done
[ "$(head -c 4 old.png | tail -c 3)" = PNG ] || fail "old.png was not replaced by the chart"
[ "$(cat full/c.png)" = "previous chart" ] || fail "the failed chart damaged the previous one"
grep -q 'No space left on device' out/chart_full_disk.err || fail "no reason: $(cat out/chart_full_disk.err)"
[ -c full.json ] || fail "the failed chart removed the device node"
[ "$(head -c 4 out/chart_stdout.out | tail -c 3)" = PNG ] || fail "no PNG on standard output"
grep -q 'ratio' out/chart_stdout.out && fail "the table was mixed into the PNG on standard output"
after=$(listing)
changed=$(diff <(echo "$before") <(echo "$after") | grep '^[<>]' | grep -v ' \./old\.png ')
[ -z "$changed" ] || fail "more changed than the chart written: $changed"
echo "PASS"
