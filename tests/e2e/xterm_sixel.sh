#!/bin/bash
# The graphics screens in a terminal with pixels: a real xterm, started as
# a VT340 with sixel and 256 colour registers under Xvfb, runs
# `galo_en /S:1` to the test chart; a screenshot of the xterm shows the chart
# at a whole-number scale at its top left, pixel for pixel the
# framebuffer's picture (F12), at scale 1 in an xterm of 120 x 40 cells and
# at scale 2 in one of 216 x 76. In one of 100 x 40 the CPU chart does not
# fit at scale 1 and is shown at 600 x 450: each pixel the area average of
# the framebuffer's, within the bound of the palette's quantisation. Esc
# gives back the very menu that was there before the tests, and the exit
# leaves nothing of the picture around the shell's prompt.
# Usage: xterm_sixel.sh <galo_en> [<galo_es>]   (GALO_XTERM_SCALE=2 for the
# case at scale 2, GALO_XTERM_SCALE=average for the one below scale 1)
set -u
galo_en=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/lib/xvfb.bash"
need xterm Xvfb xdotool xwd convert identify python3

make_work
fail_details() {
  if [ -f "$work/shot.png" ]; then
    cp "$work/shot.png" "${TMPDIR:-/tmp}/xterm_sixel_failure.png" &&
      echo "(the last screenshot: ${TMPDIR:-/tmp}/xterm_sixel_failure.png)"
  fi
}
file_exists() { [ -s "$1" ]; }
program_ended() { [ -e "$work/ended" ]; }

# One xterm, one case: COLUMNS x ROWS cells, in which the 640 x 480 chart
# is shown at SCALE; or, with SCALE "average", the CPU chart at WIDTH x
# HEIGHT, below its size. The fixed font's cells are 6 x 13 pixels: 120 x 40
# cells hold 640 x 480 at scale 1 with the last row free, 216 x 76 hold
# 1280 x 960. The program gets no DISPLAY: with one it would open its own
# window for the graphics screens (over the xterm, on the same server)
# instead of drawing them in the terminal.
run_case() {
  local columns=$1 rows=$2 scale=$3 width=${4:-} height=${5:-}
  local dir="$work/scale$scale"
  mkdir -p "$dir"
  xterm -ti vt340 -geometry "${columns}x${rows}+0+0" -fn fixed -b 0 -bw 0 \
    -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
    -xrm 'XTerm*maxGraphicSize: 1600x1200' \
    -xrm 'XTerm*allowWindowOps: true' -xrm 'XTerm*background: black' \
    -xrm 'XTerm*foreground: gray90' \
    -e sh -c "cd '$dir' && env -u COLORTERM -u DISPLAY -u GALO_PICTURE TERM=xterm \
      '$galo_en' /S:1 /F:RESULT; printf 'prompt\$ '; touch ended; exec '$hold'" &
  xterm_pid=$!
  at_exit "kill $xterm_pid"

  find_window() {
    kill -0 "$xterm_pid" 2>/dev/null ||
      fail "xterm ended before it showed a window (Xvfb at $DISPLAY: $(cat "$work/xvfb.err"))"
    window=$(xdotool search --pid "$xterm_pid" 2>/dev/null | head -1)
    [ -n "$window" ]
  }
  wait_until 20 "the xterm window at scale $scale" find_window
  # Xvfb runs no window manager: the keys go to the window under the pointer.
  xdotool mousemove --window "$window" 100 100
  program_ended() { [ -e "$dir/ended" ]; }

  forget_shot
  wait_until 30 "the main menu at scale $scale" shows_menu
  cp "$work/shot.png" "$dir/menu.png"
  if [ "$scale" = average ]; then
    # The CPU chart writes its report on P: until it is up, a P is typed
    # ahead into the test or flushed, and the next one is pressed.
    press Down
    press Return
    cpu_chart_up() { press p; wait_file_briefly "$dir/RESULT.TXT"; }
    wait_until 240 "the CPU chart (RESULT.TXT on P)" cpu_chart_up
  else
    press Return
    wait_until 240 "the test chart (RESULT.TXT) at scale $scale" file_exists "$dir/RESULT.TXT"
  fi
  press F12
  wait_until 20 "the F12 picture at scale $scale" compgen -G "$dir/*.PNG" >/dev/null
  picture=$(compgen -G "$dir/*.PNG" | head -1)
  # F12 saves the framebuffer as it is; the terminal shows the chart once
  # the screenshots stop changing and agree with it.
  : >"$work/same.txt"
  if [ "$scale" = average ]; then
    same_as_picture() {
      settled && check average "$work/shot.png" "$picture" "$width" "$height" >"$work/same.txt"
    }
  else
    same_as_picture() { settled && check same "$work/shot.png" "$picture" "$scale" >"$work/same.txt"; }
  fi
  deadline=$((SECONDS + $(scaled 60)))
  forget_shot
  until same_as_picture; do
    if ((SECONDS >= deadline)); then
      cat "$work/same.txt"
      fail "the xterm does not show the framebuffer's picture at scale $scale within $(scaled 60) s"
    fi
    sleep 0.1
  done
  cat "$work/same.txt"
  cp "$work/shot.png" "$dir/chart.png"

  press Escape
  # The menu again, as it was before the chart, once the xterm has drawn
  # all of it.
  menu_again() { shows_menu && check identical "$work/shot.png" "$dir/menu.png" >"$work/same.txt"; }
  forget_shot
  deadline=$((SECONDS + $(scaled 30)))
  until menu_again; do
    if ((SECONDS >= deadline)); then
      cat "$work/same.txt"
      fail "the menu after the chart is not the menu before it at scale $scale: the picture left something"
    fi
    sleep 0.1
  done

  press Escape
  wait_until 30 "the program's end at scale $scale" program_ended
  # The goodbye text (two lines and the line break that ends it), then the
  # prompt: below them, nothing, once the xterm has drawn what it was sent.
  goodbye_clean() { settled && check clean "$work/shot.png" 4 >"$work/clean.txt"; }
  forget_shot
  deadline=$((SECONDS + $(scaled 20)))
  until goodbye_clean; do
    ((SECONDS < deadline)) || { cat "$work/clean.txt"; fail "the chart's pixels are left around the shell prompt at scale $scale"; }
    sleep 0.1
  done
  kill "$xterm_pid"
  wait "$xterm_pid" 2>/dev/null
}

