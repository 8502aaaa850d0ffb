#!/usr/bin/env python3
"""A terminal that misbehaves, played through a pseudo-terminal.

The program runs on the pty's terminal side as it would in an emulator; this
script is the emulator. It reads what the program writes (or stops reading),
answers the probe as it likes (late, split, with strings the probe never asked
for, with cell sizes no font has) and goes away without a hang-up. Every wait
is for something it can see, with a deadline that names it: written for the
plain build, times GALO_TIME_SCALE (the build's sanitizers' slowness).

Usage: hostile_terminal.py GALO_EN WORK CASE...
Cases:
  stall-TERM stall-INT  reading stops during a test, then the signal: the
                        program ends at once (within 2 s, scaled) with that
                        signal's status and the pty's modes as they were
                        before, where writes that wait for the terminal would
                        hold it up for good
  answer-vt52 answer-dcs answer-osc answer-split
                        that answer to the probe: the menu stays until a key
  late-sixel            a DA1 with sixel 300 ms after the probe: the first
                        graphics screen is sixel
  cell-0 cell-1 cell-99999 cell-negative window-65535
                        cell sizes no font has: a picture all the same, and
                        no sanitizer's report
  gone                  the terminal closes without a hang-up during a test:
                        the run ends with SIGHUP's status
  hint-en hint-es       a terminal whose name promises sixel answers nothing:
                        the CPU chart comes in symbols, and at the end one
                        line in the edition's language says how to choose
                        (GALO is then the edition's program)
"""
import fcntl
import os
import select
import signal
import struct
import subprocess
import sys
import termios
import time

# Every deadline below is the plain build's, times this.
try:
    SCALE = max(int(os.environ.get("GALO_TIME_SCALE", "1")), 1)
except ValueError:
    SCALE = 1

PROBE = b"\x1b[16t\x1b[c"
SIXEL = b"\x1bP0;0;0q"
SANITIZER_REPORTS = (b"runtime error:", b"AddressSanitizer", b"LeakSanitizer",
                     b"ThreadSanitizer", b"UndefinedBehaviorSanitizer")
# Characters Chafa draws symbol pictures with and the PC's text screens
# never show (quadrants and eighths; the halves and shades are the menu's).
BLOCKS = [chr(c).encode() for c in (*range(0x2581, 0x2584), *range(0x2585, 0x2588),
                                    *range(0x2589, 0x258C), *range(0x258D, 0x2590),
                                    *range(0x2596, 0x25A0))]


class Failure(Exception):
    pass


