#!/usr/bin/env bash
# The terminal front end in tmux, as a player sees it: the title in its
# colours, a too-small terminal that holds game time and says why, a dog
# created on an 80x23 terminal with the cursor where the name is typed, the dog's screen in even columns, no colours
# and a hidden cursor without them, the terminal given back as it was after
# "q", SIGTERM and a crash, the last screen left readable.
# Usage: terminal_test.sh GAME SOUND_PROBE [PART]
# PART (title, dog, vt100, sigterm or crash) runs that part alone; each
# starts a game of its own, so the parts can run side by side.
set -uo pipefail
game=$(realpath "$1") probe=$(realpath "$2") only="${3:-}"
case "$only" in
  ""|title|dog|vt100|sigterm|crash) ;;
  *) echo "terminal_test.sh: no part named $only"; exit 2 ;;
esac
part() { [ -z "$only" ] || [ "$only" = "$1" ]; }
source "$(dirname "$0")/tmux_session.sh"
need_tmux
make_tmux_work

# Starts the game in a fresh session of the given size. The shell around it
# notes the terminal settings before and after and the exit status; with
# KEEP_BYTES it says when the game has ended, after the game's last byte.
start() {  # COLUMNS ROWS [NO_COLOR [TERM [LANG]]]
  rm -f "$work"/{before,after,status,pid,sound.raw}
  mkdir -p "$work/cwd"
  # tmux sets TERM for its panes; the game gets the one asked for.
  cat >"$work/run.sh" <<RUN
export TERM="${4:-tmux-256color}"
stty -g >"$work/before"
cd "$work/cwd"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" sh -c 'echo \$\$ >"$work/pid"; exec "$game" --terminal'
echo \$? >"$work/status"
stty -g >"$work/after"
[ -z "${KEEP_BYTES:-}" ] || echo "(the game has ended)"
sleep 600
RUN
  start_session "$1" "$2" -e LANG="${5:-C.UTF-8}" -e NO_COLOR="${3:-}" "$work/run.sh"
}
wait_status() { wait_file "$work/after" 60; }
restored() {
  wait_status || fail "the game did not end"
  cmp -s "$work/before" "$work/after" || fail "terminal settings not restored: $(cat "$work/before") / $(cat "$work/after")"
  [ "$(t display -p -t game '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  return 0
}

# The column (1-based) where a text starts on the screen's line holding it.
column_of() { screen | awk -v s="$1" '{ i = index($0, s); if (i) { print i; exit } }'; }
no_size_message() {
  ! screen | grep -qF "needs a terminal" || fail "asked for a larger terminal at $1"
}

# --- A terminal too small for a screen: it says which size and why, and
# the game's clock stands still. The maker's line plays on 14 rows; the
# title box with the menu below it spans 19.
if part title; then
start 80 14
wait_for "Tollerbyworks Presents..." 30 || fail "no maker's line on 80x14"
wait_for "needs a terminal of at least 80x23" 60 || fail "no message about the size"
# The message's lines as one text, for words across a line's end.
screen | sed 's/^ *//; s/ *$//' | tr '\n' ' ' |
  grep -qF "This screen needs 40x19 (its text runs from row 18 to row 36)" ||
  fail "the message does not say what this screen needs and why"
sleep 3
t resize-window -t game -x 80 -y 23
wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit" 30 || fail "the game did not go on once the terminal was large enough"

# --- The title on 80x23: the box in red (colour 4), the menu, the tune's
# notes.
screen | grep -qF "* Woofingtale + *" || fail "no title box"
t capture-pane -p -e -t game | grep -F "* Woofingtale + *" | grep -qE $'\e\\[38;5;124m' ||
  fail "the title box is not red"
# The sound device writes its file at its own pace, later on a busy
# machine: wait for the last note, then count exactly.
for _ in $(seq 50); do
  notes=$("$probe" "$work/sound.raw" 48000 | wc -l)
  [ "$notes" -ge 17 ] && break
  sleep 0.2
done
[ "$notes" -eq 17 ] || fail "the tune has $notes notes, not 17"

# --- Ctrl+F11 turns the bell and the music off, as the title line says;
# the game never sees it (the menu stays as it is).
t send-keys -t game C-F11
for _ in $(seq 300); do t display -p -t game '#{pane_title}' | grep -q "sound off" && break; sleep 0.1; done
[ "$(t display -p -t game '#{pane_title}')" = "Woofingtale + - sound off (Ctrl+F11 turns it on)" ] ||
  fail "the title line says \"$(t display -p -t game '#{pane_title}')\" after Ctrl+F11"
screen | grep -qF "(N)ew Game (L)oad Game (C)redits (Q)uit" || fail "Ctrl+F11 changed the menu"

# --- "q": "Goodbye...", then the terminal back as it was, the text left.
t send-keys -t game q
restored
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status") after q"
screen | grep -qx "Goodbye..." || fail "\"Goodbye...\" not left on the screen"
t kill-server
fi

# --- A dog created on an 80x23 terminal (80x24 less tmux's status line):
# a brown Labrador, no auto-save, no password. No screen on the way asks for
# a larger terminal; the name is typed at the terminal's cursor, which shows
# only then; the status screen's text is readable in even columns and the
# portrait is in the coat colour (6, brown: 130 in the 256-colour palette).
if part dog; then
start 80 23
wait_for "Tollerbyworks Presents..." 30 || fail "no maker's line on 80x23"
no_size_message "the maker's line"
wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit" 60 || fail "no main menu on 80x23"
screen | grep -qF "* Woofingtale + *" || fail "no title box beside the menu on 80x23"
[ "$(t display -p -t game '#{cursor_flag}')" = 0 ] || fail "the cursor shows"
t send-keys -t game n
wait_for "Type the wrong character to start again" 30 || fail "no breed question on 80x23"
t send-keys -t game 2 5 2
wait_for "Name(and then press enter):" 30 || fail "no name question on 80x23"
t send-keys -t game Bon
wait_for "Name(and then press enter):Bon" 30 || fail "the name is not echoed"
name_row=$(screen | grep -nF "Name(and then press enter):Bon" | cut -d: -f1)
[ "$(t display -p -t game '#{cursor_flag} #{cursor_x},#{cursor_y}')" = "1 30,$((name_row - 1))" ] ||
  fail "the cursor is at $(t display -p -t game '#{cursor_flag} #{cursor_x},#{cursor_y}'), not after \"Bon\" on row $name_row"
t send-keys -t game nie Enter F
wait_for "This makes the game automatically save." 30 || fail "no auto-save question on 80x23"
[ "$(t display -p -t game '#{cursor_flag}')" = 0 ] || fail "the cursor shows after the name was read"
no_size_message "the wizard"
t send-keys -t game N
wait_for "Finally please enter a password" 30 || fail "no password question on 80x23"
t send-keys -t game Enter
wait_for "Picture:" 30 || fail "no confirmation on 80x23"
screen | grep -qF "So you want a Female Brown Labrador" || fail "no confirmation text"
no_size_message "the confirmation"
t send-keys -t game Y
wait_for "Money: \$ 500" 30 || fail "no status screen after creating a dog"
no_size_message "the status screen"
screen | grep -qF "(5)Work  (6)Toilet (7)Quit   (8)Save" || fail "the menu is not evenly spaced"
screen | grep -qF "Happiness: 100% Hunger:   0%" || fail "no gauges on the status screen"
[ "$(column_of "Hunger:")" = "$(column_of "Age(in days)")" ] || fail "\"Hunger\" is not in the column of \"Age\""
[ "$(column_of "(5)Work")" = "$(column_of "Money:")" ] || fail "the menu and the gauges start in different columns"
[ "$(t capture-pane -p -e -t game | grep -cF $'\e[38;5;130m')" -gt 8 ] || fail "no brown portrait"
t send-keys -t game 7 2 y
restored
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status") after quitting"
t kill-server
fi

# --- A vt100 in the C locale, which has no colours, cannot hide its cursor
# and shows ASCII and its line-drawing set only: the dog's portrait a line
# drawing without colours, the cursor waiting in the corner, and not one
# byte the terminal could not show (every one below 0x80).
if part vt100; then
KEEP_BYTES="$work/bytes" start 80 24 "" vt100 C
wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit" 60 || fail "no main menu on a vt100"
[ "$(t display -p -t game '#{cursor_x},#{cursor_y}')" = "79,23" ] || fail "the cursor is not in the corner"
t send-keys -t game n252Bonnie Enter FN Enter Y
wait_for "Money: \$ 500" 30 || fail "no status screen on a vt100"
t capture-pane -p -e -t game | grep -qE $'\e\\[[0-9;]*[34][0-9;]*m' && fail "colours on a vt100"
[ "$(screen | grep -c '[^ ]')" -gt 20 ] || fail "no portrait on a vt100"
# The outer frame's top and bottom run from corner to corner (the set's
# letters, as tmux shows them: l k m j), and no mark that draws no shape
# stands about the dog.
top=$(screen | sed -n 1p | sed 's/^ *//; s/ *$//')
bottom=$(screen | sed -n 24p | sed 's/^ *//; s/ *$//')
[[ "$top" =~ ^lq+k$ ]] || fail "the frame's top is not a line between two corners: $top"
[[ "$bottom" =~ ^mq+j$ ]] || fail "the frame's bottom is not a line between two corners: $bottom"
! screen | sed -n 6,17p | grep -q "[\$~^\"'\`]" || fail "stray marks about the dog: $(screen | sed -n 6,17p)"
# Every byte of the game, its end included.
t send-keys -t game 7 2 y
restored
wait_kept "(the game has ended)" 30 || fail "the game's last bytes never reached the terminal"
high=$(LC_ALL=C grep -c $'[\x80-\xff]' "$work/bytes")
[ "$high" = 0 ] || fail "$high lines of what the game sent hold bytes at or above 0x80"
# The frames' sides in the terminal's line-drawing set: shifted to it
# (as terminfo's smacs says), a line down.
[ "$(LC_ALL=C grep -ao $'\x0ex' "$work/bytes" | wc -l)" -gt 20 ] || fail "no frame in the line-drawing set"
t kill-server
fi

# --- SIGTERM at the menu: the terminal back as it was, the menu left, and
# the program ends by that signal (status 143). NO_COLOR: no colours.
if part sigterm; then
start 80 50 1
wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit" 60 || fail "no main menu"
t capture-pane -p -e -t game | grep -qE $'\e\\[[0-9;]*3[0-9;]*m' && fail "colours despite NO_COLOR"
kill -TERM "$(cat "$work/pid")"
restored
[ "$(cat "$work/status")" = 143 ] || fail "exit status $(cat "$work/status") after SIGTERM"
screen | grep -qF "(N)ew Game (L)oad Game (C)redits (Q)uit" || fail "the menu not left on the screen"
t kill-server
fi

# --- A crash: the terminal is still given back.
if part crash; then
start 80 50
wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit" 60 || fail "no main menu"
kill -SEGV "$(cat "$work/pid")"
restored
[ "$(cat "$work/status")" = 139 ] || fail "exit status $(cat "$work/status") after SIGSEGV"
[ -z "$(ls -A "$work/cwd")" ] || fail "files were left in the working directory"
fi
echo "PASS"
