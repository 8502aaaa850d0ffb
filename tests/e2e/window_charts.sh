#!/bin/bash
# Both charts in the SDL2 window under Xvfb, driven with keys typed into the
# window: the full test from the menu ends on the test chart, whose frame,
# bars and texts stand where they belong in a screenshot of the window; M
# changes the machine line; the CPU-only item shows its chart and P hands a
# job to a recording stand-in for lp. Usage: window_charts.sh <galo_en> <galo_es>
set -u
source "$(dirname "$0")/lib/xvfb.bash"
galo_en="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"

need Xvfb xdotool xwd convert compare
make_work
galo_pid=
at_exit '[ -n "$galo_pid" ] && kill "$galo_pid"'

fail_details() { show_file "$work/run/err" "galo's stderr"; }

start_xvfb_screen 1024x768

# The printer: a stand-in for lp that keeps each job in the jobs folder.
# A job gets its name once it is whole: the script reads it as soon as the
# name shows.
mkdir -p "$work/bin" "$work/jobs" "$work/run"
cat >"$work/bin/lp" <<LP
#!/bin/sh
cat >"$work/jobs/.part.\$\$" && mv "$work/jobs/.part.\$\$" "$work/jobs/job.\$\$"
echo "request id is stand-in (1 file(s))"
LP
chmod +x "$work/bin/lp"

(cd "$work/run" && PATH="$work/bin:$PATH" exec "$galo_en" /S:1 </dev/null >out 2>err) &
galo_pid=$!
window=$(timeout "$(scaled 60)" xdotool search --sync --onlyvisible --name '^GALO$' 2>/dev/null | head -1)
[ -n "$window" ] || fail "no window was mapped within $(scaled 60) s"
# One to one: a 640 x 480 window in the top-left corner.
xdotool windowmove "$window" 0 0
xdotool windowsize "$window" 640 480
window_is_640x480() { [ "$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')" = 640x480 ]; }
wait_until 30 "the window to be 640x480" window_is_640x480
wait_key_wait 60 "$galo_pid" "the menu to wait for a key after its animation"

shot() { xwd -id "$window" -silent | convert xwd:- "$work/$1.png" || fail "no screenshot"; }
# The colour of one pixel of a picture, as RRGGBB.
pixel() { convert "$work/$1.png" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
type_key() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key --window "$window" "$@" 2>/dev/null
}

WHITE=FFFFFF DARK_GREY=555555 LIGHT_GREY=AAAAAA BLUE=0000AA RED=AA0000 LIGHT_BLUE=5555FF
LIGHT_RED=FF5555

# Whether the screen shows a chart's frame: raised outside, sunken inside.
chart_shown() {
  shot current
  [ "$(pixel current 1 1)" = $WHITE ] && [ "$(pixel current 639 479)" = $DARK_GREY ] &&
    [ "$(pixel current 6 12)" = $DARK_GREY ] && [ "$(pixel current 12 416)" = $DARK_GREY ] &&
    [ "$(pixel current 16 429)" = $RED ]
}
no_chart_shown() { ! chart_shown; }

# Waits until the screen shows a chart's frame: the full test with /S:1
# times about a minute, so two minutes for the plain build, scaled.
wait_for_chart() {
  local what=$1 deadline=$((SECONDS + $(scaled 120)))
  while ((SECONDS < deadline)); do
    if chart_shown; then
      # The chart is complete once the program waits for a key on it.
      wait_key_wait 60 "$galo_pid" "the $what to wait for a key"
      shot current
      return 0
    fi
    kill -0 "$galo_pid" 2>/dev/null || fail "galo ended before the $what appeared"
    sleep 0.5
  done
  fail "the $what did not appear within $(scaled 120) s"
}

expect_pixel() {
  local picture=$1 x=$2 y=$3 colour=$4 what=$5
  local got
  got=$(pixel "$picture" "$x" "$y")
  [ "$got" = "$colour" ] || fail "$what: ($x, $y) is $got, expected $colour"
}

