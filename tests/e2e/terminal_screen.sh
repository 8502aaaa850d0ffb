#!/bin/bash
# The program's screen in a terminal: the 80 x 25 grid in the PC's colours
# (ANSI colours, or the exact RGB where COLORTERM says truecolor), and a
# terminal too small for it, which asks to be enlarged and gets the grid as
# soon as it is. Runs the English edition in tmux panes.
set -u
galo_en=$1

source "$(dirname "$0")/lib/tmux.bash"

# Each run has a server of its own: a server that is still shutting down
# must not take a new session with it.
runs=0
start_tmux "screen_$runs"

fail_details() {
  echo "--- the pane:"
  tm capture-pane -p -e -t galo 2>/dev/null | head -5 | cut -c1-200 | cat -v
}

run() {
  local columns=$1 rows=$2 colorterm=$3
  stop_tmux
  runs=$((runs + 1))
  socket="galo_screen_$$_$runs"
  tm new-session -d -s galo -x "$columns" -y "$rows" \
    "$(clean_env) TERM=xterm-256color COLORTERM=$colorterm $galo_en; exec '$hold'"
}

# 1. The title bar: white on blue, as the 16 ANSI colours (bright white is
#    97, blue is 44) and as the exact PC colours.
run 80 25 ""
wait_pane galo "Main menu" "the main menu"
title=$(tm capture-pane -p -e -t galo | head -1)
case "$title" in
  *$'\e[97m'*$'\e[44m'*"GALO - v1.3.0"*) ;;
  *) fail "ANSI colours: the title bar is not bright white on blue" ;;
esac

run 80 25 truecolor
wait_pane galo "Main menu" "the main menu (truecolor)"
title=$(tm capture-pane -p -e -t galo | head -1)
case "$title" in
  *$'\e[38;2;255;255;255m'*$'\e[48;2;0;0;170m'*"GALO - v1.3.0"*) ;;
  *) fail "truecolor: the title bar is not FFFFFF on 0000AA" ;;
esac
# Box-drawing characters arrive as Unicode.
pane | grep -q '╔══' || fail "no box drawing in the menu"

# 2. Too small: a one-line request; the program goes on, and the grid comes
#    after the terminal is enlarged.
run 60 20 ""
wait_pane galo "Enlarge the terminal to 80 x 25 (now 60 x 20)" "the request to enlarge the terminal"
pane | grep -q "Main menu" && fail "the grid was drawn in a small terminal"
tm resize-window -t galo -x 80 -y 25
wait_pane galo "Main menu" "the grid after enlarging the terminal"
pane | grep -q "Enlarge the terminal" && fail "the request stayed after enlarging"

echo "PASS: the screen is drawn in the terminal's colours and waits for room"
