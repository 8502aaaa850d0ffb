#!/bin/bash
# Printing through a real print system: a CUPS scheduler of the test's own
# (its configuration, spool and socket in a temporary folder) with a PDF
# queue (cups-pdf) as the default destination. P on the CPU chart and P on
# the test chart must each give a PDF whose page shows the report, not a
# blank page. The failure cases stay with the recording stand-ins for lp
# (cpu_chart_print.sh, fault_reports.sh, fault_printing.sh).
# Usage: print_cups.sh <galo_en> <galo_es>
set -u
galo_en=$(realpath "$1")

source "$(dirname "$0")/lib/common.bash"
need cupsd lpadmin lp pdftoppm pdfinfo
[ -x /usr/lib/cups/backend/cups-pdf ] || skip "cups-pdf is not installed"
# The cups-pdf backend runs only as root, and reads its queue's settings
# from /etc/cups alone.
[ "$(id -u)" = 0 ] || skip "the cups-pdf backend needs root"
[ -w /etc/cups ] || skip "/etc/cups cannot be written"

# Under /tmp whatever TMPDIR says: the scheduler's user must reach it.
work=$(mktemp -d /tmp/galo-cups-XXXXXX)
instance="galotest$$"
instance_conf="/etc/cups/cups-pdf-$instance.conf"
cupsd_pid=""
at_exit 'rm -f "$instance_conf"'
at_exit '[ -n "$cupsd_pid" ] && kill "$cupsd_pid" && wait "$cupsd_pid"'

# The filters run as the scheduler's unprivileged user: the folders must
# be reachable for it.
chmod 755 "$work"
mkdir -p "$work"/{conf,spool,tmp,cache,state,log,pdf,pdfspool,run}
chmod 1777 "$work/tmp" "$work/pdf"
cat >"$work/conf/cupsd.conf" <<CONF
Listen $work/cups.sock
LogLevel warn
DefaultAuthType None
Browsing Off
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$work/conf/cups-files.conf" <<CONF
ServerRoot $work/conf
RequestRoot $work/spool
TempDir $work/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
CONF
cat >"$instance_conf" <<CONF
Out $work/pdf
AnonDirName $work/pdf
Spool $work/pdfspool
UserUMask 0000
CONF

cupsd -f -c "$work/conf/cupsd.conf" -s "$work/conf/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
cupsd_listens() {
  [ -S "$work/cups.sock" ] && return 0
  kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd did not start: $(cat "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null)"
  return 1
}
wait_until 10 "cupsd to open its socket" cupsd_listens
export CUPS_SERVER="$work/cups.sock"
lpadmin -p PDF -E -v "cups-pdf:/$instance" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
  fail "lpadmin could not make the PDF queue"
lpadmin -d PDF || fail "lpadmin could not make PDF the default destination"

# Runs the program in a folder of its own, keys from a pipe, nobody
# watching: run NAME KEYS ARGS...
run() {
  local name=$1 keys=$2
  shift 2
  mkdir -p "$work/run/$name"
  (
    cd "$work/run/$name" || exit
    printf '%s' "$keys" | timeout "$(scaled 200)" env -u DISPLAY -u WAYLAND_DISPLAY "$galo_en" "$@" \
      >out.txt 2>err.txt
    echo $? >status
  )
}
run cpu_chart $'\e[B\rP\e' /S:1 &
cpu_run=$!
run test_chart $'\rP\e' /S:1 &
test_run=$!
wait "$cpu_run" "$test_run"  # not cupsd
for name in cpu_chart test_chart; do
  [ "$(cat "$work/run/$name/status")" = 0 ] ||
    fail "$name: status $(cat "$work/run/$name/status"): $(cat "$work/run/$name/err.txt")"
done

# The jobs are done when the queue is empty; then each PDF is complete.
queue_empty() { [ -z "$(lpstat -o 2>/dev/null)" ]; }
fail_details() { lpstat -o 2>/dev/null; }
wait_until 60 "the print jobs to leave the queue" queue_empty
unset -f fail_details

# Dark pixels on the first page rendered at 30 dpi in grey; a blank page
# has none.
dark_pixels() {
  pdftoppm -r 30 -gray -singlefile "$1" "$work/page" 2>/dev/null || { echo 0; return; }
  python3 - "$work/page.pgm" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
magic, size, depth, pixels = data.split(b"\n", 3)
print(sum(1 for b in pixels if b < 128))
PY
}
# cups-pdf names each PDF after the job's title (blanks as underscores)
# and its job number. Both charts print "GALO v1.3.0 - Result report".
mapfile -t pdfs < <(ls "$work/pdf/"GALO_v1.3.0_-_Result_report*.pdf 2>/dev/null)
[ "${#pdfs[@]}" = 2 ] ||
  fail "expected two PDFs titled by the report, found: $(ls "$work/pdf") ($(tail -3 "$work/log/error_log"))"
for pdf in "${pdfs[@]}"; do
  dark=$(dark_pixels "$pdf")
  (( dark > 100 )) || fail "$(basename "$pdf"): the page is blank ($dark dark pixels)"
  echo "PASS: $(basename "$pdf"): $(pdfinfo "$pdf" 2>/dev/null | awk '/^Pages/ {print $2}') page(s), $dark dark pixels at 30 dpi"
done
