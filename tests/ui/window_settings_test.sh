#!/usr/bin/env bash
# The window remembers its size, its place and full screen from one run to
# the next, under a virtual X server without a window manager; a settings
# file it cannot read is ignored with a message and left as it is.
# Usage: window_settings_test.sh GAME
set -uo pipefail
game=$(realpath "$1")
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/deps.sh installs it)"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -s "$work/game.log" ] && sed "s/^/game: /" "$work/game.log"
  [ -f "$settings" ] && sed "s/^/settings: /" "$settings"
  exit 1
}

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export XDG_CONFIG_HOME="$work/config"
settings="$XDG_CONFIG_HOME/woofingtale/window"
mkdir -p "$work/cwd"

window=""
start() {
  (cd "$work/cwd" && SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy exec "$game" --window) \
    >"$work/game.log" 2>&1 &
  game_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^Woofingtale \+$' | head -1)
  [ -n "$window" ] || fail "no window"
  sleep 0.5
}
# Ends the run as the desktop does at log-out; the settings are kept then too.
stop() {
  kill -TERM "$game_pid"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}
geometry() {  # "W H X Y" of the window
  xdotool getwindowgeometry --shell "$window" | awk -F= '
    /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print w, h, x, y}'
}
wait_geometry() {  # EXPECTED
  for _ in $(seq 50); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
  fail "the window is at \"$(geometry)\", not \"$1\""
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
stop
expect_settings "640 480" "50 60" no
[ "$(stat -c %a "$XDG_CONFIG_HOME/woofingtale")" = 700 ] || fail "the settings folder is open to others"

# --- It comes back there; Alt+Enter's full screen survives the next start
# (the second Alt+Enter leaves it), and the size out of full screen is kept.
# What full screen looks like without a window manager is the window test's.
start
wait_geometry "640 480 50 60"
xdotool key --window "$window" alt+Return
sleep 0.5
stop
expect_settings "640 480" "50 60" yes
start
xdotool key --window "$window" alt+Return
sleep 0.5
stop
expect_settings "640 480" "50 60" no
start
wait_geometry "640 480 50 60"
stop

# --- A place that is on no display any more: the middle again. A size
# larger than the display: the display's.
sed -i 's/^position .*/position 5000 -3000/' "$settings"
start
wait_geometry "640 480 320 272"
stop
sed -i 's/^size .*/size 5000 4000/' "$settings"
start
wait_geometry "1280 1024 0 0"
stop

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
  stop
  cmp -s "$settings" "$work/before" || fail "the settings \"$text\" were overwritten"
done
grep -qF "a newer version of the game wrote it" <(printf 'woofingtale-window 2\n' >"$settings"; start; stop; cat "$work/game.log") ||
  fail "no word of a newer version"
echo "PASS"