press() { xdotool key "$1"; }
# A file that appears within two seconds (scaled): ten looks (scaled), a
# fifth of a second apart (the caller's wait holds the deadline).
wait_file_briefly() {
  local look
  for look in $(seq "$(scaled 10)"); do
    file_exists "$1" && return 0
    sleep 0.2
  done
  return 1
}
shoot() { xwd -silent -id "$window" 2>/dev/null | convert xwd:- "$work/shot.png" 2>/dev/null; }
# The window as two screenshots in a row agree on it: this one (shot.png)
# and the one the same wait took at its look before (shot.a.png). Each wait
# on it begins with forget_shot, so that no screenshot from before counts.
settled() {
  shoot || return 1
  cmp -s "$work/shot.a.png" "$work/shot.png" && return 0
  cp "$work/shot.png" "$work/shot.a.png"
  return 1
}
forget_shot() { rm -f "$work/shot.a.png"; }
check() { python3 "$here/xterm_sixel_check.py" "$@"; }
shows_menu() { settled && check title "$work/shot.png" >/dev/null; }

# xterm_sixel_scale2.sh runs the second case, beside this one.
if [ "${GALO_XTERM_SCALE:-1}" = 2 ]; then
  start_xvfb_screen 1400x1050
  run_case 216 76 2
elif [ "${GALO_XTERM_SCALE:-1}" = average ]; then
  # 100 x 40 cells of 6 x 13: 600 x 507 pixels above the last row.
  start_xvfb_screen 1024x768
  run_case 100 40 average 600 450
else
  start_xvfb_screen 1024x768
  run_case 120 40 1
fi

if [ "${GALO_XTERM_SCALE:-1}" = average ]; then
  echo "PASS: xterm shows the CPU chart below scale 1 as the framebuffer's area average, and leaves nothing behind"
else
  echo "PASS: xterm shows the chart in sixel pixel for pixel at scale ${GALO_XTERM_SCALE:-1}, and leaves nothing behind"
fi
