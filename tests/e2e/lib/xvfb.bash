# The prologue of the scripts that run the program under Xvfb; it brings
# common.bash:
#
#   source "$(dirname "$0")/lib/xvfb.bash"
#   start_xvfb_screen WIDTHxHEIGHT
#                            starts Xvfb with a screen of that size on a
#                            display number it picks itself, and points
#                            DISPLAY at it; it is stopped at exit (needs $work)

declare -F wait_until >/dev/null || source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

# An X server resets whenever its last client leaves and drops every
# connection that arrives during the reset: a case's program ending, then
# the next one or xdotool connecting, would fail at random on a busy
# machine. A desktop always has clients of its own; -noreset stands in
# for them.
start_xvfb_screen() {
  Xvfb -displayfd 3 -noreset -screen 0 "$1x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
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
