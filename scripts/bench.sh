#!/usr/bin/env bash
# Builds a release build and prints the game's speed and memory figures:
# the benchmarks (one poll, a status screen redraw, frame composition, a
# whole life through the headless front end; pollKey on the window under a
# virtual X server and on the terminal in tmux), then the peak memory of
# whole runs of the real program: the whole life headless, and a dog created,
# left alone for a day and quit in the window and in the terminal.
#
#   scripts/bench.sh [BENCHMARK OPTIONS...]   e.g. --benchmark_filter=Poll
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
. "$here/scripts/build_tree.sh"
configure_tree release >/dev/null
cmake --build "$build" --target woof_bench woof_term_picture_bench woof_frontend_poll_bench woof_life_script woofingtale \
  -j"$(nproc)" >/dev/null

echo "== benchmarks"
"$build/bench/woof_bench" "$@"
"$build/bench/woof_term_picture_bench" "$@"

work="$(mktemp -d)"
sock="woof-bench-$$"
xvfb_pid=""
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own for the window.
source "$here/tests/ui/x_display.sh"
start_x
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy

"$build/bench/woof_frontend_poll_bench" --benchmark_filter=Window | grep PollKey
tmux -L "$sock" -f /dev/null new-session -d -s poll -x 80 -y 50 -e LANG=C.UTF-8 -e TERM=tmux-256color \
  -e SDL_AUDIODRIVER=dummy "$build/bench/woof_frontend_poll_bench --benchmark_filter=Terminal \
  --benchmark_out=$work/terminal_poll.txt --benchmark_out_format=console 2>/dev/null"
for _ in $(seq 100); do grep -qs PollKey "$work/terminal_poll.txt" && break; sleep 0.2; done
grep PollKey "$work/terminal_poll.txt" || echo "BM_PollKeyTerminal: no result"
"$build/bench/woof_life_script" >"$work/life.keys"
game="$build/platform/woofingtale"

# Peak resident memory and time of one command, run inside $work.
measure() {
  local label="$1"; shift
  (cd "$work" && rm -f REX && /usr/bin/time -f "%M %e %x" -o "$work/time" "$@" >/dev/null 2>"$work/err") || true
  read -r rss secs status <"$work/time"
  printf '%-34s peak RSS %7s KiB  %6s s  exit %s\n' "$label" "$rss" "$secs" "$status"
}

echo "== whole runs of the program"
measure "headless, 900 days" "$game" --headless --keys-file "$work/life.keys"
# A wait costs what the keys and days it covers cost, not its polls; a key
# script costs its text.
measure "headless, {wait 100000} at title" "$game" --headless --keys "{wait 100000}"
head -c 10485760 /dev/zero | tr '\0' x >"$work/10mb.keys"
measure "headless, 10 MB key script" "$game" --headless --keys-file "$work/10mb.keys"
# Scripts are read in pieces: an endless one costs no more than a short one
# (bounded in time too, should it ever be read whole), and so does a typed
# line of five million characters, whose keys past the 255th beep.
measure "headless, --keys-file /dev/zero" timeout 60 "$game" --headless --keys-file /dev/zero
{ printf n252; head -c 5000000 /dev/zero | tr '\0' r; printf '{enter}'; } >"$work/line.keys"
measure "headless, a 5,000,000-key typed line" "$game" --headless --keys-file "$work/line.keys" --out "$work/line"

# The window and the terminal: the title, a new dog, a day left alone, quit.
report() {  # LABEL TIME_FILE
  read -r rss secs status <"$2"
  printf '%-34s peak RSS %7s KiB  %6s s  exit %s\n' "$1" "$rss" "$secs" "$status"
}
rm -f "$work/REX"
(cd "$work" && exec /usr/bin/time -f "%M %e %x" -o "$work/window.time" "$game" --window) \
  >/dev/null 2>&1 &
game_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Woofingtale \+$' | head -1)
sleep 8
xdotool type --window "$window" n252Rex
xdotool key --window "$window" Return
xdotool type --window "$window" FN
xdotool key --window "$window" Return
xdotool type --window "$window" Y
sleep 25
xdotool type --window "$window" 72y
sleep 3
xdotool key --window "$window" space 2>/dev/null || true
wait "$game_pid"
report "window, a day" "$work/window.time"

tmux -L "$sock" -f /dev/null new-session -d -s game -x 80 -y 50 -e LANG=C.UTF-8 -e TERM=tmux-256color \
  -e SDL_AUDIODRIVER=dummy "cd $work && /usr/bin/time -f '%M %e %x' -o $work/terminal.time $game --terminal"
sleep 8
tmux -L "$sock" send-keys -t game n252Rex Enter FN Enter Y
sleep 25
tmux -L "$sock" send-keys -t game 7 2 y
for _ in $(seq 100); do [ -s "$work/terminal.time" ] && break; sleep 0.2; done
report "terminal, a day" "$work/terminal.time"
