#!/usr/bin/env bash
# Alt+Enter under a virtual X server without a window manager: full screen
# covers the display with the whole picture at 4:3 (black bars above and
# below on a 5:4 display), and the second Alt+Enter brings back the window
# as it was with the whole picture in it. Each picture is checked against
# the headless picture of the same screen.
# Usage: fullscreen_test.sh GAME
set -uo pipefail
game=$(realpath "$1")
source "$(dirname "$0")/x_display.sh"
need_tools Xvfb xdotool xwininfo xwd import compare convert
make_work

# The headless picture of the main menu, where the window will stand.
(cd "$work" && "$game" --headless --keys '{snap menu}' --out "$work/headless" >/dev/null 2>&1)
[ -s "$work/headless/menu.png" ] || fail "no headless picture"
size=$(identify -format '%wx%h' "$work/headless/menu.png")

# How far a picture of the screen (scaled back to the console's size) is
# from the headless one: 0 the same, 1 nothing alike.
distance() {  # PICTURE
  convert "$1" -filter box -resize "$size!" "$work/scaled.png"
  compare -metric RMSE "$work/scaled.png" "$work/headless/menu.png" null: 2>&1 |
    sed -n 's/.*(\(.*\)).*/\1/p'
}
expect_whole() {  # PICTURE WHAT
  local d
  d=$(distance "$1")
  [ -n "$d" ] || fail "$2: no comparison"
  awk -v d="$d" 'BEGIN { exit !(d < 0.05) }' || fail "$2: not the whole picture (distance $d)"
}
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
  /Width/ { w = $2 } /Height/ { h = $2 } END { print w "x" h "+" x "+" y }'; }

start_x
start_window --window
# The title sequence, until the menu waits: the box in red and the menu
# line in white.
for _ in $(seq 120); do
  shot "$work/title.png"
  [ "$(count "$work/title.png" '#AA0000')" -gt 2000 ] && [ "$(count "$work/title.png" '#FFFFFF')" -gt 2000 ] && break
  sleep 0.5
done
before=$(geometry)

# Each picture is looked at once the game has drawn it at the new size.
picture_of_screen() { import -window root "$work/full.png"; convert "$work/full.png" -crop 1280x960+0+32 +repage "$work/picture.png"; }
xdotool key --window "$window" alt+Return
for _ in $(seq 600); do [ "$(geometry)" = "1280x1024+0+0" ] && break; sleep 0.1; done
[ "$(geometry)" = "1280x1024+0+0" ] || fail "full screen is $(geometry), not the display"
for _ in $(seq 60); do
  picture_of_screen
  d=$(distance "$work/picture.png")
  [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.05) }' && break
  sleep 0.5
done
# The 4:3 picture is 1280x960 in the middle; the bars are black.
expect_whole "$work/picture.png" "full screen"
for bar in 1280x32+0+0 1280x32+0+992; do
  mean=$(convert "$work/full.png" -crop "$bar" +repage -format '%[fx:mean]' info:)
  awk -v m="$mean" 'BEGIN { exit !(m == 0) }' || fail "the bar $bar is not black ($mean)"
done

xdotool key --window "$window" alt+Return
for _ in $(seq 600); do [ "$(geometry)" = "$before" ] && break; sleep 0.1; done
[ "$(geometry)" = "$before" ] || fail "out of full screen the window is $(geometry), not $before"
for _ in $(seq 60); do
  import -window "$window" "$work/window.png"
  d=$(distance "$work/window.png")
  [ -n "$d" ] && awk -v d="$d" 'BEGIN { exit !(d < 0.05) }' && break
  sleep 0.5
done
expect_whole "$work/window.png" "back in the window"

stop_game
echo "PASS"
