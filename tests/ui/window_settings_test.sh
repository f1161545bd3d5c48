#!/usr/bin/env bash
# The window remembers its size, its place, full screen and the sound off
# (Ctrl+F11) from one run to the next, under a virtual X server without a window manager; a settings
# file it cannot read is ignored with a message and left as it is.
# Usage: window_settings_test.sh GAME
set -uo pipefail
game=$(realpath "$1")
source "$(dirname "$0")/x_display.sh"
need_tools Xvfb xdotool xwd convert
make_work
settings="$work/config/woofingtale/window"
on_fail() { [ -f "$settings" ] && sed "s/^/settings: /" "$settings"; }
# The screen in a file too, for the visual bell's moment.
start_x -fbdir "$work"

start() { start_window --window; }
geometry() {  # "W H X Y" of the window
  xdotool getwindowgeometry --shell "$window" | awk -F= '
    /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print w, h, x, y}'
}
wait_geometry() {  # EXPECTED
  for _ in $(seq 600); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
  fail "the window is at \"$(geometry)\", not \"$1\""
}
wait_drawn() {  # until the window shows more than black
  for _ in $(seq 600); do
    shot "$work/drawn.png"
    awk -v m="$(convert "$work/drawn.png" -format '%[fx:mean]' info:)" 'BEGIN { exit !(m > 0) }' && return 0
    sleep 0.1
  done
  fail "the game never drew in its window"
}
expect_settings() {  # SIZE POSITION FULLSCREEN
  grep -qx "size $1" "$settings" || fail "no \"size $1\" remembered"
  grep -qx "position $2" "$settings" || fail "no \"position $2\" remembered"
  grep -qx "fullscreen $3" "$settings" || fail "no \"fullscreen $3\" remembered"
}

# --- No settings yet: the usual 960x720 in the middle. Moved and resized,
# it is remembered so.
start
wait_geometry "960 720 160 152"
[ -s "$work/game.log" ] && fail "messages without a settings file"
xdotool windowsize "$window" 640 480
xdotool windowmove "$window" 50 60
wait_geometry "640 480 50 60"
stop_game
expect_settings "640 480" "50 60" no
[ "$(stat -c %a "$XDG_CONFIG_HOME/woofingtale")" = 700 ] || fail "the settings folder is open to others"

# --- It comes back there; Alt+Enter's full screen survives the next start
# (the second Alt+Enter leaves it), and the size out of full screen is kept.
# What full screen looks like without a window manager is the window test's.
# Without a window manager, full screen is the window over the display.
start
wait_geometry "640 480 50 60"
xdotool key --window "$window" alt+Return
wait_geometry "1280 1024 0 0"
stop_game
expect_settings "640 480" "50 60" yes
start
# Full screen again, over the whole display (its remembered place is where
# the second Alt+Enter goes). Once the game draws in it, starting has put
# the window where it stays.
wait_drawn
[ "$(geometry)" = "1280 1024 0 0" ] || fail "started in full screen, the window is at \"$(geometry)\", not over the display"
xdotool key --window "$window" alt+Return
wait_geometry "640 480 50 60"
stop_game
expect_settings "640 480" "50 60" no
start
wait_geometry "640 480 50 60"
stop_game

# --- Ctrl+F11: the sound off, said in the title for 4 s, never a key of the
# game's, remembered for the next start; there Ctrl+F11 turns it on again.
title() { xdotool getwindowname "$window"; }
start_window --window --record "$work/mute.keys"
pressed=$(date +%s%N)
xdotool key --window "$window" ctrl+F11
for _ in $(seq 300); do [ "$(title)" != "Woofingtale +" ] && break; sleep 0.1; done
[ "$(title)" = "Woofingtale + - sound off (Ctrl+F11 turns it on)" ] || fail "the title says \"$(title)\""
for _ in $(seq 300); do [ "$(title)" = "Woofingtale +" ] && break; sleep 0.1; done
[ "$(title)" = "Woofingtale +" ] || fail "the title still says \"$(title)\""
[ $(( ($(date +%s%N) - pressed) / 1000000 )) -ge 4000 ] || fail "the note went before 4 s"
stop_game
grep -qx "sound off" "$settings" || fail "no \"sound off\" remembered"
grep -v -x '{wait [0-9.]*}{shift}' "$work/mute.keys" | grep -v -x '{recording 1}' | grep -qv -x '{wait [0-9.]*}' &&
  fail "the game took keys: $(cat "$work/mute.keys")"
start
xdotool key --window "$window" ctrl+F11
for _ in $(seq 300); do [ "$(title)" != "Woofingtale +" ] && break; sleep 0.1; done
[ "$(title)" = "Woofingtale + - sound on" ] || fail "the second start's title says \"$(title)\""
stop_game
grep -qx "sound on" "$settings" || fail "no \"sound on\" remembered"

# --- No sound device: a beep (Escape at the name question means nothing)
# flashes the picture light for a moment, the visual bell.
export SDL_AUDIODRIVER=none
start
unset SDL_AUDIODRIVER
# Typed ahead, the keys wait for the title's menu and each question.
xdotool key --window "$window" n
xdotool type --window "$window" 252
wait_light 100000 1 && fail "the picture was light before the beep"
wait_light 100000 30 &
watcher=$!
xdotool key --window "$window" Escape
flashed=0
wait "$watcher" && flashed=1
[ "$flashed" = 1 ] || fail "no visual bell for a beep without a sound device"
# Ctrl+F11 twice: off, then on, which is not heard without a device, and
# the title says so.
xdotool key --window "$window" ctrl+F11
for _ in $(seq 300); do [[ "$(title)" == *"sound off"* ]] && break; sleep 0.1; done
xdotool key --window "$window" ctrl+F11
for _ in $(seq 300); do [[ "$(title)" == *"sound on"* ]] && break; sleep 0.1; done
[ "$(title)" = "Woofingtale + - sound on, but no sound device could be opened: the game is silent" ] ||
  fail "without a sound device the title says \"$(title)\""
stop_game

# --- A place that is on no display any more: the middle again. A size
# larger than the display: the display's.
sed -i 's/^position .*/position 5000 -3000/' "$settings"
start
wait_geometry "640 480 320 272"
stop_game
sed -i 's/^size .*/size 5000 4000/' "$settings"
start
wait_geometry "1280 1024 0 0"
stop_game

# --- Files this version cannot read: a message, the usual window, and the
# file left exactly as it was.
for text in "woofingtale-window 1
size 5 5" "woofingtale-window 2
size 640 480
shape round" "[Window]
Width=640" ""; do
  printf '%s\n' "$text" >"$settings"
  cp "$settings" "$work/before"
  start
  wait_geometry "960 720 160 152"
  grep -qF "ignoring the window settings in $settings" "$work/game.log" || fail "no message about \"$text\""
  stop_game
  cmp -s "$settings" "$work/before" || fail "the settings \"$text\" were overwritten"
done
grep -qF "a newer version of the game wrote it" <(printf 'woofingtale-window 2\n' >"$settings"; start; stop_game; cat "$work/game.log") ||
  fail "no word of a newer version"
echo "PASS"
