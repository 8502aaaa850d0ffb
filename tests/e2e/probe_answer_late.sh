#!/bin/bash
# A terminal that answers the program's question late, as one at the end of
# a slow link does: a run shorter than the wait (the help text) waits for
# the answer before it gives the terminal back, so that the shell after it
# reads none of the answer as typed keys. A terminal that answers nothing
# still sees the program end, as cleanly.
# Usage: probe_answer_late.sh <galo_en> [<galo_es>]
set -u
galo_en=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/lib/common.bash"
need python3 stty dd od

make_work

# Runs `galo_en /H` in a pseudo-terminal that answers the question DELAY
# seconds after it was asked (never, with "never"), then reads for half a
# second what is left in the terminal's input, as the shell would. Prints
# "STATUS=n LEFT=[bytes] SECONDS=s".
cat >"$work/late.py" <<'EOF'
import os, pty, re, select, sys, time

delay, program = sys.argv[1], sys.argv[2]
limit = 60 * int(os.environ.get("GALO_TIME_SCALE", "1"))
reader = ('"$0" /H; status=$?; stty -echo -icanon min 0 time 5; '
          'left=$(dd bs=256 count=1 2>/dev/null | od -An -c | tr -s " "); '
          'echo "STATUS=$status LEFT=[$left]"')
started = time.monotonic()
pid, master = pty.fork()
if pid == 0:
    os.environ.update(TERM="xterm-256color", HOME=os.environ["WORK"])
    os.execvp("bash", ["bash", "-c", reader, program])
seen, answer_at, ended_at = b"", None, None
while True:
    timeout = 0.05 if answer_at is None else max(0.0, answer_at - time.monotonic())
    ready, _, _ = select.select([master], [], [], min(timeout, 0.05))
    if ready:
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if answer_at is None and delay != "never" and b"\x1b[c" in seen:
            answer_at = time.monotonic() + float(delay)
        if ended_at is None and b"STATUS=" in seen:
            ended_at = time.monotonic()
    if answer_at is not None and time.monotonic() >= answer_at:
        os.write(master, b"\x1b[?62;22c")
        answer_at = float("inf")
    if time.monotonic() - started > limit:
        sys.exit(f"timed out after {limit} s waiting for the program and its reader")
os.waitpid(pid, 0)
line = re.search(rb"STATUS=\d+ LEFT=\[[^\]]*\]", seen)
if not line:
    sys.exit("no reader's line in: %r" % seen[-400:])
print(line.group().decode(), "SECONDS=%.2f" % (ended_at - started))
EOF

# 1. The answer 0.3 s late: the program takes it, and the shell gets nothing.
result=$(WORK=$work python3 "$work/late.py" 0.3 "$galo_en") || fail "the late terminal: $result"
echo "answered late: $result"
[[ "$result" == "STATUS=0 LEFT=[]"* ]] || fail "the late answer was left to the shell: $result"

# 2. No answer at all: the end waits its bound and no more, and nothing is
#    left.
result=$(WORK=$work python3 "$work/late.py" never "$galo_en") || fail "the silent terminal: $result"
echo "never answered: $result"
[[ "$result" == "STATUS=0 LEFT=[]"* ]] || fail "the silent terminal's run did not end cleanly: $result"

echo "PASS: an answer that comes after the help text is the program's, not the shell's"
