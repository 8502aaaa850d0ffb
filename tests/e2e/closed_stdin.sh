#!/bin/bash
# A standard input that is closed (started with <&-) can never give a key:
# it is the end of input, in a terminal and through pipes alike. The program
# ends when it first waits for a key, with "galo: input ended", status 0 and
# the terminal as it was found, instead of waiting in the menu for ever.
# Usage: closed_stdin.sh <galo_en> <galo_es>
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/fault_common.bash"
start_cases closed

# In a terminal: the menu would wait for a key.
printf '#!/bin/bash\nexec "%s" "$@" <&-\n' "$galo_en" >"$work/closed.sh"
chmod +x "$work/closed.sh"
start_case menu 80 25 "$work/closed.sh"
check_restored menu 0 20
wait_pane menu "galo: input ended" "the note that input ended"

# Through pipes, no terminal at all: the key piped in never arrives, since
# the descriptor it would come through is closed.
bound=$(scaled 60)
(cd "$work" && printf '\r' | timeout "$bound" "$galo_en" /S:1 /F:RR 0<&- >"$work/out" 2>"$work/err")
status=$?
[ "$status" = 124 ] && fail "piped: the program did not end within $bound s (a hang)"
[ "$status" = 0 ] || fail "piped: ended with status $status, expected 0"
grep -qx "galo: input ended" "$work/err" || fail "piped: stderr is $(cat "$work/err")"
[ ! -e "$work/RR.TXT" ] || fail "piped: a test ran although no key could come"
echo "PASS"
