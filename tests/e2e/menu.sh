#!/bin/bash
# The main menu as a person meets it in a terminal: the menu on its
# backdrop, Down three times and Enter for the about window, any key back to
# the menu, Esc for the goodbye text with the shell prompt right after it and
# the terminal as it was. Runs both editions in a tmux pane.
# Usage: menu.sh <galo_en> <galo_es>
set -u
galo_en=$1
galo_es=$2

source "$(dirname "$0")/lib/tmux.bash"
need python3
make_work
start_tmux menu

# A pane row as it stands, trailing blanks kept.
pane_line() { tm capture-pane -p -N -t galo | sed -n "${1}p"; }
# Columns from..to (1-based) of a pane row, counted in characters.
pane_cut() {
  pane_line "$1" | python3 -c 'import sys; print(sys.stdin.read().rstrip("\n")[int(sys.argv[1]) - 1:int(sys.argv[2])])' "$2" "$3"
}

# The colours of one cell as tmux shows them, "fg,bg", in tmux's own
# colour names; read through a one-cell copy of the pane with escapes.
cell_colours() {
  local row=$1 column=$2
  tm capture-pane -p -e -N -t galo -S $((row - 1)) -E $((row - 1)) >"$work/row"
  python3 - "$work/row" "$column" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read().rstrip("\n")
column = int(sys.argv[2])
fg, bg = "default", "default"
names = {30: "black", 31: "red", 32: "green", 33: "yellow", 34: "blue", 35: "magenta",
         36: "cyan", 37: "white", 90: "brightblack", 91: "brightred", 92: "brightgreen",
         93: "brightyellow", 94: "brightblue", 95: "brightmagenta", 96: "brightcyan",
         97: "brightwhite"}
at = 0
for token in re.findall(r"\x1b\[[0-9;]*m|.", text, re.S):
    if token.startswith("\x1b["):
        codes = [int(c) if c else 0 for c in token[2:-1].split(";")]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0: fg, bg = "default", "default"
            elif c in names: fg = names[c]
            elif 40 <= c <= 47: bg = names[c - 10]
            elif 100 <= c <= 107: bg = names[c - 10]
            elif c == 39: fg = "default"
            elif c == 49: bg = "default"
            elif c in (38, 48) and i + 1 < len(codes) and codes[i + 1] == 5:
                value = "colour%d" % codes[i + 2]
                if c == 38: fg = value
                else: bg = value
                i += 2
            elif c in (38, 48) and i + 1 < len(codes) and codes[i + 1] == 2:
                value = "#%02x%02x%02x" % tuple(codes[i + 2:i + 5])
                if c == 38: fg = value
                else: bg = value
                i += 4
            i += 1
        continue
    at += 1
    if at == column:
        print("%s,%s" % (fg, bg))
        break
PY
}

# A PC colour as the terminal may show it: its ANSI name, its 256-colour
# index or its exact value.
matches_colour() {
  local shown=$1 pc=$2
  case "$pc:$shown" in
    black:black | black:colour0 | black:default | black:'#000000') return 0 ;;
    blue:blue | blue:colour4 | blue:'#0000aa') return 0 ;;
    red:red | red:colour1 | red:'#aa0000') return 0 ;;
    lightgrey:white | lightgrey:colour7 | lightgrey:'#aaaaaa') return 0 ;;
    darkgrey:brightblack | darkgrey:colour8 | darkgrey:'#555555') return 0 ;;
    white:brightwhite | white:colour15 | white:'#ffffff') return 0 ;;
    yellow:brightyellow | yellow:colour11 | yellow:'#ffff55') return 0 ;;
  esac
  return 1
}

cell_is() {
  local shown
  shown=$(cell_colours "$1" "$2")
  matches_colour "${shown%%,*}" "$3" && matches_colour "${shown##*,}" "$4"
}

# The program in the pane, once it waits for a key.
wait_menu_idle() {
  local pid
  pid=$(pgrep -P "$(tm display -p -t galo '#{pane_pid}')" | head -1)
  [ -n "$pid" ] || fail "no program in the pane ($1)"
  wait_key_wait 60 "$pid" "$1"
}

