#!/usr/bin/env bash
# The full test driven through a pipe, as a script would: Enter picks the
# full test from the menu, the battery runs, the test chart opens and
# writes the report file, and the program ends by itself once the piped
# keys have run out. Both editions run at once in folders of their own.
# Usage: scripted_full_test.sh <galo_en> <galo_es>
set -uo pipefail
galo_en="$1"
galo_es="$2"
source "$(dirname "$0")/lib/common.bash"
need iconv
make_work

run() {
  local edition="$1" program="$2"
  mkdir -p "$work/$edition"
  (cd "$work/$edition" && printf '\r' | timeout "$(scaled 240)" "$program" /S:1 /F:RESULT \
    >stdout.txt 2>stderr.txt; echo $? >status)
}
run en "$galo_en" &
run es "$galo_es" &
wait

check() {
  local edition="$1" title="$2" reference="$3"
  local dir="$work/$edition"
  local status
  status="$(cat "$dir/status")"
  [[ "$status" == 124 ]] && fail "$edition: did not end within $(scaled 240) s (a hang)"
  [[ "$status" == 0 ]] || fail "$edition: ended with status $status: $(cat "$dir/stderr.txt")"
  [[ -f "$dir/RESULT.TXT" ]] || fail "$edition: no RESULT.TXT"
  local others
  others="$(cd "$dir" && ls -A | grep -v -x -e RESULT.TXT -e stdout.txt -e stderr.txt -e status)"
  [[ -z "$others" ]] || fail "$edition: files left behind: $others"

  # CP437 bytes with CR LF line ends, opening with the condensed-print code.
  [[ "$(head -c 3 "$dir/RESULT.TXT" | od -An -tx1 | tr -d ' \n')" == "0f0d0a" ]] ||
    fail "$edition: the report does not open with character 15 and CR LF"
  local lines crlf
  lines="$(tr -cd '\n' <"$dir/RESULT.TXT" | wc -c)"
  crlf="$(grep -c $'\r$' "$dir/RESULT.TXT")"
  (( lines == 73 )) || fail "$edition: $lines lines instead of 73"
  (( crlf == lines )) || fail "$edition: only $crlf of $lines lines end in CR LF"

  iconv -f CP437 -t UTF-8 "$dir/RESULT.TXT" | tr -d '\r' >"$dir/report.txt" ||
    fail "$edition: the report is not CP437 text"
  local -a report
  mapfile -t report <"$dir/report.txt"
  [[ "${report[1]}" == "$title" ]] || fail "$edition: title '${report[1]}'"
  [[ "${report[2]}" =~ ^─+$ ]] || fail "$edition: rule '${report[2]}'"
  [[ "${report[4]}" == "$reference"* ]] || fail "$edition: reference line '${report[4]}'"
  # Written as the chart opened, before it drew the names in capitals.
  [[ "${report[6]}" == "Test: Draw circles" ]] || fail "$edition: '${report[6]}'"
  [[ "${report[7]}" =~ ^▓+\ +[0-9]+%$ ]] || fail "$edition: reference bar '${report[7]}'"
  [[ "${report[8]}" =~ ^█+\ +[0-9]+%$ ]] || fail "$edition: this machine's bar '${report[8]}'"
  [[ "${report[33]}" == "Test: CPU Speed test" ]] || fail "$edition: tenth test '${report[33]}'"
  [[ "${report[36]}" == " " ]] || fail "$edition: the first mode block ends with '${report[36]}'"
  [[ "${report[37]}" == "$title" ]] || fail "$edition: second block title '${report[37]}'"
  [[ "${report[39]}" == *"640x480x16" ]] || fail "$edition: second mode line '${report[39]}'"
  [[ "${report[69]}" == "Test: CPU Speed test" ]] || fail "$edition: last test '${report[69]}'"
  [[ "${report[72]}" == " " ]] || fail "$edition: the report ends with '${report[72]}'"
  echo "PASS: $edition full test through a pipe wrote a complete RESULT.TXT"
}
check en "GALO v1.3.0 - Results report" "Machine to compare: "
check es "GALO v1.3.0 - Informe de resultados" "Maquina con la que se compara: "
