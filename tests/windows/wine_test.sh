#!/usr/bin/env bash
# The Windows build, unpacked from its zip, under Debian's wine (64-bit), in
# a wine prefix of its own whose Z: drive is gone: the program reaches
# nothing of this machine's files but what the zip and the test put on C:.
# Usage: wine_test.sh CASE ZIP PREFIX [LINUX_GAME [RELAY]]
#   prepare      a new prefix in PREFIX with the zip unpacked in C:\game
#   version      --version and --help print to the console; the program is
#                a windowed one that needs no DLL beside it
#   headless     key scripts played by the Windows and the Linux build give
#                the same screens, state, sounds, pictures and save files
#   saved_games  with no option the dogs live in Saved Games\Woofingtale
#   device_names a dog named CON, NUL, COM1... gets the bad file name error
#   window       the window shows the title under Xvfb, goes full screen and
#                back on Alt+Enter, takes a screenshot into Pictures, keeps
#                its settings in %APPDATA%, and quits
#   window_place started seven times (without and with a window manager),
#                the window stays where it was, and comes back on the
#                display from a place off it
#   seam         the Windows file system seam's promises (its own program)
#   notice       a dog left to warn with the window behind another raises a
#                notice from the notification area (wine shows its icons in
#                a window of its own) and flashes the window in the taskbar,
#                behind another and minimised, until it is in front again
set -uo pipefail
case_name="$1" zip="$2" prefix="$3" linux_game="${4:-}" relay="${5:-}"
here="$(cd "$(dirname "$0")" && pwd)"

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*"; [ -s "${log:-/nonexistent}" ] && sed 's/^/game: /' "$log"; exit 1; }
command -v wine >/dev/null || skip "wine is missing (scripts/deps.sh installs wine and wine64)"
[ -x /usr/lib/wine/wine64 ] || skip "wine64 is missing (scripts/deps.sh installs it)"

# No Mono or Gecko installer; no sound drivers (the tests hear nothing,
# and the game must play on without a device).
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winealsa.drv,winepulse.drv="
# Wine links the prefix's Pictures, Documents... to the home folder's when
# they are there; an empty home of its own keeps them in the prefix.
export HOME="$prefix.home"
unset DISPLAY WAYLAND_DISPLAY XDG_CONFIG_HOME XDG_DATA_HOME
c="$prefix/drive_c"
game='C:\game\woofingtale.exe'

run() {  # ARG...: the Windows game; its output with Windows' line ends
  wine "$game" "$@"
}
unix() { tr -d '\r'; }

