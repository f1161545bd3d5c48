#!/usr/bin/env bash
# What an idle dog costs, against the simplest programs that wait as the
# front ends do (the floor programs: an SDL window waiting in
# SDL_WaitEventTimeout, an ncurses screen waiting in getch), measured in one
# run on this machine, with the ratios:
#   - processor time (all threads) and wake-ups a second at the title, the
#     dog's screen and a menu, in the window (virtual X server) and in the
#     terminal (tmux);
#   - the length of a game day in the window, from the auto-save of each day;
#   - the window's key to changed picture and start to first picture, seen
#     from the X server: bench/x_watch.c sends keys through XTEST and times
#     the first Damage report on the window after each (start: after exec);
#   - the terminal's memory (resident, peak) beside the floor's.
#
#   scripts/measure_idle.sh [SECONDS]   seconds per screen, default 20
#
# The floor programs' sources are taken from WOOF_FLOOR_DIR, else from the
# shared folder beside the checkout.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
secs="${1:-20}"
floor="${WOOF_FLOOR_DIR:-}"
if [ -z "$floor" ]; then
  for d in "$here/../shared/floor" "$here/../../shared/floor" /work/shared/floor; do
    [ -f "$d/min_window.c" ] && floor="$d" && break
  done
fi
[ -f "$floor/min_window.c" ] && [ -f "$floor/min_terminal.c" ] ||
  { echo "measure_idle: no floor programs (set WOOF_FLOOR_DIR)" >&2; exit 2; }

"$here/scripts/deps.sh" play test
build="$here/build/release"
. "$here/scripts/build_tree.sh"
configure_tree release >/dev/null
cmake --build "$build" --target woofingtale -j4 >/dev/null
game="$build/platform/woofingtale"

work=$(mktemp -d)
sock="woof-idle-$$"
xvfb_pid="" pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  tmux -L "$sock" kill-server 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 "$floor/min_window.c" -o "$work/min_window" $(pkg-config --cflags --libs sdl2)
cc -O2 "$floor/min_terminal.c" -o "$work/min_terminal" $(pkg-config --cflags --libs ncursesw)
cc -O2 "$here/bench/x_watch.c" -o "$work/x_watch" $(pkg-config --cflags --libs x11 xdamage xtst)

# Processor nanoseconds of every thread of a process, and its wake-ups
# (voluntary context switches), summed over its threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s + 0 }'
}
# Prints "CPU% WAKEUPS/s" of PID over SECONDS.
idle() {  # PID SECONDS
  local c0 c1 w0 w1
  c0=$(cpu_ns "$1"); w0=$(wakeups "$1")
  sleep "$2"
  c1=$(cpu_ns "$1"); w1=$(wakeups "$1")
  awk -v a="$c0" -v b="$c1" -v v="$w0" -v w="$w1" -v s="$2" \
    'BEGIN { printf "%.3f %.1f", 100 * (b - a) / 1e9 / s, (w - v) / s }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "inf" }'; }
report() {  # NAME GAME_FIGURES FLOOR_FIGURES
  local gc gw fc fw
  read -r gc gw <<<"$2"
  read -r fc fw <<<"$3"
  printf "%-28s game %7s %% %6s/s   floor %7s %% %6s/s   ratio %s\n" "$1" "$gc" "$gw" "$fc" "$fw" \
    "$(ratio "$gc" "$fc")"
}

source "$here/tests/ui/x_display.sh"
start_x
export SDL_AUDIODRIVER=dummy

# A new dog with auto-save on, so that each day's end shows as a save.
new_dog_window() {  # WINDOW
  xdotool type --window "$1" --delay 150 "n121Rex"
  xdotool key --window "$1" Return
  sleep 0.3
  xdotool type --window "$1" --delay 150 "my"
  xdotool key --window "$1" Return
  sleep 0.3
  xdotool type --window "$1" y
}
# The times (s) of the saves of REX in DIR over SECONDS.
watch_saves() {  # DIR SECONDS OUT
  local end last=""
  end=$(( $(date +%s) + $2 ))
  while [ "$(date +%s)" -lt "$end" ]; do
    if [ -f "$1/REX" ]; then
      local t
      t=$(date -r "$1/REX" +%s.%N)
      [ "$t" != "$last" ] && echo "$t" >>"$3" && last="$t"
    fi
    sleep 0.005
  done
}

