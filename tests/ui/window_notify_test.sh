#!/usr/bin/env bash
# The window's notices, on a private session bus whose notification service
# records every Notify call, under a window manager: a dog left with its
# window unfocused gets one notice per warning kind per day, in its name,
# and the window its urgency hint; clicking one brings the window to the
# front, which ends the hint; none come while it is focused, and none from
# a window started with --no-notify.
# Usage: window_notify_test.sh GAME
set -uo pipefail
if [ -z "${WOOF_OWN_BUS:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is missing (package dbus-daemon)"; exit 77; }
  WOOF_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/x_display.sh"
need_tools Xvfb xdotool xwd openbox wmctrl xprop
# The system's Python, which has its D-Bus and GLib bindings.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" -c 'import dbus, gi' 2>/dev/null || { echo "SKIP: python3-dbus or python3-gi is missing"; exit 77; }
make_work
rec_pid="" wm_pid="" quiet_pid=""
on_cleanup() { for p in $quiet_pid $rec_pid $wm_pid; do kill "$p" 2>/dev/null; done; }
on_fail() { [ -s "$work/notices" ] && sed "s/^/notice: /" "$work/notices"; [ -s "$work/quiet.log" ] && sed "s/^/quiet game: /" "$work/quiet.log"; }

# Two dogs a day from warning of everything: one day old, saved each day.
# The next day tick makes bladder 70, hunger 74, health 30: one beep each.
make_dog() {  # FOLDER NAME
  mkdir -p "$1"
  "$game" --headless --keys "n252$2{enter}MY{enter}Y{wait 21}" --dogs "$1" >/dev/null 2>&1
  "$py" - "$1/${2^^}" <<'EOF' || fail "no dog file for $2"
import struct, sys
path = sys.argv[1]
record = bytearray(open(path, "rb").read())
for offset, value in ((4, 69), (14, 31), (18, 68)):  # hunger, health, bladder
    record[offset:offset + 2] = struct.pack("<h", value)
open(path, "wb").write(record)
EOF
}
age() { "$py" -c 'import struct, sys; print(struct.unpack_from("<h", open(sys.argv[1], "rb").read(), 32)[0])' "$1"; }
make_dog "$work/dogs" Rex
make_dog "$work/quiet" Max
[ "$(age "$work/dogs/REX")" = 1 ] || fail "Rex is $(age "$work/dogs/REX") days old, not 1"

"$py" "$here/notice_recorder.py" "$work/notices" "$work/recorder-ready" 2>"$work/recorder.log" &
rec_pid=$!
for _ in $(seq 100); do [ -e "$work/recorder-ready" ] && break; sleep 0.1; done
[ -e "$work/recorder-ready" ] || fail "the recorder did not start: $(cat "$work/recorder.log")"
touch "$work/notices"

start_x
openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -m >/dev/null 2>&1 || fail "openbox did not start"

load() {  # WINDOW NAME
  xdotool type --window "$1" "l$2"
  xdotool key --window "$1" Return
}
start_window --window --dogs "$work/dogs"
rex=$window
# The window asks for attention (the taskbar's flash) with the urgency hint.
urgent() { xprop -id "$rex" WM_HINTS 2>/dev/null | grep -q 'urgency hint bit is set'; }
urgent && fail "the window asks for attention before the dog warns"
load "$rex" Rex
(cd "$work/cwd" && SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy exec "$game" --window --no-notify \
   --dogs "$work/quiet") >"$work/quiet.log" 2>&1 &
quiet_pid=$!
quiet=""
for _ in $(seq 200); do
  quiet=$(xdotool search --name '^Woofingtale \+$' 2>/dev/null | grep -vx "$rex" | head -1)
  [ -n "$quiet" ] && break
  sleep 0.1
done
[ -n "$quiet" ] || fail "no second window"
load "$quiet" Max
xdotool windowactivate --sync "$quiet"

notices() { wc -l <"$work/notices"; }
wait_notices() {  # COUNT
  for _ in $(seq 600); do [ "$(notices)" -ge "$1" ] && return 0; sleep 0.1; done
  fail "$(notices) notices, not $1"
}
expect_day() {  # FIRST_LINE BLADDER HUNGER HEALTH
  local got want
  got=$(sed -n "$1,$(($1 + 2))p" "$work/notices" | cut -f2-4)
  want=$(printf 'Rex needs the toilet\tBladder: %s%%\tdefault,Show the game\nRex is hungry\tHunger: %s%%\tdefault,Show the game\nRex is unwell\tHealth: %s%%\tdefault,Show the game' "$2" "$3" "$4")
  [ "$got" = "$want" ] || fail "notices $1 to $(($1 + 2)): \"$got\", expected \"$want\""
}

# Day 2, Rex's window behind the other: its three warnings.
wait_notices 3
expect_day 1 70 74 30
for _ in $(seq 100); do urgent && break; sleep 0.1; done
urgent || fail "the warnings did not set the window's urgency hint"
# A click on the last one brings it to the front.
kill -USR1 "$rec_pid"
for _ in $(seq 100); do [ "$(xdotool getactivewindow)" = "$rex" ] && break; sleep 0.1; done
[ "$(xdotool getactivewindow)" = "$rex" ] || fail "the click did not bring the window to the front"
for _ in $(seq 100); do urgent || break; sleep 0.1; done
urgent && fail "the window in front still has its urgency hint"

# Day 3 while it is looked at: none. It is over once the status screen of
# the day is drawn (after the day's save): then look away again.
xwd -silent -id "$rex" >"$work/before.xwd"
for _ in $(seq 300); do [ "$(age "$work/dogs/REX")" = 3 ] && break; sleep 0.1; done
[ "$(age "$work/dogs/REX")" = 3 ] || fail "day 3 never came"
for _ in $(seq 100); do
  xwd -silent -id "$rex" >"$work/now.xwd"
  cmp -s "$work/before.xwd" "$work/now.xwd" || break
  sleep 0.1
done
urgent && fail "the window asked for attention while it was looked at"
xdotool windowactivate --sync "$quiet"
# Day 4: three more, of that day; two beeps of hunger are one notice.
wait_notices 6
expect_day 4 74 84 28
[ "$(notices)" -eq 6 ] || fail "$(notices) notices, not 6"
# The --no-notify window's dog warned on each of those days too.
! grep -q Max "$work/notices" || fail "the --no-notify window raised a notice"
grep -q "shows no notices" "$work/game.log" && fail "$(cat "$work/game.log")"
echo "PASS"