if [ "$case_name" = prepare ]; then
  [ -f "$zip" ] || fail "no zip at $zip (scripts/windows.sh makes it)"
  rm -rf "$prefix" "$HOME"
  mkdir -p "$HOME"
  # No display: wine would otherwise offer to install Mono and Gecko.
  wineboot -i >"$prefix.boot.log" 2>&1 || { cat "$prefix.boot.log"; fail "wineboot failed"; }
  wineserver -w
  # Every drive but C: goes (Z: is the whole Linux file system).
  for d in "$prefix"/dosdevices/*; do
    [ "$(basename "$d")" = c: ] || rm -f "$d"
  done
  [ ! -e "$prefix/dosdevices/z:" ] || fail "the Z: drive is still there"
  tmp="$(mktemp -d)"
  unzip -q "$zip" -d "$tmp" || fail "the zip does not unpack"
  [ "$(ls "$tmp" | wc -l)" = 1 ] || fail "the zip holds more than one folder: $(ls "$tmp")"
  mv "$tmp"/* "$c/game"
  rmdir "$tmp"
  echo "PASS: prefix in $prefix, the game in C:\\game ($(ls "$c/game" | tr '\n' ' '))"
  exit 0
fi
[ -f "$c/game/woofingtale.exe" ] || fail "no prepared prefix in $prefix (the prepare case makes it)"
work="$(mktemp -d "$c/work-$case_name-XXXX")"
wwork="C:\\$(basename "$work")"
log="$work/game.log"
trap 'rm -rf "$work"' EXIT
# The user's own folder (wine names it after the Linux user).
user_dir="$(find "$c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -1)"

# The window's settings file, as the Windows build keeps it.
appdata="$user_dir/AppData/Roaming/woofingtale"
# A virtual display of its own for the window cases, once every TOOL is
# there; the game ($gpid), the server and what the case starts in $also
# are stopped however the case ends.
start_display() {  # TOOL...
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || skip "$tool is missing (scripts/deps.sh installs it)"; done
  # A wine server started without a display (by another case) gives no
  # window: wait for it to end, so that the game starts one with this one.
  timeout 60 wineserver -w || fail "the wine server of an earlier case has not ended after a minute"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  also=""
  trap 'kill $xvfb ${also:-} 2>/dev/null; [ -n "${gpid:-}" ] && kill $gpid 2>/dev/null; rm -rf "$work"' EXIT
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -1 "$work/display")"
}
# The game with its window, in the background ($gpid). The wine server
# kills a process whose Unix side has not gone half a second after its end,
# as on a loaded machine, so that process's status may be 137 where the
# game ended with 0: cmd writes the status Windows gave into $work/status.
start_game() {  # ARG...
  rm -f "$work/status"
  wine cmd /v:on /c "start /wait /b $game $* & echo !errorlevel!>$wwork\\status" >"$log" 2>&1 &
  gpid=$!
}
# Waits a minute at most for the game to end, by what WHY names, and puts
# the status it ended with in $status.
game_ended() {  # WHY
  for _ in $(seq 600); do kill -0 $gpid 2>/dev/null || break; sleep 0.1; done
  kill -0 $gpid 2>/dev/null && fail "$1 did not close the game"
  wait $gpid
  gpid=""
  status="$(tr -d '\r\n ' <"$work/status" 2>/dev/null)"
  [ -n "$status" ] || fail "the game ended with no status"
}

# Waits for the game's window and its first picture (the title): the
# window is up, drawn and takes keys. Sets $window.
game_window() {
  local lit=0
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Woofingtale \+$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled \"Woofingtale +\""
  for _ in $(seq 300); do
    lit=$(xwd -silent -id "$window" 2>/dev/null | convert xwd:- -fill white +opaque black \
            -format '%[fx:int(mean*w*h+0.5)]' info: 2>/dev/null || echo 0)
    [ "$lit" -gt 1000 ] && break
    sleep 0.1
  done
  [ "$lit" -gt 1000 ] || fail "the window shows no picture"
}

case "$case_name" in
version)
  out="$(run --version 2>"$log" | unix)" || fail "--version failed"
  version="$(basename "$(readlink -f "$zip")" | sed -n 's/^woofingtale-\(.*\)-windows-x64\.zip$/\1/p')"
  [ "$out" = "Woofingtale + $version" ] || fail "--version printed \"$out\", not \"Woofingtale + $version\""
  # This build's own help: its window, its folders, none of Linux's modes.
  help="$(run --help 2>>"$log" | unix)"
  grep -q '^usage: woofingtale' <<<"$help" || fail "--help printed no usage"
  for word in --terminal --plain --dogs-xdg XDG_; do
    grep -qF -- "$word" <<<"$help" && fail "--help offers $word: $help"
  done
  for word in 'Saved Games\Woofingtale' Ctrl+F11 Ctrl+F12 --window --dogs --headless; do
    grep -qF -- "$word" <<<"$help" || fail "--help does not name $word: $help"
  done
  # The players' README names the keys the window takes beside the game's,
  # and the question closing the window asks while the dog is not saved.
  for word in Alt+Enter Ctrl+F11 Ctrl+F12 "Save and quit"; do
    grep -qF "$word" "$c/game/README.txt" || fail "README.txt does not name $word"
  done
  run --bogus >/dev/null 2>"$work/err"
  [ $? = 2 ] || fail "a bad option does not end with status 2"
  grep -q 'unknown option "--bogus"' "$work/err" || fail "a bad option is not named: $(cat "$work/err")"
  run --terminal >/dev/null 2>"$work/err"
  [ $? = 2 ] || fail "--terminal does not end with status 2"
  grep -q 'the window is the way to play' "$work/err" || fail "--terminal says: $(cat "$work/err")"
  # A windowed program (no console flashes up from Explorer) that needs no
  # DLL but Windows' own.
  pe="$(x86_64-w64-mingw32-objdump -p "$c/game/woofingtale.exe")"
  grep -q 'Subsystem.*(Windows GUI)' <<<"$pe" || fail "not a windowed program: $(grep Subsystem <<<"$pe")"
  dlls="$(sed -n 's/^\s*DLL Name: //p' <<<"$pe" | tr 'A-Z' 'a-z' | sort -u)"
  for dll in $dlls; do
    [ -f "$c/windows/system32/$dll" ] || fail "the program needs $dll, which is not Windows' own"
  done
  echo "PASS: $out; needs only $(echo $dlls)"
  ;;

headless)
  [ -x "$linux_game" ] || fail "no Linux game at $linux_game"
  # Each script from a fresh dogs' folder, or from the one an earlier
  # script left (NAME|KEYS|EARLIER).
  new_dog='{wait 3}n252Rex{enter}MN{enter}Y{wait 1}'
  scripts=(
    "title|{wait 3}{snap title}{wait 6}{snap box}"
    "credits|{wait 3}c{wait 2}{snap credits}{esc}{wait 1}{snap back}"
    "new_dog|${new_dog}{snap status}"
    "feeding|${new_dog}4{wait 1}1{wait 1}8{wait 1}1{wait 1}{snap cupboard}1{wait 3}{snap fed}"
    "save|${new_dog}8{wait 2}{snap saved}72y"
    "load|{wait 3}lRex{enter}{wait 2}{snap loaded}|save"
    "idle_days|${new_dog}{snap day0}{wait 60}{snap three_days}8{wait 2}{snap saved}"
  )
  lin="$(mktemp -d)"
  trap 'rm -rf "$work" "$lin"' EXIT
  for entry in "${scripts[@]}"; do
    IFS='|' read -r name keys from <<<"$entry"
    mkdir -p "$lin/$name" "$work/$name"
    if [ -n "$from" ]; then
      cp -a "$lin/$from/dogs" "$lin/$name/"
      cp -a "$work/$from/dogs" "$work/$name/"
    else
      mkdir -p "$lin/$name/dogs" "$work/$name/dogs"
    fi
    (cd "$lin/$name" && "$linux_game" --headless --keys "$keys" --dogs dogs --out out >/dev/null 2>&1)
    lstatus=$?
    run --headless --keys "$keys" --dogs "$wwork\\$name\\dogs" --out "$wwork\\$name\\out" >/dev/null 2>>"$log"
    wstatus=$?
    [ "$wstatus" = "$lstatus" ] || fail "$name: exit status $wstatus on Windows, $lstatus on Linux"
    files="$(cd "$lin/$name" && find out dogs -type f | LC_ALL=C sort)"
    wfiles="$(cd "$work/$name" && find out dogs -type f | LC_ALL=C sort)"
    [ "$files" = "$wfiles" ] || fail "$name: Linux wrote $(echo $files), Windows $(echo $wfiles)"
    for f in $files; do
      case "$f" in
        *.png | dogs/*) cmp -s "$lin/$name/$f" "$work/$name/$f" ;;
        *) cmp -s <(unix <"$lin/$name/$f") <(unix <"$work/$name/$f") ;;
      esac || fail "$name: $f differs between Linux and Windows"
    done
    echo "same: $name ($(echo "$files" | wc -l) files)"
  done
  # A script from a file, and a recording of it replayed, give the same.
  printf '%s\r\n' "${new_dog}" '{snap status}' >"$work/keys.txt"
  run --headless --keys-file "$wwork\\keys.txt" --dogs "$wwork\\file\\dogs" --out "$wwork\\file\\out" \
    --record "$wwork\\rec.keys" >/dev/null 2>>"$log"
  cmp -s "$lin/new_dog/out/status.png" "$work/file/out/status.png" || fail "--keys-file played another game"
  run --headless --keys-file "$wwork\\rec.keys" --dogs "$wwork\\replay\\dogs" --out "$wwork\\replay\\out" \
    >/dev/null 2>>"$log"
  cmp -s "$lin/new_dog/out/screen.png" "$work/replay/out/screen.png" || fail "the recording replays another game"
  echo "same: --keys-file and its --record replayed"
  [ -s "$lin/save/dogs/REX" ] || fail "the save script saved no dog"
  grep -q 'Age(in days):   3' "$lin/idle_days/out/three_days.txt" || fail "three idle days did not pass"
  echo "PASS"
  ;;

saved_games)
  saved="$user_dir/Saved Games/Woofingtale"
  rm -rf "$saved"
  run --headless --keys '{wait 3}n252Rex{enter}MN{enter}Y{wait 1}8{wait 2}72y' \
    >/dev/null 2>>"$log" || fail "the game ended with status $?"
  [ -f "$saved/REX" ] || fail "no REX in $saved: $(ls -la "$user_dir/Saved Games" 2>&1)"
  [ "$(stat -c %s "$saved/REX")" = 50 ] || fail "REX is $(stat -c %s "$saved/REX") bytes, not 50"
  # And loaded from there by a later run with no option.
  run --headless --keys '{wait 3}lRex{enter}{wait 2}{snap loaded}' --out "$wwork\\out" >/dev/null 2>>"$log"
  grep -q "\"name\": \"Rex " "$work/out/loaded.json" || fail "Rex was not loaded from Saved Games"
  echo "PASS: the dog is in ${saved#$c/}"
  ;;

device_names)
  # A dog named as a device is refused with the game's bad file name error
  # (64), and nothing is made (on Linux these are names like any other).
  for name in Con Nul Com1 Lpt9 Aux; do
    run --headless --keys "{wait 3}n252$name{enter}MN{enter}Y{wait 1}81{wait 1}" --dogs "$wwork\\dogs-$name" \
      --out "$wwork\\out-$name" >/dev/null 2>>"$log"
    grep -q 'Error Number: 64' "$work/out-$name/screen.txt" ||
      fail "saving a dog named $name: $(grep -v '^ *$' "$work/out-$name/screen.txt" | tail -3)"
    [ -z "$(ls -A "$work/dogs-$name")" ] || fail "saving a dog named $name left $(ls -A "$work/dogs-$name")"
  done
  echo "PASS: Con, Nul, Com1, Lpt9 and Aux give error 64 and make nothing"
  ;;

window)
  start_display Xvfb xdotool xwd convert compare identify xprop
  pictures="$user_dir/Pictures"
  rm -rf "$appdata"
  mkdir -p "$pictures"
  rm -f "$pictures"/woofingtale-*.png
  start_game --window --dogs "$wwork\\dogs"
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --name '^Woofingtale \+$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled \"Woofingtale +\""
  # The title's box turns red (colour 4, RGB 170,0,0) on its fourth pass,
  # about 6.5 s in, and the menu line follows in white (as on Linux); from
  # then on the title stays as it is.
  count() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:; }
  red=0 white=0
  for _ in $(seq 60); do
    xwd -silent -id "$window" | convert xwd:- "$work/window.png" 2>/dev/null
    red=$(count "$work/window.png" '#AA0000' 2>/dev/null || echo 0)
    white=$(count "$work/window.png" '#FFFFFF' 2>/dev/null || echo 0)
    [ "$red" -gt 2000 ] && [ "$white" -gt 2000 ] && break
    sleep 0.5
  done
  [ "$red" -gt 2000 ] || fail "the window does not show the title's red box ($red red pixels)"
  [ "$white" -gt 2000 ] || fail "the window does not show the title's menu line ($white white pixels)"
  [ -n "${KEEP_SHOT:-}" ] && cp "$work/window.png" "$KEEP_SHOT"
  # The window's icon is the program's: the dog's head, each size with its
  # coat (brown, AA5500, opaque) where the icon's middle is.
  read -r -a icon <<<"$(xprop -notype -id "$window" 32c _NET_WM_ICON 2>/dev/null | sed 's/^[^=]*= //; s/,//g')"
  sizes="" i=0
  while [ $((i + 1)) -lt ${#icon[@]} ]; do
    w=${icon[i]} h=${icon[i + 1]}
    [ "${icon[i + 2 + h * 2 / 5 * w + w / 2]:-}" = $((0xFFAA5500)) ] || fail "the window's ${w}x$h icon is not the dog's head"
    sizes+=" ${w}x$h"
    i=$((i + 2 + w * h))
  done
  [ -n "$sizes" ] || fail "the window has no icon"
  sleep 1
  # Alt+Enter: the whole screen, and back to the window as it was.
  size() { xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/^ *Geometry: //p'; }
  before="$(size)"
  xdotool key --window "$window" alt+Return 2>/dev/null
  for _ in $(seq 50); do [ "$(size)" = 1280x1024 ] && break; sleep 0.1; done
  [ "$(size)" = 1280x1024 ] || fail "Alt+Enter made the window $(size), not the screen's 1280x1024"
  xdotool key --window "$window" alt+Return 2>/dev/null
  for _ in $(seq 50); do [ "$(size)" = "$before" ] && break; sleep 0.1; done
  [ "$(size)" = "$before" ] || fail "Alt+Enter again made the window $(size), not $before as it was"
  xdotool key --window "$window" ctrl+F12 2>/dev/null
  shot=""
  for _ in $(seq 50); do
    shot="$(ls "$pictures"/woofingtale-*.png 2>/dev/null | head -1)"
    [ -n "$shot" ] && break
    sleep 0.1
  done
  [ -n "$shot" ] || fail "no screenshot in Pictures: $(ls -A "$pictures")"
  [ -x "$linux_game" ] || fail "no Linux game at $linux_game"
  lin="$(mktemp -d)"
  (cd "$lin" && "$linux_game" --headless --keys '{wait 12}{snap title}' --out out >/dev/null 2>&1)
  # The headless picture as a 4:3 monitor shows it (as on Linux): each line
  # repeated, the height averaged down to three quarters of the width;
  # averages may round the other way by one.
  w=$(identify -format '%w' "$lin/out/title.png")
  expect="${w}x$((w * 3 / 4))"
  convert "$lin/out/title.png" -filter point -resize 100%x200% -scale "$expect"\! "$lin/monitor.png"
  same=0
  [ "$(identify -format '%wx%h' "$shot")" = "$expect" ] &&
    [ "$(compare -metric AE -fuzz 1% "$shot" "$lin/monitor.png" null: 2>&1)" = 0 ] && same=1
  rm -rf "$lin"
  [ $same = 1 ] || fail "the screenshot is not the title's picture at 4:3"
  # Q ends the game; the window keeps its last picture until a key.
  xdotool type --window "$window" q 2>/dev/null
  timeout 20 xdotool search --sync --name 'the game has ended' >/dev/null 2>&1 ||
    fail "Q at the title did not end the game"
  xdotool key --window "$window" space 2>/dev/null
  game_ended "a key after the game's end"
  [ "$status" = 0 ] || fail "exit status $status"
  [ -f "$appdata/window" ] || fail "no window settings in AppData\\Roaming\\woofingtale"
  grep -q '^woofingtale-window 1' "$appdata/window" || fail "the settings file is not one: $(cat "$appdata/window")"
  n="$(grep -c 'no sound device' "$log")"
  [ "$n" -le 1 ] || fail "the missing sound device was told $n times"
  echo "PASS: title shown, the dog's head as its icon ($sizes ), full screen and back, screenshot $(basename "$shot"), settings kept; sound: $([ "$n" = 1 ] && echo none, said once || echo played)"
  ;;

window_place)
  # Started seven times, without and with a window manager, the window
  # comes back where it was: the frame's place is kept, not the inside's.
  # A place partly off the display comes back with the whole frame on it.
  start_display Xvfb xdotool xwd convert openbox
  rm -rf "$appdata"
  # One run: the game started and its title drawn, where its window is
  # (X's "X Y" of its inside), closed with Alt+F4, and the place it kept.
  once() {
    start_game --window --dogs "$wwork\\dogs"
    local window=""
    game_window
    seen="$(xdotool getwindowgeometry --shell "$window" | awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} END {print x, y}')"
    # Typed to the focused window, not sent to it (--window): wine lost a
    # sent Alt+F4 in 2 of 12 starts, and none typed in 18.
    timeout 20 xdotool windowfocus --sync "$window" 2>/dev/null || fail "the window never took the focus"
    xdotool key alt+F4 2>/dev/null
    game_ended Alt+F4
    [ "$status" = 0 ] || fail "exit status $status"
    kept="$(sed -n 's/^position //p' "$appdata/window" | tr -d '\r')"
    [ -n "$kept" ] || fail "no place kept: $(cat "$appdata/window" 2>/dev/null)"
  }
  seven() {  # WHERE: the window stays where its first start put it
    local first="" first_kept="" i
    for i in 1 2 3 4 5 6 7; do
      once
      [ -n "$first" ] || { first="$seen" first_kept="$kept"; }
      [ "$seen" = "$first" ] && [ "$kept" = "$first_kept" ] ||
        fail "$1, start $i put the window at $seen (kept: $kept), the first at $first (kept: $first_kept)"
    done
  }
  seven "without a window manager"
  # The frame's top left corner above and left of the display: it comes
  # back at the display's corner, its title bar on the screen.
  sed -i 's/^position .*/position -300 -200\r/' "$appdata/window"
  once
  [ "$kept" = "0 0" ] || fail "a frame at -300 -200 came back at $kept, not at 0 0"
  read -r x y <<<"$seen"
  [ "$x" -gt 0 ] && [ "$y" -gt 0 ] || fail "the window's inside is at $seen: its frame is off the display"
  rm -rf "$appdata"
  openbox >"$work/openbox.log" 2>&1 &
  also=$!
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
  wmctrl -m >/dev/null 2>&1 || fail "openbox did not start: $(cat "$work/openbox.log")"
  seven "with a window manager"
  echo "PASS: started seven times without and seven with a window manager, the window kept its place; a frame off the display came back on it"
  ;;

