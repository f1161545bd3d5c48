#!/usr/bin/env bash
# Measures the real front ends on this machine: how long a day of 400000
# idle polls lasts (goal: 20 s within 2%), the processor time of an idle game
# (goal: under 2% of one core) and the time from a key's arrival to the
# picture that shows it (goal: within one display frame). The window runs
# under a virtual X server, the terminal in tmux; keys are typed from outside.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build/release"
"$here/scripts/deps.sh" play test
. "$here/scripts/build_tree.sh"
configure_tree release >/dev/null
cmake --build "$build" --target woofingtale woof_frontend_bench -j"$(nproc)" >/dev/null
bench="$build/platform/woof_frontend_bench"
game="$build/platform/woofingtale"

work=$(mktemp -d)
sock="woof-measure-$$"
xvfb_pid=""
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Processor time of a process over some seconds, in percent of one core.
cpu_percent() {  # PID SECONDS
  local hz t0 t1
  hz=$(getconf CLK_TCK)
  t0=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
  sleep "$2"
  t1=$(awk '{ print $14 + $15 }' "/proc/$1/stat")
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$2" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / s }'
}

source "$here/tests/ui/x_display.sh"
start_x

echo "== window (virtual X server, no sound device)"
SDL_AUDIODRIVER=dummy "$bench" --window --report "$work/window.txt" --latency-seconds 8 >/dev/null &
pid=$!
sleep 21
for _ in $(seq 20); do xdotool key a; sleep 0.3; done
wait "$pid"
cat "$work/window.txt"
(cd "$work" && SDL_AUDIODRIVER=dummy exec "$game" --window) &
pid=$!
sleep 10  # the title sequence, then the main menu polls for keys
echo "game_idle_cpu_percent=$(cpu_percent "$pid" 10)"
kill "$pid"

echo "== terminal (tmux)"
tmux -L "$sock" -f /dev/null new-session -d -s m -x 80 -y 50 -e LANG=C.UTF-8 -e TERM=tmux-256color \
  "$bench --terminal --report $work/terminal.txt --latency-seconds 8; sleep 60"
sleep 21
for _ in $(seq 20); do tmux -L "$sock" send-keys -t m a; sleep 0.3; done
for _ in $(seq 100); do [ -s "$work/terminal.txt" ] && break; sleep 0.2; done
cat "$work/terminal.txt"
tmux -L "$sock" kill-server
sock="$sock-game"
tmux -L "$sock" -f /dev/null new-session -d -s g -x 80 -y 50 -e LANG=C.UTF-8 -e TERM=tmux-256color \
  "cd $work && sh -c 'echo \$\$ > $work/game.pid; exec $game --terminal'"
sleep 10
echo "game_idle_cpu_percent=$(cpu_percent "$(cat "$work/game.pid")" 10)"
