# The prologue of the tests/e2e/fault_*.sh scripts, never run alone. It
# brings common.bash and tmux.bash and makes $work:
#
#   source "$(dirname "$0")/lib/fault_common.bash"
#
#   mounts                   mount points a script made; unmounted at exit
#   start_cases NAME         the tmux server (start_tmux NAME) and the runner
#   picture_strip PNG        prints "strip" or "none": the red failure strip
#   write_runner             writes $work/run.sh, which notes modes and status
#   start_case NAME COLUMNS ROWS PROGRAM ARGS...
#                            a tmux session running PROGRAM through the runner
#   program_pid NAME         the program's pid in a case
#   check_restored NAME STATUS [SECONDS]
#                            the program ended with STATUS, terminal restored
#   wait_idle NAME SECONDS   waits until a case's program is in a key wait
#   wait_under_way NAME SECONDS
#                            waits until a case's program is in a timed test
#   expect_end NAME PID SECONDS STATUS
#                            waits for a job to end; checks its status
#   start_xvfb, window_of PID, close_window WINDOW: the window under Xvfb

source "$(dirname "${BASH_SOURCE[0]}")/tmux.bash"
make_work
mounts=()
at_exit 'for m in "${mounts[@]}"; do umount "$m"; done'

# Tells whether a PNG picture (the F12 pictures, 8-bit palette) shows the
# red failure strip across its top rows: prints "strip" or "none".
picture_strip() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, palette = 8, b"", b""
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
    elif kind == b"PLTE":
        palette = body
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
assert depth == 8 and colour == 3, "expected an 8-bit palette picture"
rows, previous, at = [], bytearray(width), 0
for _ in range(height):
    kind, line = raw[at], bytearray(raw[at + 1:at + 1 + width])
    at += 1 + width
    for i in range(width):
        left = line[i - 1] if i else 0
        up = previous[i]
        corner = previous[i - 1] if i else 0
        if kind == 1: line[i] = (line[i] + left) & 255
        elif kind == 2: line[i] = (line[i] + up) & 255
        elif kind == 3: line[i] = (line[i] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
            line[i] = (line[i] + pred) & 255
    rows.append(line)
    previous = line
# The strip keeps one blank cell of red at either end of its text row.
edges = [rows[y][x] for y in range(16) for x in list(range(8)) + list(range(width - 8, width))]
red = all(palette[3 * c:3 * c + 3] == b"\xaa\x00\x00" for c in edges)
print("strip" if red else "none")
PY
}

# ---- tmux: every case runs in its own session through a runner that notes
# the terminal's modes before and after and the program's status.

write_runner() {
  cat >"$work/run.sh" <<'EOF'
# Usage: run.sh CASE PROGRAM ARGS...; files go to $RUN_DIR/CASE.*
case_name=$1
shift
trap 'true' INT
stty -g >"$RUN_DIR/$case_name.before"
echo $$ >"$RUN_DIR/$case_name.runner"
"$@"
status=$?
stty -g >"$RUN_DIR/$case_name.after"
echo "$status" >"$RUN_DIR/$case_name.status"
echo "STATUS=$status"
EOF
}

start_cases() {
  start_tmux "$1"
  write_runner
}

# Opens a session for a case, columns x rows, and starts the program in it.
start_case() {
  local name=$1 columns=$2 rows=$3
  shift 3
  tm new-session -d -s "$name" -x "$columns" -y "$rows" \
    "$(clean_env) TERM=xterm-256color HOME=$work RUN_DIR=$work LC_ALL=C.UTF-8 bash --norc --noprofile $work/run.sh $name $*; exec '$hold'"
}

_child_of() { pgrep -P "$1" >/dev/null; }
program_pid() {
  local name=$1 runner
  wait_file 30 "$work/$name.runner" "$name: the runner to start"
  runner=$(cat "$work/$name.runner")
  wait_until 30 "$name: the program to start" _child_of "$runner"
  pgrep -P "$runner" | head -1
}