notice)
  start_display Xvfb xdotool xwd convert openbox xlogo xprop
  [ -x "$linux_game" ] || fail "the Linux game is needed to make the dog"
  [ -x "$relay" ] || fail "no attention relay at $relay"
  # Rex, a day from warning of everything: bladder 68, hunger 69, health 31.
  mkdir -p "$work/dogs"
  "$linux_game" --headless --keys "n252Rex{enter}MY{enter}Y{wait 21}" --dogs "$work/dogs" >/dev/null 2>&1
  printf '\x45\x00' | dd of="$work/dogs/REX" bs=1 seek=4 conv=notrunc status=none
  printf '\x1f\x00' | dd of="$work/dogs/REX" bs=1 seek=14 conv=notrunc status=none
  printf '\x44\x00' | dd of="$work/dogs/REX" bs=1 seek=18 conv=notrunc status=none
  openbox >"$work/openbox.log" 2>&1 &
  also=$!
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
  wmctrl -m >/dev/null 2>&1 || fail "openbox did not start: $(cat "$work/openbox.log")"
  # Wine's flash requests reach openbox only through the relay (see
  # attention_relay.cpp).
  "$relay" >"$work/relay.log" 2>&1 &
  also="$also $!"
  for _ in $(seq 100); do grep -q '^ready$' "$work/relay.log" && break; sleep 0.1; done
  grep -q '^ready$' "$work/relay.log" || fail "the attention relay did not start: $(cat "$work/relay.log")"
  # A sound device that plays nothing: the beeps are heard, so the visual
  # bell (which flashes the window too) stays out of it, and a flash seen
  # is the notice's.
  printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
  WINEDLLOVERRIDES="mscoree,mshtml=;winepulse.drv=" wine "$game" --window --dogs "$wwork\\dogs" >"$log" 2>&1 &
  gpid=$!
  game_window
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool type --window "$window" lRex 2>/dev/null
  xdotool key --window "$window" Return 2>/dev/null
  # The window manager's mark of a window asking for attention.
  marked() { xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_DEMANDS_ATTENTION; }
  marked && fail "the window asks for attention before the dog warns"
  # Another window in front, then the day's warnings.
  xlogo >/dev/null 2>&1 &
  also="$also $!"
  logo=""
  for _ in $(seq 100); do logo=$(xdotool search --class xlogo 2>/dev/null | head -1); [ -n "$logo" ] && break; sleep 0.1; done
  [ -n "$logo" ] || fail "no other window"
  xdotool windowactivate --sync "$logo" 2>/dev/null
  tray=""
  for _ in $(seq 600); do
    tray=$(xdotool search --name '^Wine System Tray$' 2>/dev/null | head -1)
    [ -n "$tray" ] && break
    sleep 0.1
  done
  age=$(od -An -tu2 -j32 -N2 "$work/dogs/REX" | tr -d ' ')
  [ -n "$tray" ] || fail "no notice in the notification area (Rex is $age days old)"
  for _ in $(seq 300); do marked && break; sleep 0.1; done
  marked || fail "the window does not ask for attention in the taskbar (asked: $(grep -v '^ready$' "$work/relay.log" | tr '\n' ' '))"
  grep -q "^$(printf '0x%x' "$window") add$" "$work/relay.log" || fail "the flash was asked for another window: $(cat "$work/relay.log")"
  # In front again, the flash is over.
  xdotool windowactivate --sync "$window" 2>/dev/null
  for _ in $(seq 300); do marked || break; sleep 0.1; done
  marked && fail "the window still asks for attention once in front"
  # Minimised, the next day's warnings flash it again, until it is back.
  asked=$(grep -c ' add$' "$work/relay.log")
  xdotool windowminimize --sync "$window" 2>/dev/null
  for _ in $(seq 600); do [ "$(grep -c ' add$' "$work/relay.log")" -gt "$asked" ] && break; sleep 0.1; done
  for _ in $(seq 300); do marked && break; sleep 0.1; done
  marked || fail "the minimised window does not ask for attention (Rex is $(od -An -tu2 -j32 -N2 "$work/dogs/REX" | tr -d ' ') days old)"
  xdotool windowactivate --sync "$window" 2>/dev/null
  for _ in $(seq 300); do marked || break; sleep 0.1; done
  marked && fail "the window still asks for attention once restored"
  echo "PASS: the warning raised a notice from the notification area and flashed the window, behind another and minimised, until it was in front"
  ;;

seam)
  [ -f "$(dirname "$zip")/woof_windows_seam_test.exe" ] || fail "no seam test program beside the zip"
  cp "$(dirname "$zip")/woof_windows_seam_test.exe" "$work/"
  wine "$wwork\\woof_windows_seam_test.exe" "$wwork" 2>&1 | unix
  status=${PIPESTATUS[0]}
  [ "$status" = 0 ] || [ "$status" = 77 ] || fail "the seam's promises are not kept (status $status)"
  exit "$status"
  ;;

*) fail "unknown case $case_name" ;;
esac