expect_cell() {
  local row=$1 column=$2 fg=$3 bg=$4 what=$5
  local shown
  shown=$(cell_colours "$row" "$column")
  matches_colour "${shown%%,*}" "$fg" && matches_colour "${shown##*,}" "$bg" ||
    fail "$what (row $row, column $column): shown as $shown, expected $fg on $bg"
}

# The growing boxes of the opening animation on row 8 (the menu's own top
# border is 30 wide), from the keys just sent (the pane's bytes counted
# from $boxes_from, taken before them). Counts the captures that show one,
# until the menu with the title $1 is up and the text $2 (if given) gone,
# 60 s at most (scaled for the build), so that a slow start on a busy
# machine is no missed animation; and counts once more if what the program
# wrote to the pane meanwhile holds one: on a busy machine a capture can
# miss a box that stands for a tick, the bytes never do. (The first box
# shown is written whole over the backdrop, so its border is one run of the
# written bytes.) tmux hands those bytes to the pipe's reader, which may
# write them to the file well after the pane shows the menu: they are read
# until a box is found or the file has stood still for a second (the menu
# waits for a key and writes nothing more).
growing_boxes() {
  local seen=0 row b6 b12 b18 b24 from=$boxes_from deadline=$((SECONDS + $(scaled 60)))
  b6=$(printf '═%.0s' $(seq 6))
  b12=$b6$b6
  b18=$b12$b6
  b24=$b12$b12
  while ((SECONDS < deadline)); do
    row=$(tm capture-pane -p -t galo -S 7 -E 7)
    case "$row" in *"╔$b6╗"* | *"╔$b12╗"* | *"╔$b18╗"* | *"╔$b24╗"*) seen=$((seen + 1)) ;; esac
    if pane | grep -q -- "$1"; then
      [ -z "${2:-}" ] && break
      pane | grep -q -- "$2" || break
    fi
  done
  local size last=-1 still=0
  deadline=$((SECONDS + $(scaled 30)))
  while ((SECONDS < deadline && still < 10)); do
    size=$(stat -c %s "$work/pane.bytes")
    if tail -c +$((from + 1)) "$work/pane.bytes" |
      grep -q -F -e "╔$b6╗" -e "╔$b12╗" -e "╔$b18╗" -e "╔$b24╗"; then
      seen=$((seen + 1))
      break
    fi
    if ((size == last)); then still=$((still + 1)); else still=0 last=$size; fi
    sleep 0.1
  done
  echo "$seen"
}

tm new-session -d -s galo -x 90 -y 32 \
  "$(clean_env) TERM=xterm-256color HOME=$work HISTFILE=/dev/null PS1='PROMPT> ' bash --norc --noprofile"
tm set-option -t galo remain-on-exit on >/dev/null
: >"$work/pane.bytes"
tm pipe-pane -t galo -o "cat >>'$work/pane.bytes'"
wait_pane galo 'PROMPT>' "the shell"
tm send-keys -t galo "stty -g >$work/before" Enter

