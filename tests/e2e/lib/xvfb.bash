# Starts Xvfb with a screen of the given size (WIDTHxHEIGHT) on a display
# number it picks itself, and points DISPLAY at it; it is stopped at exit.
# Needs common.bash and $work.
start_xvfb_screen() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  at_exit "kill $xvfb_pid"
  for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start within 30 s: $(cat "$work/xvfb.err")"
  export DISPLAY=":$(cat "$work/display")"
  unset WAYLAND_DISPLAY
}