# The terminal as it was found: the same modes, the cursor shown and the
# colours reset (the runner's STATUS line carries no colour of its own).
check_restored() {
  local name=$1 expected=$2 seconds=${3:-15}
  watched=$name
  wait_file "$seconds" "$work/$name.status" "$name: the program to end (a hang)"
  local status
  status=$(cat "$work/$name.status")
  [ "$status" = "$expected" ] || fail "$name: ended with status $status, expected $expected"
  cmp -s "$work/$name.before" "$work/$name.after" ||
    fail "$name: stty -g differs: $(cat "$work/$name.before") vs $(cat "$work/$name.after")"
  wait_pane "$name" "^STATUS=" "the status line" 3
  [ "$(tm display -p -t "$name" '#{cursor_flag}')" = 1 ] || fail "$name: the cursor is hidden"
  # The status is written in the terminal's own colours; the cells after
  # it may still hold the program's last screen, which stays by design.
  local line prefix
  line=$(tm capture-pane -p -e -t "$name" | grep -a 'STATUS=' | tail -1)
  prefix=${line%%STATUS=*}
  prefix=${prefix//$'\e'\[0m/}
  prefix=${prefix//$'\e'\[39m/}
  prefix=${prefix//$'\e'\[49m/}
  [ -z "$prefix" ] || fail "$name: colours not reset: $(printf '%q' "$line")"
}

# Waits until the program of a case waits for a key: its processor time
# stands still (a timed test or a pause keeps a core busy).
wait_idle() {
  local pid
  pid=$(program_pid "$1")
  [ -n "$pid" ] || fail "$1: no program running"
  wait_key_wait "$2" "$pid" "$1: the program to wait for a key"
}

wait_idle_pid() { wait_key_wait "$3" "$2" "$1: the program to wait for a key"; }

# Waits until the program of a case is in a timed test: it keeps a core busy.
wait_under_way() {
  local pid
  pid=$(program_pid "$1")
  [ -n "$pid" ] || fail "$1: no program running"
  wait_busy "$2" "$pid" "$1: a timed test to be under way"
}

# What each thread of a process that did not end was doing: its name, its
# state and the kernel function it sleeps in, on one line.
thread_states() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s; ' "$(cat "$task/comm" 2>/dev/null)" \
      "$(awk '{print $3}' "$task/stat" 2>/dev/null)" "$(cat "$task/wchan" 2>/dev/null)"
  done
}

# Waits SECONDS for process PID, a job of the script, to end, and checks that
# it ended with STATUS (its stderr, in $work/NAME.err, is told if not); one
# still running then is killed, after what its threads were doing is told.
expect_end() {
  local name=$1 pid=$2 seconds=$(($3 * time_scale)) expected=$4 status
  for _ in $(seq $((seconds * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    local threads
    threads=$(thread_states "$pid")
    kill "$pid"
    fail "$name: still running after $seconds s; its threads: $threads; stderr: $(cat "$work/$name.err" 2>/dev/null)"
  fi
  wait "$pid"
  status=$?
  [ "$status" = "$expected" ] || fail "$name: status $status, expected $expected; stderr: $(cat "$work/$name.err")"
}

# ---- The window under Xvfb.

source "$(dirname "${BASH_SOURCE[0]}")/xvfb.bash"

start_xvfb() {
  start_xvfb_screen 1280x1024
  cat >"$work/close.py" <<'PY'
# Asks a window to close as a window manager's close button does: a
# WM_DELETE_WINDOW client message (Xvfb runs no window manager).
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
event = Event()
event.message.type = 33  # ClientMessage
event.message.window = int(sys.argv[1])
event.message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.message.format = 32
event.message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event))
# Wait until the server has handled the request. Were the request only
# flushed, this client could end before the server read it, and on a busy
# machine the server then sometimes drops it with the connection: the close
# never reaches the window (seen about once in a hundred closes, with the
# program asleep on its connection and nothing queued).
x.XSync(display, 0)
PY
}

# The window of one process, once it is mapped (--onlyvisible); empty if
# none appears within 60 s (scaled for the build).
window_of() {
  timeout "$(scaled 60)" xdotool search --all --sync --onlyvisible --pid "$1" --name '^GALO$' 2>/dev/null | head -1
}

close_window() { python3 "$work/close.py" "$1"; }