run_edition() {
  local binary=$1 title=$2 item1=$3 about_title=$4 prompt=$5 thanks=$6 see_you=$7
  rm -f "$work/after"
  boxes_from=$(stat -c %s "$work/pane.bytes")
  tm send-keys -t galo "clear; $binary; stty -g >$work/after" Enter
  # The first showing opens with the animation.
  [ "$(growing_boxes "$title")" -gt 0 ] || fail "no opening animation"
  wait_pane galo "$title" "the main menu of $binary"
  wait_menu_idle "the menu of $binary to wait for a key after its animation"

  # The backdrop and the menu, cell by cell where it matters.
  pane_cut 1 1 15 | grep -qx ' GALO - v1.3.0 ' || fail "title bar: '$(pane_cut 1 1 15)'"
  [ "$(pane_cut 1 79 80)" = "  " ] || fail "the notice does not end at column 78"
  [ "$(pane_cut 1 78 78)" != " " ] || fail "the notice does not reach column 78"
  [ "$(pane_cut 8 22 22)" = "╔" ] && [ "$(pane_cut 8 53 53)" = "╗" ] || fail "menu top border"
  [ "$(pane_cut 16 22 22)" = "╚" ] && [ "$(pane_cut 16 53 53)" = "╝" ] || fail "menu bottom border"
  [ "$(pane_cut 12 54 55)" = "▒▒" ] || fail "menu right shadow"
  [ "$(pane_cut 17 24 55)" = "$(printf '▒%.0s' $(seq 32))" ] || fail "menu bottom shadow"
  [ "$(pane_cut 20 1 80)" = "$(printf '░%.0s' $(seq 80))" ] || fail "backdrop fill"
  pane_line 11 | grep -qF "$item1" || fail "item 1 on row 11"
  [ -z "$(pane_line 25 | tr -d ' ')" ] || fail "row 25 is not blank"
  expect_cell 1 3 white blue "the title bar"
  expect_cell 1 80 white blue "the title bar's end"
  expect_cell 20 10 lightgrey red "the backdrop"
  expect_cell 11 23 white red "the highlight"
  expect_cell 11 52 white red "the highlight's end"
  expect_cell 12 30 white blue "item 2"
  expect_cell 9 30 yellow blue "the menu title"
  expect_cell 14 54 darkgrey black "the right shadow"
  expect_cell 17 30 darkgrey black "the bottom shadow"

  # Down three times and Enter: the about window.
  tm send-keys -t galo Down Down Down
  wait_until 30 "the highlight on item 4" cell_is 14 23 white red
  expect_cell 14 23 white red "the highlight on item 4"
  expect_cell 11 23 white blue "item 1 after moving"
  tm send-keys -t galo Enter
  wait_pane galo "$about_title" "the about window"
  wait_pane galo "$prompt" "the about window's prompt"
  [ "$(pane_cut 7 17 17)" = "╔" ] && [ "$(pane_cut 18 61 61)" = "╝" ] || fail "about window frame"
  pane_line 9 | grep -q "GALO - Galopmeter" || fail "about window: product line"
  expect_cell 7 19 yellow blue "the about window's title"
  expect_cell 12 62 darkgrey black "the about window's shadow"

  # Any key: back to the menu, on a fresh backdrop, without the animation.
  boxes_from=$(stat -c %s "$work/pane.bytes")
  tm send-keys -t galo x
  [ "$(growing_boxes "$title" "$about_title")" -eq 0 ] || fail "the animation played again"
  wait_gone galo "$about_title" "the about window"
  wait_pane galo "$title" "the menu after the about window"
  [ "$(pane_cut 8 22 22)" = "╔" ] || fail "menu after the about window"
  expect_cell 11 23 white red "the highlight back on item 1"

  # Esc: the goodbye text at the top, the prompt right after it, the
  # terminal as it was.
  tm send-keys -t galo Escape
  wait_pane galo "$see_you" "the goodbye text"
  wait_file 5 "$work/after" "the shell to note the modes after the program"
  pane_line 1 | grep -qF "$thanks" || fail "goodbye line 1: '$(pane_line 1)'"
  pane_line 2 | grep -qF "$see_you" || fail "goodbye line 2: '$(pane_line 2)'"
  pane | sed -n '3,5p' | grep -q 'PROMPT>' || fail "the prompt does not follow the goodbye text"
  pane | grep -q '░' && fail "the menu is still on the screen after the goodbye"
  cmp -s "$work/before" "$work/after" ||
    fail "stty settings differ: $(cat "$work/before") vs $(cat "$work/after")"
  [ "$(tm display -p -t galo '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden"
}

run_edition "$galo_en" "Main menu" "Make all test" "Info About GALO" "Press any key to continue" \
  "Thanks for using GALO v1.3.0" "See you next test...."
run_edition "$galo_es" "Menú principal" "Test completo" "Información Acerca de GALO" \
  "Pulse una tecla para continuar" "Gracias Por usar GALO v1.3.0" "Hasta el proximo test...."

echo "PASS: the main menu, the about window and the goodbye in both editions"
