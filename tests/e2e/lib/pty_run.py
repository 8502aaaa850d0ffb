#!/usr/bin/env python3
"""Runs the full test of a GALO binary in a pseudo-terminal of a given size,
as a person would (Enter in the menu, Esc on the chart, Esc in the menu), and
counts every byte it writes to the terminal.

    pty_run.py [--size COLSxROWS] [--pixels WxH] [--storm PER_SECOND]
               [--work DIR] -- PROGRAM ARGS...

--pixels gives the text area in pixels, as a terminal that knows its cell
size tells it with its window size. --storm sends that many SIGWINCH a
second to the program from its start to its end, as a window being dragged
does. The program must be given /F:NAME: the report file appearing in DIR
(the program's working folder) marks the end of the timed tests. Nothing
answers the program's probe. Prints one JSON object:

    status          the program's exit status (128 + n for signal n)
    seconds         from the program's start to its end having been seen
                    (an upper bound of its run: its end is looked for
                    every tenth of a second)
    total           bytes written over the whole run
    tests_bytes     bytes from the Enter in the menu to the report file
    tests_seconds   how long that was
    largest_second  the most bytes in any one second of that span
    pictures        the sixel images (ESC P ... q) and kitty images written
    clears          the terminal's clears (ESC [ 2 J): one for each time
                    the program draws everything anew

Every wait has a deadline and says what it waited for.
"""
import argparse
import fcntl
import json
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import threading
import time

parser = argparse.ArgumentParser()
parser.add_argument("--size", default="100x40")
parser.add_argument("--pixels", default="0x0")
parser.add_argument("--storm", type=float, default=0)
parser.add_argument("--work", default=".")
# Long enough for a /S:1 full test in the plain build, times the build's
# GALO_TIME_SCALE (its sanitizers' slowness).
parser.add_argument("--deadline", type=float,
                    default=240 * max(int(os.environ.get("GALO_TIME_SCALE", "1") or 1), 1))
parser.add_argument("program", nargs=argparse.REMAINDER)
options = parser.parse_args()
program = options.program[1:] if options.program[:1] == ["--"] else options.program
columns, rows = (int(n) for n in options.size.split("x"))
width, height = (int(n) for n in options.pixels.split("x"))
report = next(a[3:] for a in program if a.upper().startswith("/F:")).upper() + ".TXT"
report_path = os.path.join(options.work, report)

pid, master = pty.fork()
if pid == 0:
    os.chdir(options.work)
    os.execvp(program[0], program)
fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, width, height))
started = time.monotonic()
end_by = started + options.deadline

output = bytearray()
stamps = []  # (time, bytes so far) after every read
done = threading.Event()


def storm():
    period = 1.0 / options.storm
    next_at = time.monotonic()
    while not done.is_set():
        try:
            os.kill(pid, signal.SIGWINCH)
        except ProcessLookupError:
            return
        next_at += period
        pause = next_at - time.monotonic()
        if pause > 0:
            done.wait(pause)


if options.storm > 0:
    threading.Thread(target=storm, daemon=True).start()

exit_status = None
ended_at = None


def fail(what):
    done.set()
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    tail = bytes(output[-400:])
    sys.exit(f"timed out after {options.deadline:.0f} s waiting for {what}; last bytes {tail!r}")


master_open = True


def read_some(timeout):
    """Reads what the program wrote within timeout; False once it has ended
    and everything it wrote has been read."""
    global exit_status, ended_at, master_open
    if master_open:
        ready, _, _ = select.select([master], [], [], timeout)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # EIO: every holder of the terminal has closed it
                chunk = b""
            if chunk:
                output.extend(chunk)
                stamps.append((time.monotonic(), len(output)))
                return True
            master_open = False
    elif exit_status is None:
        time.sleep(timeout)
    if exit_status is None:
        waited, status = os.waitpid(pid, os.WNOHANG)
        if waited == pid:
            exit_status = os.waitstatus_to_exitcode(status)
            ended_at = time.monotonic()
            if exit_status < 0:
                exit_status = 128 - exit_status
    return exit_status is None or master_open


def cpu_ticks():
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def wait_for(what, condition):
    while not condition():
        if time.monotonic() > end_by:
            fail(what)
        if not read_some(0.1) and not condition():
            fail(what + " (the program ended)")


def wait_key_wait(what):
    """Until the program sits in a key wait: under 3 ticks of processor time
    in each of two half seconds in a row, reading its output meanwhile."""
    still = 0
    while still < 2:
        before = cpu_ticks()
        half = time.monotonic() + 0.5
        while time.monotonic() < half:
            if time.monotonic() > end_by:
                fail(what)
            read_some(max(half - time.monotonic(), 0))
        still = still + 1 if cpu_ticks() - before < 3 else 0


menu = b"Exit to DOS"
wait_for("the menu", lambda: menu in output)
wait_key_wait("the menu to wait for a key")
os.write(master, b"\r")
# The tests start at the Enter: the first one clears the screen for its mode.
first_picture = time.monotonic()
first_bytes = len(output)
wait_for("the report file " + report, lambda: os.path.exists(report_path))
chart_at = time.monotonic()
chart_bytes = len(output)
os.write(master, b"\x1b")
wait_for("the menu after the chart", lambda: menu in output[chart_bytes:])
wait_key_wait("the menu to wait for a key after the chart")
os.write(master, b"\x1b")
wait_for("the program to end", lambda: exit_status is not None)
while read_some(0):
    pass
done.set()

# The most bytes in one second of the tests.
largest = 0
span = [(at, count) for at, count in stamps if first_picture <= at <= chart_at]
start = 0
for end in range(len(span)):
    while span[end][0] - span[start][0] > 1.0:
        start += 1
    previous = span[start - 1][1] if start > 0 else first_bytes
    largest = max(largest, span[end][1] - previous)

print(json.dumps({
    "status": exit_status,
    "seconds": round(ended_at - started, 3),
    "total": len(output),
    "tests_bytes": chart_bytes - first_bytes,
    "tests_seconds": round(chart_at - first_picture, 3),
    "largest_second": largest,
    "pictures": len(re.findall(rb"\x1bP[0-9;]*q", bytes(output))) +
                len(re.findall(rb"\x1b_Ga=T", bytes(output))),
    "clears": bytes(output).count(b"\x1b[2J"),
}))