echo "== window (virtual X server, no sound device), ${secs} s a screen"
mkdir -p "$work/w"
(cd "$work/w" && exec "$work/min_window" 2>/dev/null) &
fpid=$!; pids+=("$fpid")
sleep 2
floor_window=$(idle "$fpid" "$secs")
fwin=$(xdotool search --sync --pid "$fpid" | tail -1)
floor_keys=$("$work/x_watch" keys "$fwin" 20 300)
kill "$fpid"; wait "$fpid" 2>/dev/null || true

(cd "$work/w" && exec "$game" --window) &
gpid=$!; pids+=("$gpid")
gwin=$(timeout 20 xdotool search --sync --pid "$gpid" | tail -1)
sleep 10  # the title sequence; then the main menu waits for a key
title=$(idle "$gpid" "$secs")
new_dog_window "$gwin"
sleep 2
# The dog's screen for at least two days, the day's ends seen in the saves.
dog_secs=$(( secs > 45 ? secs : 45 ))
watch_saves "$work/w" "$dog_secs" "$work/saves" &
spid=$!; pids+=("$spid")
dog=$(idle "$gpid" "$dog_secs")
wait "$spid" || true
game_keys=$("$work/x_watch" keys "$gwin" 20 300)  # "x" draws the dog's screen again
xdotool type --window "$gwin" 1  # the cupboard
sleep 2
menu=$(idle "$gpid" "$secs")
kill "$gpid"; wait "$gpid" 2>/dev/null || true

report "title" "$title" "$floor_window"
report "dog's screen" "$dog" "$floor_window"
report "menu (cupboard)" "$menu" "$floor_window"
# A save touches the file more than once (its journal): a day's end is the
# first touch after a second of none.
awk 'NR > 1 && $1 - last < 1 { last = $1; next }
     NR > 1 { d = $1 - prev; s += d; n++; printf "day_seconds=%.3f\n", d }
     { prev = $1; last = $1 }
     END { if (n > 0) printf "day_seconds_mean=%.3f (%.2f %% off 20 s)\n", s / n, 100 * (s / n - 20) / 20 }' \
  "$work/saves" 2>/dev/null || echo "day_seconds=none seen"
echo "game:  $(tr '\n' ' ' <<<"$game_keys")"
echo "floor: $(tr '\n' ' ' <<<"$floor_keys")"
gk=$(sed -n 's/key_to_picture_ms_mean=//p' <<<"$game_keys")
fk=$(sed -n 's/key_to_picture_ms_mean=//p' <<<"$floor_keys")
echo "key_to_picture_ratio=$(ratio "$gk" "$fk")"

starts() {  # CMD...: mean ms of five starts
  local s=0 t
  for _ in 1 2 3 4 5; do
    t=$(cd "$work/w" && "$work/x_watch" start "$@" 2>/dev/null)
    s=$(awk -v a="$s" -v b="$t" 'BEGIN { print a + b }')
  done
  awk -v s="$s" 'BEGIN { printf "%.1f", s / 5 }'
}
gs=$(starts "$game" --window)
fs=$(starts "$work/min_window")
echo "start_to_first_picture_ms game $gs floor $fs ratio $(ratio "$gs" "$fs")"

echo "== terminal (tmux 80x50), ${secs} s a screen"
t() { tmux -L "$sock" "$@"; }
t -f /dev/null new-session -d -s floor -x 80 -y 50 -e LANG=C.UTF-8 -e TERM=tmux-256color \
  "exec $work/min_terminal"
sleep 2
fpid=$(t display -p -t floor '#{pane_pid}')
floor_term=$(idle "$fpid" "$secs")
floor_rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$fpid/status")
t kill-session -t floor

mkdir -p "$work/t"
t new-session -d -s game -x 80 -y 50 -e LANG=C.UTF-8 -e TERM=tmux-256color -e SDL_AUDIODRIVER=dummy \
  "cd $work/t && exec $game --terminal"
sleep 1
gpid=$(t display -p -t game '#{pane_pid}')
sleep 9
title=$(idle "$gpid" "$secs")
t send-keys -t game n 1 2 1 R e x Enter m n Enter y
sleep 2
dog=$(idle "$gpid" "$secs")
game_rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$gpid/status")
game_hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$gpid/status")
t send-keys -t game 1
sleep 2
menu=$(idle "$gpid" "$secs")
report "title" "$title" "$floor_term"
report "dog's screen" "$dog" "$floor_term"
report "menu (cupboard)" "$menu" "$floor_term"
echo "memory_kB game $game_rss (peak $game_hwm) floor $floor_rss ratio $(ratio "$game_rss" "$floor_rss")"
t kill-session -t game
