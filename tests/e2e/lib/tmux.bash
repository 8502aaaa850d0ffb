# The prologue of the scripts that run the program in a terminal: a tmux
# server of the script's own, in which each case runs in a session, as a
# person would run the program in a terminal. It brings common.bash:
#
#   source "$(dirname "$0")/lib/tmux.bash"
#   start_tmux NAME          skips unless tmux is installed; the server,
#                            galo_NAME_<pid>, is stopped at exit
#   stop_tmux                stops the server and removes its socket, which
#                            tmux itself leaves behind
#
#   tm ARGS...               tmux on the script's server ($socket)
#   clean_env                prints how a pane's command starts: env -i with
#                            the sanitizers' options and a plain PATH, so
#                            that nothing of the caller's environment counts
#   pane [SESSION]           the text of a pane (the session galo unless
#                            named)
#   show_pane [SESSION]      the same under a heading
#   wait_pane SESSION PATTERN WHAT [SECONDS]
#                            waits until the pane shows a line matching
#                            PATTERN (30 s unless told)
#   wait_gone SESSION PATTERN WHAT [SECONDS]
#                            waits until it shows none
#
# A failure shows the pane of the session that was waited on last
# ($watched), unless the script has a fail_details of its own.

declare -F wait_until >/dev/null || source "$(dirname "${BASH_SOURCE[0]}")/common.bash"

start_tmux() {
  need tmux
  socket="galo_$1_$$"
  at_exit stop_tmux
}

stop_tmux() {
  tm kill-server 2>/dev/null
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket"
}

tm() { tmux -L "$socket" "$@"; }

clean_env() {
  printf '%s' "env -i ASAN_OPTIONS=${ASAN_OPTIONS:-} TSAN_OPTIONS='${TSAN_OPTIONS:-}' PATH=/usr/bin:/bin"
}

pane() { tm capture-pane -p -t "${1:-galo}"; }

show_pane() {
  [ -n "${socket:-}" ] && tm has-session -t "${1:-galo}" 2>/dev/null || return 0
  echo "--- the pane of ${1:-galo}:"
  pane "${1:-galo}" 2>/dev/null
}

watched=galo
declare -F fail_details >/dev/null || fail_details() { show_pane "$watched"; }

_pane_shows() { pane "$1" | grep -q -- "$2"; }
_pane_lacks() { ! _pane_shows "$@"; }

wait_pane() {
  watched=$1
  wait_until "${4:-30}" "$1: $3" _pane_shows "$1" "$2"
}

wait_gone() {
  watched=$1
  wait_until "${4:-30}" "$1: $3 to go" _pane_lacks "$1" "$2"
}
