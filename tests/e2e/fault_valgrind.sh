#!/bin/bash
# A whole scripted run under valgrind: every test with /S:1, the test chart
# writing its report, and the end of the input. No memory error, no leak.
# The window is not opened (no DISPLAY), so SDL needs no suppressions.
# Usage: fault_valgrind.sh <galo_en> <galo_es>
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/common.bash"
need valgrind
# The sanitizer build brings its own allocator; valgrind cannot watch it
# (the sanitizer build does not register this script).
ldd "$galo_en" 2>/dev/null | grep -q 'libasan' && skip "$galo_en is built with AddressSanitizer"
make_work
supp="$(cd "$(dirname "$0")" && pwd)/glib_load.supp"
cd "$work" || exit 1
# The run's nineteen timed tests take about a minute; valgrind makes the
# rest many times slower, and runs the program's threads one at a time, so
# the run slows down most of all when the machine is busy (seen: 60 s
# alone, over 240 s beside thirty other scripts on 15 processors). The
# bound stays below the suite's own for this script (tests/CMakeLists.txt),
# so that a hang is told here, with valgrind's log.
bound=$(scaled 600)
printf '\r' | env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C.UTF-8 \
  timeout "$bound" valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --show-leak-kinds=all --suppressions="$supp" "$galo_en" /S:1 /F:R >out 2>valgrind.log
status=$?
if [ "$status" != 0 ]; then
  if [ "$status" = 124 ]; then
    echo "FAIL: the scripted run under valgrind did not end within $bound s (a hang)"
  else
    echo "FAIL: the scripted run under valgrind ended with status $status"
  fi
  tail -40 valgrind.log
  exit 1
fi
grep -q 'ERROR SUMMARY: 0 errors' valgrind.log || { tail -40 valgrind.log; echo "FAIL: valgrind found errors"; exit 1; }
# Nothing of ours in use at exit: every block freed, or only GLib's own
# tables made as it was loaded (suppressed).
grep -q -e 'All heap blocks were freed' -e 'still reachable: 0 bytes in 0 blocks' valgrind.log &&
  ! grep -q -e 'definitely lost: [1-9]' -e 'indirectly lost: [1-9]' -e 'possibly lost: [1-9]' valgrind.log || { grep -A3 'LEAK SUMMARY' valgrind.log; echo "FAIL: memory was left allocated"; exit 1; }
[ -s R.TXT ] || { echo "FAIL: no report R.TXT"; exit 1; }
echo "PASS: a whole scripted run under valgrind: no error, no leak"
