#!/usr/bin/env bash
# Closing the window (the window manager's close, as its title bar's button
# does) while a dog has changes not saved asks first: "Save and quit" (also
# Enter) saves it and leaves, "Play on" (also Escape) keeps the game going
# with the dog as it was, "Quit without saving" leaves. With nothing to lose
# it closes at once, as after the dog is saved. And at the game's end a key pressed while
# "Goodbye..." shows closes the window: one key, not two.
# Usage: window_close_test.sh GAME
set -uo pipefail
game=$(realpath "$1")
source "$(dirname "$0")/x_display.sh"
need_tools Xvfb xdotool xwininfo openbox wmctrl xwd convert
make_work
wm_pid=""
on_cleanup() { [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; }
start_x
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"

# The question's window, if it shows (xdotool's search does not see a
# window with no class, as this one is).
question() {
  xwininfo -root -tree | awk '/"Woofingtale \+: the dog is not saved"/ { print $1; exit }'
}
# Waits for the question to show; its window in $box.
asked() {
  box=""
  for _ in $(seq 100); do
    box=$(question)
    [ -n "$box" ] && return 0
    sleep 0.1
  done
  fail "closing the window with a dog not saved asked nothing"
}
answered() {
  for _ in $(seq 100); do
    [ -z "$(question)" ] && return 0
    sleep 0.1
  done
  fail "the question stayed after its answer"
}
ended() {  # EXPECTED_STATUS
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "the window did not close"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq "$1" ] || fail "exit status $status"
}
new_dog() {  # NAME: a Westie, auto-save off, no password
  xdotool type --window "$window" "n111$1"
  xdotool key --window "$window" Return
  xdotool type --window "$window" mn
  xdotool key --window "$window" Return
  xdotool type --window "$window" y
  # Made once its screen shows the black coat (colour 8, RGB 85,85,85).
  local coat=0
  for _ in $(seq 80); do
    coat=$(xwd -silent -id "$window" | convert xwd:- -fill black +opaque '#555555' -fill white \
      -opaque '#555555' -format '%[fx:int(mean*w*h+0.5)]' info:)
    [ "$coat" -gt 40000 ] && return 0
    sleep 0.25
  done
  fail "no dog's screen ($coat dark grey pixels)"
}

# Play on, save with the game's own menu, then close: no question.
start_window
new_dog Rex
wmctrl -i -c "$window"
asked
xdotool key --window "$box" Escape
answered
kill -0 "$game_pid" 2>/dev/null || fail "\"Play on\" closed the window"
xdotool type --window "$window" 81
for _ in $(seq 100); do [ -s "$work/cwd/REX" ] && break; sleep 0.1; done
[ "$(stat -c %s "$work/cwd/REX" 2>/dev/null)" = 50 ] || fail "the dog was not saved after playing on"
# Saved: nothing to lose, so the window closes at once.
wmctrl -i -c "$window"
ended 0

# Save and quit (Enter): saved, and the window closes.
start_window
new_dog Ace
wmctrl -i -c "$window"
asked
xdotool key --window "$box" Return
ended 0
[ "$(stat -c %s "$work/cwd/ACE" 2>/dev/null)" = 50 ] || fail "\"Save and quit\" did not save the dog"

# Quit without saving: the middle one of the question's three buttons.
start_window
new_dog Bob
wmctrl -i -c "$window"
asked
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 25)) click 1
ended 0
[ ! -e "$work/cwd/BOB" ] || fail "quitting without saving saved the dog"

# The game's own quit (7, 2, y) and a key straight after, as "Goodbye..."
# shows: the window closes at that key.
start_window
new_dog Max
xdotool type --window "$window" "72y "
ended 0
echo "PASS"
