#!/usr/bin/env bash
# Started with no option on a display where it is the only program, as from a
# bare X session, the game opens its window. Such a server starts afresh
# whenever its last client lets go and drops whoever connects meanwhile, so
# the game must not let go of the display between finding it and opening
# the window: the server's audit log shows none of the game's connections
# closed. Nothing else connects until the game has had its time; each try
# has a server of its own.
# Usage: window_alone_test.sh GAME [TRIES]
set -uo pipefail
game=$(realpath "$1") tries="${2:-3}"
source "$(dirname "$0")/x_display.sh"
need_tools Xvfb xdotool
make_work
mkdir -p "$work/cwd"
for try in $(seq "$tries"); do
  X_RESET=1 start_x -audit 4
  launch_game </dev/null
  for _ in $(seq 15); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null || fail "try $try: the game ended instead of opening its window"
  # The server's client numbers of the game's connections, and whether any
  # of them was closed.
  clients=$(sed -n "s/.*: client \([0-9]*\) connected from .* pid=$game_pid .*/\1/p" "$work/xvfb.log")
  [ -n "$clients" ] || fail "try $try: no connection of the game in the server's log"
  for client in $clients; do
    grep -q ": client $client disconnected" "$work/xvfb.log" &&
      fail "try $try: the game let go of the display (its client $client) before its window was up"
  done
  window=$(xdotool search --name '^Woofingtale \+$' 2>/dev/null | head -1)
  [ -n "$window" ] || fail "try $try: the game runs but shows no window"
  kill -TERM "$game_pid"
  wait "$game_pid" 2>/dev/null
  game_pid=""
  kill "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
done
echo "PASS: $tries windows opened"
