# Starts Xvfb with a screen of the given size (WIDTHxHEIGHT) on a display
# number it picks itself, and points DISPLAY at it. Sets xvfb_pid for the
# caller's cleanup; needs $work and a fail function.
start_xvfb_screen() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.err")"
  export DISPLAY=":$(cat "$work/display")"
  unset WAYLAND_DISPLAY
}
