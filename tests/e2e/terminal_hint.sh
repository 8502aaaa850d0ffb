#!/bin/bash
# A terminal whose name (foot) promises sixel and that answers nothing,
# played through a pseudo-terminal (hostile_terminal.py): the CPU chart
# comes in symbols, and at the end one line, in the edition's language,
# says how to choose the picture by hand. Both editions side by side.
# Usage: terminal_hint.sh <galo_en> <galo_es>
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib/common.bash"
need python3
[ $# -ge 2 ] || skip "the Spanish edition was not given"
make_work
mkdir "$work/en" "$work/es"
python3 "$here/hostile_terminal.py" "$1" "$work/en" hint-en >"$work/en.log" 2>&1 &
english=$!
python3 "$here/hostile_terminal.py" "$2" "$work/es" hint-es >"$work/es.log" 2>&1 &
spanish=$!
wait "$english"
english_status=$?
wait "$spanish"
spanish_status=$?
cat "$work/en.log" "$work/es.log"
((english_status == 0 && spanish_status == 0)) || fail "the hint at the end was not as it should be"
echo "PASS: promised pixels shown as symbols end with one line on how to choose, in each edition"
