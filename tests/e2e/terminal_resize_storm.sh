#!/bin/bash
# A resize storm: 100 SIGWINCH a second from the program's start to its end,
# through a /S:1 full test in a pseudo-terminal of 100 x 40 cells of 6 x 13
# pixels, once as sixel and once as block symbols, each beside a calm run of
# the same. Everything is drawn anew at most once a redraw interval, so the
# storm's run writes no more than 1.5 times the calm run's bytes; every run
# ends on its own with status 0. Under ThreadSanitizer the program runs many
# times slower and its calm run, paced by what each picture costs, writes a
# fraction of what it writes at full speed: there the storm is run for the
# device threads' sake and the ratio is shown, not held (the plain and
# AddressSanitizer builds hold it).
# Usage: terminal_resize_storm.sh <galo_en> [<galo_es>]
set -u
galo_en=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/lib/common.bash"
need python3

make_work
pids=()
at_exit 'for pid in "${pids[@]}"; do kill "$pid"; done'

# run NAME PICTURE STORM: the counts of one run in $work/NAME.json.
run() {
  mkdir -p "$work/$1"
  env -i ASAN_OPTIONS="${ASAN_OPTIONS:-}" TSAN_OPTIONS="${TSAN_OPTIONS:-}" PATH=/usr/bin:/bin \
    HOME="$work" XDG_DATA_HOME="$work/data" TERM=xterm-256color GALO_PICTURE="$2" \
    python3 "$here/lib/pty_run.py" --size 100x40 --pixels 600x520 --storm "$3" \
    --work "$work/$1" -- "$galo_en" /S:1 /F:R >"$work/$1.json" 2>"$work/$1.err" &
  pids+=($!)
}
run sixel_calm sixel 0
run sixel_storm sixel 100
run symbols_calm symbols 0
run symbols_storm symbols 100
for index in "${!pids[@]}"; do
  wait "${pids[$index]}" || {
    cat "$work"/*.err
    fail "a run did not finish (its harness said why above)"
  }
done
pids=()

for picture in sixel symbols; do
  python3 - "$work/${picture}_calm.json" "$work/${picture}_storm.json" "$picture" <<'PY' ||
import json, sys
calm, storm = (json.load(open(name)) for name in sys.argv[1:3])
picture = sys.argv[3]
print(f"{picture}: calm {calm['total']} bytes, {calm['pictures']} images; "
      f"storm {storm['total']} bytes, {storm['pictures']} images: {storm['total'] / calm['total']:.2f}")
for name, run in (("calm", calm), ("storm", storm)):
    if run["status"] != 0:
        print(f"the {name} run ended with status {run['status']}")
        sys.exit(2)
if storm["total"] > 1.5 * calm["total"]:
    sys.exit(f"the storm wrote {storm['total'] / calm['total']:.2f} times the calm run's bytes")
PY
    {
      status=$?
      [ "$status" -eq 1 ] && [ -n "${TSAN_OPTIONS:-}" ] &&
        echo "(under ThreadSanitizer the ratio is not held)" ||
        fail "$picture: the storm broke the byte budget or a run failed"
    }
done
echo "PASS: a resize storm writes within 1.5 times a calm run's bytes, sixel and symbols"
