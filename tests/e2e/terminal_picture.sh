#!/bin/bash
# The graphics screens in a terminal without pixels: in tmux (which shows no
# sixel here) the test chart of `galo_en /S:1` comes out as block symbols,
# close to the framebuffer's picture (F12) drawn at the same size; Esc
# leaves a clean text screen and the exit a clean shell prompt. (A terminal
# that answers nothing: terminal_silent.sh.)
# Usage: terminal_picture.sh <galo_en> [<galo_es>]
set -u
galo_en=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/lib/tmux.bash"
need python3 convert script

make_work
start_tmux picture

# The error of the half-block picture that the terminal presenter drew by
# hand before it drew through Chafa, measured on this chart at this size
# (see the README).
half_block_error=${GALO_HALF_BLOCK_ERROR:-27.93}

fail_details() {
  echo "--- the pane:"
  tm capture-pane -p -t galo 2>/dev/null | head -30 | cut -c1-120
}

file_exists() { [ -s "$1" ]; }
# The pane as two captures in a row agree on it: this one (pane.b) and the
# one its wait took at the look before (pane.a); a wait begins with
# forget_pane, so that no capture from before counts.
pane_settled() {
  tm capture-pane -p -e -t galo >"$work/pane.b"
  cmp -s "$work/pane.a" "$work/pane.b" && return 0
  mv "$work/pane.b" "$work/pane.a"
  return 1
}
forget_pane() { rm -f "$work/pane.a"; }
# The block symbols a picture in cells is made of.
symbols='[▀▄▌▐▖▗▘▙▚▛▜▝▞▟▁▂▃▅▆▇▉▊▋▍▎▏]'

# 1. The test chart as symbols.
tm new-session -d -s galo -x 120 -y 40 -c "$work" \
  "$(clean_env) HOME=$work TERM=tmux-256color COLORTERM=truecolor \
   $galo_en /S:1 /F:RESULT; echo GALO-ENDED; exec '$hold'"
wait_pane galo "Main menu" "the main menu" 20
tm send-keys -t galo Enter
wait_until 240 "the test chart (RESULT.TXT)" file_exists "$work/RESULT.TXT"
tm send-keys -t galo F12
wait_until 20 "the F12 picture" compgen -G "$work/*.PNG" >/dev/null
picture=$(compgen -G "$work/*.PNG" | head -1)
# A chart still on its way to the pane (a busy machine can hold the
# program or tmux between two looks) is looked at again until its deadline:
# only the last look's measure counts, and why it fell short.
chart_drawn() {
  why="the pane never settled"
  pane_settled || return 1
  cp "$work/pane.b" "$work/chart.pane"
  why="the chart has no colours"
  grep -q $'\e\\[' "$work/chart.pane" || return 1
  why="the chart asked for a larger terminal"
  grep -q 'Enlarge the terminal' "$work/chart.pane" && return 1
  read -r error size unknown < <(python3 "$here/cell_picture_error.py" "$work/chart.pane" "$picture")
  why="the picture holds symbols other than blocks: $unknown"
  [[ "$unknown" == "unknown=0" ]] || return 1
  why="the symbols' error $error is not below the half blocks' $half_block_error"
  python3 -c "import sys; sys.exit(0 if float('$error') < float('$half_block_error') else 1)"
}
error=none size=none unknown=none
forget_pane
deadline=$((SECONDS + $(scaled 60)))
until chart_drawn; do
  if ((SECONDS >= deadline)); then
    echo "chart as symbols: error $error over $size cells ($unknown), half blocks: $half_block_error"
    fail "$why within $(scaled 60) s"
  fi
  sleep 0.1
done
echo "chart as symbols: error $error over $size cells ($unknown), half blocks: $half_block_error"

# 2. Esc leaves the chart for the menu: no block of the picture is left.
tm send-keys -t galo Escape
wait_pane galo "Main menu" "the main menu after the chart" 20
# The menu may still be on its way too: the symbols must be gone by the
# deadline.
no_symbols() { ! grep -q "$symbols" "$work/pane.b"; }
forget_pane
deadline=$((SECONDS + $(scaled 20)))
until pane_settled && no_symbols; do
  ((SECONDS < deadline)) || fail "the picture's symbols are left on the text screen"
  sleep 0.1
done

# 3. The exit: the goodbye text, and below it a clean prompt.
tm send-keys -t galo Escape
wait_pane galo "GALO-ENDED" "the program's end" 20
tm capture-pane -p -t galo >"$work/end.pane"
if grep -q "$symbols" "$work/end.pane"; then
  fail "the picture's symbols are left at the prompt"
fi
tm kill-server 2>/dev/null

echo "PASS: the chart in tmux is drawn in symbols (error $error < $half_block_error), and leaves nothing behind"
