#!/usr/bin/env bash
# The screenshot key: in the window under a virtual X server (Ctrl+F12 and
# Print Screen) and in the terminal in tmux (Ctrl+F12), the picture of the
# moment goes to the desktop's pictures folder, else the dogs' folder, as
# the PNG the headless front end writes of that moment looks on a 4:3
# monitor (720x540 for the menu's 720x400); the title says where for a
# moment; the game never sees the key.
# Usage: screenshot_test.sh GAME
set -uo pipefail
game=$(realpath "$1")
source "$(dirname "$0")/tmux_session.sh"
source "$(dirname "$0")/x_display.sh"
need_tools Xvfb xdotool tmux compare identify xdg-user-dir
make_work
on_cleanup() { tmux_cleanup; }
on_fail() { t capture-pane -p -t game 2>/dev/null | sed 's/^/terminal: /'; }
# The headless picture as a 4:3 monitor shows it: each line repeated, then
# the height averaged down to three quarters of the width. Averages may
# round the other way by one.
same_picture() {  # SCREENSHOT HEADLESS
  [ "$(identify -format '%wx%h' "$1")" = 720x540 ] || return 1
  convert "$2" -filter point -resize 100%x200% -scale 720x540\! "$work/monitor.png"
  [ "$(compare -metric AE -fuzz 1% "$1" "$work/monitor.png" null: 2>&1)" = 0 ]
}
one_file() {  # DIR: the one PNG in it
  local files=("$1"/woofingtale-*.png)
  [ "${#files[@]}" -eq 1 ] && [ -f "${files[0]}" ] || fail "not one picture in $1: $(ls "$1")"
  echo "${files[0]}"
}

# The headless picture of the main menu, where the window and the terminal
# will stand when the key is pressed.
(cd "$work" && "$game" --headless --keys '{snap menu}' --out "$work/headless" >/dev/null 2>&1)
[ -s "$work/headless/menu.png" ] || fail "no headless picture"

# A desktop whose pictures folder is set up, as xdg-user-dirs does.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$work/pictures" "$work/cwd" "$work/dogs"
echo "XDG_PICTURES_DIR=\"$work/pictures\"" >"$XDG_CONFIG_HOME/user-dirs.dirs"
[ "$(xdg-user-dir PICTURES)" = "$work/pictures" ] || fail "xdg-user-dir does not read the fake desktop"

# --- The window.
start_x
start_window --window --record "$work/window.keys"
# The menu comes after the title sequence, about 8 s in: screenshots until
# one shows it. The title names each picture once it is written whole: the
# next key waits for it, so no picture is looked at half written and the
# title names the one looked at. (Those that missed the menu stay, so each
# name is new.)
title() { xdotool getwindowname "$window"; }
saved_as() { title | sed -n 's/^Woofingtale + - screenshot saved as //p'; }
shot="" last=""
for _ in $(seq 100); do
  # A key sent while the window is still being made may go unseen: sent
  # again until a picture is named.
  pressed=$(date +%s%N)
  for _ in $(seq 10); do
    xdotool key --window "$window" ctrl+F12
    for _ in $(seq 30); do
      now=$(saved_as)
      [ -n "$now" ] && [ "$now" != "$last" ] && break 2
      sleep 0.1
    done
  done
  [ -n "$now" ] && [ "$now" != "$last" ] || fail "Ctrl+F12 saved no picture: the title says \"$(title)\""
  last=$now
  if same_picture "$now" "$work/headless/menu.png"; then shot=$now; break; fi
  sleep 0.3
done
[ -n "$shot" ] || fail "no screenshot of the window is the headless picture of the menu"
[ "$(dirname "$shot")" = "$work/pictures" ] || fail "the screenshot went to $shot"
[ "$(stat -c %a "$shot")" = 644 ] || fail "the screenshot's mode is $(stat -c %a "$shot")"
# The note goes after 4 s.
for _ in $(seq 300); do [ "$(title)" = "Woofingtale +" ] && break; sleep 0.1; done
[ "$(title)" = "Woofingtale +" ] || fail "the title still says \"$(title)\""
[ $(( ($(date +%s%N) - pressed) / 1000000 )) -ge 4000 ] || fail "the note went before 4 s"
# Print Screen too; a second picture in the same second never replaces the first.
made=$(ls "$work/pictures" | wc -l)
xdotool key --window "$window" Print
xdotool key --window "$window" Print
for _ in $(seq 300); do [ "$(ls "$work/pictures" | wc -l)" -ge $((made + 2)) ] && break; sleep 0.1; done
[ "$(ls "$work/pictures" | wc -l)" -ge $((made + 2)) ] || fail "Print Screen made no pictures: $(ls "$work/pictures")"
stop_game
# The game took none of those keys (the Ctrl pressed alone is a key for
# pauses, nothing more); the recording's first line is its format's version.
grep -v -x '{wait [0-9.]*}{shift}' "$work/window.keys" | grep -v -x '{recording 1}' | grep -qv -x '{wait [0-9.]*}' &&
  fail "the game took keys: $(cat "$work/window.keys")"

# --- The terminal, a desktop without a pictures folder: the dogs' folder.
rm "$XDG_CONFIG_HOME/user-dirs.dirs"
cat >"$work/run.sh" <<RUN
cd "$work/cwd"
SDL_AUDIODRIVER=dummy "$game" --terminal --dogs "$work/dogs" --record "$work/terminal.keys" 2>"$work/game.log"
echo \$? >"$work/status"
sleep 600
RUN
start_session 80 50 -e LANG=C.UTF-8 -e TERM=tmux-256color -e HOME="$HOME" -e XDG_CONFIG_HOME="$XDG_CONFIG_HOME" \
  "$work/run.sh"
wait_for "(N)ew Game (L)oad Game" 60 || fail "no menu in the terminal"
pane_title() { t display -p -t game '#{pane_title}'; }
t send-keys -t game C-F12
# The title says where once the picture is written whole.
for _ in $(seq 300); do pane_title | grep -q "screenshot saved as" && break; sleep 0.1; done
shot=$(one_file "$work/dogs")
same_picture "$shot" "$work/headless/menu.png" || fail "the terminal's screenshot is not the headless picture"
[ "$(pane_title)" = "Woofingtale + - screenshot saved as $shot" ] || fail "the terminal's title says \"$(pane_title)\""
t send-keys -t game q
wait_file "$work/status" 60
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "the terminal's exit status $(cat "$work/status" 2>/dev/null)"
grep -qxF "woofingtale: screenshot saved as $shot" "$work/game.log" || fail "no note of the screenshot after the end"
# The game took the "q" and nothing else (a last line is the time to the end).
[ "$(grep -v -x '{recording 1}' "$work/terminal.keys" | grep -cv -x '{wait [0-9.]*}')" = 1 ] && grep -qx '{wait [0-9.]*}q' "$work/terminal.keys" ||
  fail "the game took other keys: $(cat "$work/terminal.keys")"
[ -z "$(ls -A "$work/cwd")" ] || fail "files were left in the working directory: $(ls -A "$work/cwd")"
echo "PASS"