class Run:
    """One start of the program on a fresh pty, its terminal played here."""

    def __init__(self, galo, work, term, picture=None, window=(120, 40, 0, 0)):
        self.master, self.slave = os.openpty()
        columns, rows, xpixel, ypixel = window
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ,
                    struct.pack("HHHH", rows, columns, xpixel, ypixel))
        self.before = termios.tcgetattr(self.slave)
        env = {"PATH": "/usr/bin:/bin", "HOME": work, "XDG_DATA_HOME": work, "TERM": term}
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        if picture:
            env["GALO_PICTURE"] = picture
        self.stderr_path = os.path.join(work, "stderr")
        self.stderr = open(self.stderr_path, "wb")
        # A session of its own and no controlling terminal: closing the pty
        # then sends no hang-up, and only this script sends signals.
        self.process = subprocess.Popen([galo, "/S:1"], stdin=self.slave, stdout=self.slave,
                                        stderr=self.stderr, cwd=work, env=env,
                                        start_new_session=True)
        self.out = bytearray()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.stderr.close()
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)

    def details(self):
        with open(self.stderr_path, "rb") as err:
            errors = err.read()
        return ("--- the last the program wrote:\n" + repr(bytes(self.out[-300:])) +
                "\n--- its standard error:\n" + errors.decode(errors="replace"))

    def read_some(self, seconds):
        ready, _, _ = select.select([self.master], [], [], seconds)
        if ready:
            try:
                self.out += os.read(self.master, 65536)
            except OSError:
                pass

    def read_until(self, seconds, what, condition):
        """Reads what the program writes until condition() holds."""
        seconds *= SCALE
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {seconds} s waiting for {what}")
            if self.process.poll() is not None:
                raise Failure(f"the program ended (status {self.process.returncode}) "
                              f"before {what}")
            self.read_some(0.05)

    def send(self, data):
        os.write(self.master, data)

    def answer_probe(self, pieces):
        """Waits for the probe, then answers it piece by piece: each piece a
        delay in seconds (the terminal's or the link's latency) and bytes."""
        self.read_until(20, "the probe", lambda: PROBE in self.out)
        for delay, data in pieces:
            deadline = time.monotonic() + delay
            while time.monotonic() < deadline:
                self.read_some(deadline - time.monotonic())
            self.send(data)

    def processor_time(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return int(fields[11]) + int(fields[12])

    def wait_key_wait(self, seconds, what):
        """Reads on until the program sits waiting for a key: its processor
        time stands still for a second."""
        seconds *= SCALE
        deadline = time.monotonic() + seconds
        last = self.processor_time()
        since = time.monotonic()
        while time.monotonic() - since < 1.0:
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {seconds} s waiting for {what}")
            if self.process.poll() is not None:
                raise Failure(f"the program ended (status {self.process.returncode}) "
                              f"while waiting for {what}")
            self.read_some(0.1)
            now = self.processor_time()
            if now != last:
                last, since = now, time.monotonic()

    def wait_ended(self, seconds, what):
        seconds *= SCALE
        deadline = time.monotonic() + seconds
        while self.process.poll() is None:
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {seconds} s waiting for {what}")
            self.read_some(0.05)
        return self.process.returncode

    def start_test(self):
        """From the menu into the full test, until its pictures flow."""
        self.read_until(30, "the main menu", lambda: b"Main menu" in self.out)
        self.send(b"\r")
        shown = len(self.out)
        self.read_until(60, "the first test's pictures", lambda: len(self.out) > shown + 40000)

    def picture_shown(self):
        return SIXEL in self.out or any(block in self.out for block in BLOCKS)

    def sanitizer_report(self):
        with open(self.stderr_path, "rb") as err:
            errors = err.read()
        return any(report in errors for report in SANITIZER_REPORTS)


def written_bytes(pid):
    with open(f"/proc/{pid}/io") as io:
        for line in io:
            if line.startswith("wchar:"):
                return int(line.split()[1])
    return 0


def stall(galo, work, signal_number):
    run = Run(galo, work, "xterm-256color", picture="symbols")
    try:
        run.start_test()
        # Reading stops. The program's writes wait once the pty holds all it
        # can and nothing more leaves the program between two looks.
        deadline = time.monotonic() + 60 * SCALE
        last = -1
        while True:
            if time.monotonic() > deadline:
                raise Failure(f"timed out after {60 * SCALE} s waiting for the program's output "
                              "to stall")
            unread = struct.unpack("i", fcntl.ioctl(run.master, termios.FIONREAD,
                                                    struct.pack("i", 0)))[0]
            written = written_bytes(run.process.pid)
            if unread >= 4095 and written == last:
                break
            last = written
            select.select([], [], [], 0.3)
        # The signal gives the frame being written half a second and its
        # own bytes 0.3 s more; 2 s (scaled) leaves room for the way out. A
        # program whose writes wait for the terminal as long as it takes
        # never ends here: it is waited for 60 s (scaled), far beyond that.
        bound = 2.0 * SCALE
        sent = time.monotonic()
        os.kill(run.process.pid, signal_number)
        name = signal.Signals(signal_number).name
        try:
            status = run.process.wait(timeout=60 * SCALE)
        except subprocess.TimeoutExpired:
            raise Failure(f"{name} on a stalled terminal did not end the program "
                          f"in {60 * SCALE} s")
        took = time.monotonic() - sent
        if took > bound:
            raise Failure(f"{name} on a stalled terminal took {took:.2f} s to end the program "
                          f"(at most {bound:.0f} s)")
        if status != -signal_number:
            raise Failure(f"{name} on a stalled terminal ended the program with {status}")
        if termios.tcgetattr(run.slave) != run.before:
            raise Failure(f"{name} on a stalled terminal left its modes changed")
        print(f"{name} on a stalled terminal: ended in {took:.2f} s, modes as before")
    except Failure:
        print(run.details())
        raise
    finally:
        run.close()


ANSWERS = {
    "vt52": [(0.05, b"\x1b/Z")],
    "dcs": [(0.05, b"\x1bP>|XTerm(390)\x1b\\\x1b[?62;4c")],
    "osc": [(0.05, b"\x1b]11;rgb:0000/0000/0000\x07")],
    "split": [(0.05, b"\x1b["), (0.12, b"?62;4c")],
}


def answer(galo, work, kind):
    run = Run(galo, work, "xterm-256color")
    try:
        run.answer_probe(ANSWERS[kind])
        run.read_until(30, "the main menu", lambda: b"Main menu" in run.out)
        run.wait_key_wait(60, f"the menu to wait for a key after the {kind} answer")
        run.send(b"\x1b")
        status = run.wait_ended(30, "the end after Esc")
        if status != 0:
            raise Failure(f"Esc after the {kind} answer ended the program with {status}")
        print(f"answer {kind}: the menu stayed until Esc")
    except Failure:
        print(run.details())
        raise
    finally:
        run.close()


def late_sixel(galo, work):
    run = Run(galo, work, "foot")
    try:
        run.read_until(20, "the probe", lambda: PROBE in run.out)
        asked = time.monotonic()
        run.read_until(30, "the main menu", lambda: b"Main menu" in run.out)
        run.send(b"\r")
        while time.monotonic() < asked + 0.3:
            run.read_some(asked + 0.3 - time.monotonic())
        run.send(b"\x1b[6;16;8t\x1b[?62;4c")
        run.read_until(60, "the first graphics screen", run.picture_shown)
        if SIXEL not in run.out:
            raise Failure("the first graphics screen after a late sixel answer is not sixel")
        os.kill(run.process.pid, signal.SIGTERM)
        run.wait_ended(30, "the end after SIGTERM")
        print("late sixel: the first graphics screen is sixel")
    except Failure:
        print(run.details())
        raise
    finally:
        run.close()


CELLS = {
    "cell-0": ((0, 0), (120, 40, 0, 0)),
    "cell-1": ((1, 1), (120, 40, 0, 0)),
    "cell-99999": ((99999, 99999), (120, 40, 0, 0)),
    "cell-negative": ((-16, -8), (120, 40, 0, 0)),
    "window-65535": ((99999, 99999), (120, 40, 65535, 65535)),
}


def cell(galo, work, kind):
    (height, width), window = CELLS[kind]
    run = Run(galo, work, "xterm-256color", window=window)
    try:
        run.answer_probe([(0.02, f"\x1b[6;{height};{width}t\x1b[?62;4c".encode())])
        run.start_test()
        run.read_until(60, "a picture", run.picture_shown)
        os.kill(run.process.pid, signal.SIGTERM)
        status = run.wait_ended(30, "the end after SIGTERM")
        if status != -signal.SIGTERM:
            raise Failure(f"{kind}: the program ended with {status}")
        if run.sanitizer_report():
            raise Failure(f"{kind}: a sanitizer reported an error")
        print(f"{kind}: a picture, no sanitizer report")
    except Failure:
        print(run.details())
        raise
    finally:
        run.close()


def gone(galo, work):
    run = Run(galo, work, "xterm-256color", picture="symbols")
    try:
        run.start_test()
        os.close(run.master)
        run.master = None
        status = run.process.wait(timeout=60 * SCALE)
        if status != -signal.SIGHUP:
            raise Failure(f"a terminal gone without a hang-up ended the program with {status}")
        print("terminal gone: the run ended as on a hang-up")
    except subprocess.TimeoutExpired:
        raise Failure(f"timed out after {60 * SCALE} s waiting for the end after the terminal "
                      "went")
    except Failure:
        print(run.details())
        raise
    finally:
        run.close()


HINTS = {
    "hint-en": b"choose with GALO_PICTURE=sixel, kitty, iterm or symbols",
    "hint-es": b"elija con GALO_PICTURE=sixel, kitty, iterm o symbols",
}


def hint(galo, work, kind):
    run = Run(galo, work, "foot")
    try:
        run.wait_key_wait(60, "the main menu")
        run.send(b"\x1b[B\r")  # the CPU test alone, then its chart
        run.read_until(90, "the CPU chart", run.picture_shown)
        if SIXEL in run.out:
            raise Failure("a terminal that answered nothing was sent sixel")
        run.wait_key_wait(60, "the CPU chart to wait for a key")
        run.send(b"\x1b")
        run.wait_key_wait(60, "the main menu after the chart")
        run.send(b"\x1b")
        status = run.wait_ended(30, "the end after Esc in the menu")
        if status != 0:
            raise Failure(f"{kind}: the program ended with {status}")
        with open(run.stderr_path, "rb") as err:
            lines = [line for line in err.read().splitlines() if b"GALO_PICTURE=" in line]
        if len(lines) != 1 or HINTS[kind] not in lines[0]:
            raise Failure(f"{kind}: no one line saying how to choose the picture: {lines}")
        print(f"{kind}: symbols, and at the end: {lines[0].decode()}")
    except Failure:
        print(run.details())
        raise
    finally:
        run.close()


def main():
    galo, work, cases = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3:]
    try:
        for case in cases:
            if case.startswith("stall-"):
                stall(galo, work, signal.Signals["SIG" + case[len("stall-"):]])
            elif case.startswith("answer-"):
                answer(galo, work, case[len("answer-"):])
            elif case == "late-sixel":
                late_sixel(galo, work)
            elif case in CELLS:
                cell(galo, work, case)
            elif case == "gone":
                gone(galo, work)
            elif case in HINTS:
                hint(galo, work, case)
            else:
                raise Failure(f"no such case: {case}")
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
