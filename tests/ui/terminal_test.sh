#!/usr/bin/env bash
# The terminal front end in tmux, as a player sees it: the title in its
# colours, a too-small terminal that holds game time, a dog created, the
# terminal given back as it was after "q", SIGTERM and a crash, the last
# screen left readable.
# Usage: terminal_test.sh GAME SOUND_PROBE [PART]
# PART (title, dog, sigterm or crash) runs that part alone; each
# starts a game of its own, so the parts can run side by side.
set -uo pipefail
game=$(realpath "$1") probe=$(realpath "$2") only="${3:-}"
case "$only" in
  ""|title|dog|sigterm|crash) ;;
  *) echo "terminal_test.sh: no part named $only"; exit 2 ;;
esac
part() { [ -z "$only" ] || [ "$only" = "$1" ]; }
command -v tmux >/dev/null || { echo "SKIP: tmux is missing (scripts/deps.sh installs it)"; exit 77; }

work=$(mktemp -d)
sock="woof-test-$$"
t() { tmux -L "$sock" "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  t capture-pane -p -t game 2>/dev/null
  exit 1
}

# Starts the game in a fresh session of the given size. The shell around it
# notes the terminal settings before and after and the exit status.
start() {  # COLUMNS ROWS [NO_COLOR]
  rm -f "$work"/{before,after,status,pid,sound.raw}
  mkdir -p "$work/cwd"
  cat >"$work/run.sh" <<RUN
stty -g >"$work/before"
cd "$work/cwd"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" sh -c 'echo \$\$ >"$work/pid"; exec "$game" --terminal'
echo \$? >"$work/status"
stty -g >"$work/after"
sleep 600
RUN
  t -f /dev/null new-session -d -s game -x "$1" -y "$2" \
    -e LANG=C.UTF-8 -e TERM=tmux-256color -e NO_COLOR="${3:-}" "sh $work/run.sh"
}
screen() { t capture-pane -p -t game; }
# Waits until the screen shows a text (fixed string), at most S seconds.
wait_for() {  # TEXT SECONDS
  for _ in $(seq $(($2 * 10))); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  return 1
}
wait_status() {
  for _ in $(seq 100); do [ -s "$work/after" ] && return 0; sleep 0.1; done
  return 1
}
restored() {
  wait_status || fail "the game did not end"
  cmp -s "$work/before" "$work/after" || fail "terminal settings not restored: $(cat "$work/before") / $(cat "$work/after")"
  [ "$(t display -p -t game '#{alternate_on}')" = 0 ] || fail "still on the alternate screen"
  return 0
}

# --- A terminal too small for the first screen: it says so and the game's
# clock stands still (the maker's line stays, though its pause is 2 s).
if part title; then
start 80 20
wait_for "needs a terminal of at least 80x25" 10 || fail "no message about the size"
sleep 3
t resize-window -t game -x 80 -y 50
wait_for "Tollerbyworks Presents..." 5 || fail "the game did not go on once the terminal was large enough"

# --- The title: the box in red (colour 4), the menu, the tune's notes.
wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit" 15 || fail "no main menu"
screen | grep -qF "* Woofingtale + *" || fail "no title box"
t capture-pane -p -e -t game | grep -F "* Woofingtale + *" | grep -qE $'\e\\[38;5;124m' ||
  fail "the title box is not red"
sleep 1
notes=$("$probe" "$work/sound.raw" 48000 | wc -l)
[ "$notes" -eq 17 ] || fail "the tune has $notes notes, not 17"

# --- "q": "Goodbye...", then the terminal back as it was, the text left.
t send-keys -t game q
restored
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status") after q"
screen | grep -qx "Goodbye..." || fail "\"Goodbye...\" not left on the screen"
t kill-server
fi

# --- A dog created: a brown Labrador, no auto-save, no password. The status
# screen's text is readable and the portrait is in the coat colour (6,
# brown: 130 in the 256-colour palette).
if part dog; then
start 80 50
wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit" 20 || fail "no main menu"
t send-keys -t game n252Bonnie Enter FN Enter Y
wait_for "Money: \$ 500" 10 || fail "no status screen after creating a dog"
screen | grep -qF "(1)Food" || fail "no menu on the status screen"
screen | grep -qF "Happiness: 100% Hunger:   0%" || fail "no gauges on the status screen"
[ "$(t capture-pane -p -e -t game | grep -cF $'\e[38;5;130m')" -gt 15 ] || fail "no brown portrait"
t send-keys -t game 7 2 y
restored
[ "$(cat "$work/status")" = 0 ] || fail "exit status $(cat "$work/status") after quitting"
t kill-server
fi

# --- SIGTERM at the menu: the terminal back as it was, the menu left, and
# the program ends by that signal (status 143). NO_COLOR: no colours.
if part sigterm; then
start 80 50 1
wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit" 20 || fail "no main menu"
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
wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit" 20 || fail "no main menu"
kill -SEGV "$(cat "$work/pid")"
restored
[ "$(cat "$work/status")" = 139 ] || fail "exit status $(cat "$work/status") after SIGSEGV"
[ -z "$(ls -A "$work/cwd")" ] || fail "files were left in the working directory"
fi
echo "PASS"
