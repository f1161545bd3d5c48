#!/usr/bin/env bash
# A file problem (error 75: the dog's save is a link, which the game never
# follows) told on standard error, in the file and the reason, by the
# window, the terminal and --plain alike: every front end ends its run the
# same way.
# Usage: file_problem_test.sh GAME window|terminal|plain
set -uo pipefail
game=$(realpath "$1") part=$2
line="woofingtale: error 75: REX: a link, which the game never follows"

# A dogs' folder whose REX points elsewhere; "lRex" and Enter load it.
make_dogs() {
  mkdir -p "$work/dogs" "$work/cwd"
  echo "not a dog" >"$work/elsewhere"
  ln -s "$work/elsewhere" "$work/dogs/REX"
}
told() {  # FILE: the line, once
  [ "$(grep -cxF -- "$line" "$1")" = 1 ] || fail "stderr does not hold \"$line\" once: $(cat "$1")"
}

case "$part" in
  window)
    source "$(dirname "$0")/x_display.sh"
    need_tools Xvfb xdotool
    make_work
    make_dogs
    start_x
    start_window --window --dogs "$work/dogs"
    xdotool type --window "$window" lRex
    xdotool key --window "$window" Return
    timeout 20 xdotool search --sync --name 'the game has ended' >/dev/null ||
      fail "the game did not end after error 75"
    xdotool key --window "$window" space 2>/dev/null  # the window may go before the key is up
    for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
    wait "$game_pid"
    status=$?
    game_pid=""
    [ "$status" = 0 ] || fail "the game ended with status $status"
    told "$work/game.log"
    ;;
  terminal)
    command -v tmux >/dev/null || { echo "SKIP: tmux is missing (scripts/deps.sh installs it)"; exit 77; }
    work=$(mktemp -d) sock="woof-problem-$$"
    t() { tmux -L "$sock" "$@"; }
    trap 't kill-server 2>/dev/null; rm -rf "$work"' EXIT
    fail() { echo "FAIL: $*"; t capture-pane -p -t game 2>/dev/null; exit 1; }
    make_dogs
    cat >"$work/run.sh" <<RUN
cd "$work/cwd"
SDL_AUDIODRIVER=dummy "$game" --terminal --dogs "$work/dogs" 2>"$work/err"
echo \$? >"$work/status.new" && mv "$work/status.new" "$work/status"
sleep 600
RUN
    t -f /dev/null new-session -d -s game -x 80 -y 25 -e LANG=C.UTF-8 "sh $work/run.sh"
    for _ in $(seq 100); do t capture-pane -p -t game | grep -qF "Tollerbyworks" && break; sleep 0.1; done
    t send-keys -t game l R e x Enter
    for _ in $(seq 200); do [ -s "$work/status" ] && break; sleep 0.1; done
    [ -s "$work/status" ] || fail "the game did not end after error 75"
    [ "$(cat "$work/status")" = 0 ] || fail "the game ended with status $(cat "$work/status")"
    told "$work/err"
    ;;
  plain)
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    fail() { echo "FAIL: $*"; exit 1; }
    make_dogs
    printf 'lRex\n' | (cd "$work/cwd" && timeout 60 "$game" --plain --dogs "$work/dogs" >"$work/out" 2>"$work/err")
    status=$?
    [ "$status" = 0 ] || fail "the game ended with status $status: $(cat "$work/err")"
    grep -qxF "Error Number: 75" "$work/out" || fail "no error 75 in the output: $(tail "$work/out")"
    told "$work/err"
    ;;
  *) echo "file_problem_test.sh: no part named $part"; exit 2 ;;
esac
echo "PASS: $part"
