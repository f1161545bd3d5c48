#!/usr/bin/env bash
# The window under a window manager (openbox) keeps its place and size
# exactly from one start to the next, over several starts, with the frame
# the manager puts round it; a window that was maximised comes back at the
# size and place it had before, and one that was full screen full screen
# again, on the screen.
# Usage: window_manager_test.sh GAME
set -uo pipefail
game=$(realpath "$1")
source "$(dirname "$0")/x_display.sh"
need_tools Xvfb xdotool xwininfo xprop openbox wmctrl
make_work
settings="$work/config/woofingtale/window"
wm_pid=""
on_cleanup() { [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null; }
on_fail() { [ -f "$settings" ] && sed "s/^/settings: /" "$settings"; [ -s "$work/wm.log" ] && sed "s/^/openbox: /" "$work/wm.log"; }
start_x
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
# The manager is there once it names itself on the root window.
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"

start() {
  start_window --window
  # Framed and placed by the manager.
  for _ in $(seq 600); do xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q = && break; sleep 0.1; done
}
geometry() {  # "W H X Y" of the window's inside
  xdotool getwindowgeometry --shell "$window" | awk -F= '
    /^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print w, h, x, y}'
}
wait_geometry() {  # EXPECTED
  for _ in $(seq 600); do [ "$(geometry)" = "$1" ] && return 0; sleep 0.1; done
  fail "the window is at \"$(geometry)\", not \"$1\""
}

# --- Moved and resized once, then started four times: the same place and
# size every time, and the same settings.
start
read -r _ _ x0 y0 <<<"$(geometry)"
xdotool windowsize "$window" 640 480
xdotool windowmove "$window" 200 150
# Where the manager put it: the new size, moved.
for _ in $(seq 600); do
  read -r w h x y <<<"$(geometry)"
  [ "$w $h" = "640 480" ] && [ "$x $y" != "$x0 $y0" ] && break
  sleep 0.1
done
placed=$(geometry)
[ "$w $h" = "640 480" ] && [ "$x $y" != "$x0 $y0" ] || fail "the manager did not move and resize the window: $placed"
stop_game
cp "$settings" "$work/first"
for run in 1 2 3 4; do
  start
  wait_geometry "$placed"
  stop_game
  cmp -s "$settings" "$work/first" || fail "start $run remembered $(grep position "$settings"), not $(grep position "$work/first")"
done

# --- Maximised when the game ends: the next start has the size and place
# from before, not the maximised ones.
start
wait_geometry "$placed"
wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
for _ in $(seq 600); do [ "$(geometry)" != "$placed" ] && break; sleep 0.1; done
[ "$(geometry)" != "$placed" ] || fail "the window was not maximised"
stop_game
start
wait_geometry "$placed"
stop_game

# --- Full screen when the game ends: the next start covers the display
# again, and leaving full screen brings back the framed window where it was.
start
wait_geometry "$placed"
xdotool key --window "$window" alt+Return
wait_geometry "1280 1024 0 0"
stop_game
grep -qx "fullscreen yes" "$settings" || fail "full screen not remembered"
start
wait_geometry "1280 1024 0 0"
xdotool key --window "$window" alt+Return
wait_geometry "$placed"
stop_game
grep -qx "fullscreen no" "$settings" || fail "leaving full screen not remembered"

# --- A place partly off the screen (a smaller display since): the whole
# window comes back on it.
sed -i 's/^position .*/position 1100 900/' "$settings"
start
# Until the whole frame is on the screen (or the wait gives up: the check
# below says where it is).
on_screen() {
  x=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {print $NF}')
  y=$(xwininfo -id "$window" | awk '/Absolute upper-left Y/ {print $NF}')
  read -r w h _ _ <<<"$(geometry)"
  IFS=', ' read -r left right top bottom <<<"$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //')"
  [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] && [ $((x + w + right)) -le 1280 ] && [ $((y + h + bottom)) -le 1024 ]
}
for _ in $(seq 600); do on_screen && break; sleep 0.1; done
# The frame on the screen: the inside where the server has it, and the
# frame's extents round it (left, right, top, bottom).
on_screen ||
  fail "the window is at ${w}x$h+$x+$y framed by $left $right $top $bottom, partly off the 1280x1024 screen"
stop_game
echo "PASS"
