#!/usr/bin/env bash
# Makes the README's pictures of the dog's screen: a brown Labrador with
# light blue eyes called Biscuit. docs/status.png with the headless front
# end, as the window shows it; docs/terminal.png and docs/terminal-mono.png
# in an 80x30 terminal (tmux), in colour and without colours, captured from
# the terminal's screen and drawn cell by cell.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$here/build/release/platform/woofingtale}"
game="$(realpath "$game")"
work="$(mktemp -d)"
sock="woof-picture-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
cd "$work"
"$game" --headless --keys 'n252Biscuit{enter}fn{enter}y{snap status}' --out "$work/out" || [ $? -eq 3 ]
mkdir -p "$here/docs"
# Shown as a VGA monitor shows it: 4:3, each pixel a sharp block.
convert "$work/out/status.png" -filter point -resize 640x480\! "$here/docs/status.png"
echo "wrote $here/docs/status.png"

# Waits until the terminal shows a text, at most 20 seconds.
wait_for() {
  for _ in $(seq 200); do
    tmux -L "$sock" capture-pane -p -t pic | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "readme_picture.sh: the terminal never showed \"$1\"" >&2
  exit 1
}
terminal_picture() {  # NO_COLOR FILE
  mkdir -p "$work/t"
  rm -f "$work/t/"*
  tmux -L "$sock" -f /dev/null new-session -d -s pic -x 80 -y 30 \
    "cd '$work/t' && TERM=tmux-256color LANG=C.UTF-8 NO_COLOR='$1' SDL_AUDIODRIVER=dummy '$game' --terminal; sleep 60"
  wait_for "(N)ew Game (L)oad Game (C)redits (Q)uit"
  tmux -L "$sock" send-keys -t pic n252Biscuit Enter
  wait_for "(M/F)"
  tmux -L "$sock" send-keys -t pic f n
  wait_for "Finally please enter a password"
  tmux -L "$sock" send-keys -t pic Enter
  wait_for "Y/N"
  tmux -L "$sock" send-keys -t pic y
  wait_for "Money: \$ 500"
  sleep 0.5
  tmux -L "$sock" capture-pane -p -e -t pic >"$work/capture"
  tmux -L "$sock" kill-server
  python3 "$here/scripts/terminal_picture.py" 80 30 <"$work/capture" | convert mvg:- "$2"
  echo "wrote $2"
}
terminal_picture "" "$here/docs/terminal.png"
terminal_picture 1 "$here/docs/terminal-mono.png"