# 1. The full test from the menu ends on the test chart.
type_key Return
wait_for_chart "test chart"
shot test_chart
# The window shows the video memory pixel for pixel: F12 saves it.
type_key F12
wait_file 30 "$work/run/GALO0001.PNG" "the picture F12 saves of the test chart"
differing=$(compare -metric AE "$work/test_chart.png" "$work/run/GALO0001.PNG" "$work/diff.png" 2>&1)
[ "$differing" = 0 ] || fail "the window differs from the chart's video memory in $differing pixels"

expect_pixel test_chart 1 479 $WHITE "the frame's left edge"
expect_pixel test_chart 634 474 $WHITE "the inner area's bottom-right corner"
expect_pixel test_chart 300 14 $LIGHT_GREY "the inner area's face"
for t in 1 2 3 4 5 6 7 8 9 10; do
  top=$((40 * t - 13))
  expect_pixel test_chart 12 $((top - 2)) $BLUE "test $t's name box"
  expect_pixel test_chart 12 $top $BLUE "test $t's reference bar"
  expect_pixel test_chart 13 $((top + 1)) $LIGHT_BLUE "test $t's reference bar fill"
  expect_pixel test_chart 12 $((top + 12)) $RED "test $t's own bar"
  expect_pixel test_chart 627 $((top + 22)) $LIGHT_GREY "test $t's field"
done
expect_pixel test_chart 350 421 $DARK_GREY "the configuration panel"
expect_pixel test_chart 620 461 $BLUE "the configuration panel's face"
expect_pixel test_chart 354 434 $RED "the configuration title"
expect_pixel test_chart 25 6 $BLUE "the banner's first stroke (G)"

# 2. M steps the reference machine: the machine line is drawn again.
convert "$work/test_chart.png" -crop 264x7+355+451 +repage "$work/machine_before.png"
type_key m
machine_line_changed() {
  shot after_m
  convert "$work/after_m.png" -crop 264x7+355+451 +repage "$work/machine_after.png"
  [ "$(compare -metric AE "$work/machine_before.png" "$work/machine_after.png" null: 2>&1)" != 0 ]
}
wait_until 30 "M to change the machine line" machine_line_changed
wait_key_wait 60 "$galo_pid" "the test chart to wait for a key after M"
shot after_m
expect_pixel after_m 12 27 $BLUE "the bars after M"
echo "PASS: the test chart in the window"

# 3. Esc, Down and Enter: the CPU chart, with the stored result.
type_key Escape
wait_until 60 "the menu after the test chart" no_chart_shown
type_key Down Return
wait_for_chart "CPU chart"
shot cpu_chart
expect_pixel cpu_chart 25 300 $BLUE "the vertical axis"
expect_pixel cpu_chart 613 400 $BLUE "the horizontal axis"
# This machine is far faster than the reference machines of the 1990s: its
# bar reaches the top, the others stand low on the axis.
expect_pixel cpu_chart 586 29 $RED "this machine's bar top"
expect_pixel cpu_chart 593 300 $LIGHT_RED "this machine's bar"
expect_pixel cpu_chart 433 400 $BLUE "the fastest reference machine's bar"
expect_pixel cpu_chart 600 420 $BLUE "the machine panel"
type_key p
job_handed() { ls "$work/jobs"/job.* >/dev/null 2>&1; }
wait_until 30 "P on the CPU chart to hand a job to lp" job_handed
job=$(ls "$work/jobs"/job.* 2>/dev/null | head -1)
grep -q "^This machine obtains: [0-9]* $" "$job" || fail "the job is not the CPU-only report"
echo "PASS: the CPU chart in the window printed through lp"

# 4. Esc twice: back to the menu, then the goodbye; the program ends.
type_key Escape
type_key Escape
wait_ended 60 "$galo_pid" "galo to end after Esc twice"
wait "$galo_pid"
status=$?
galo_pid=
[ "$status" = 0 ] || fail "galo ended with status $status"
echo "PASS: the program ended after the goodbye"
