#!/usr/bin/env bash
# The terminal's notices in tmux, from the bytes the game writes: a dog
# left alone in a pane no one looks at (tmux reports it unfocused) warns
# with the bell and, where the terminal says it takes them
# (WOOFINGTALE_NOTIFY=osc777), with one notice escape per warning, wrapped
# for tmux to pass on; a terminal that says nothing gets the bell only, and
# no focus reports asked of it.
# Usage: terminal_notify_test.sh GAME declared|silent
set -uo pipefail
game=$(realpath "$1") part="$2"
case "$part" in
  declared) declare_env="-e WOOFINGTALE_NOTIFY=osc777" ;;
  silent) declare_env="" ;;
  *) echo "terminal_notify_test.sh: no part named $part"; exit 2 ;;
esac
command -v tmux >/dev/null || { echo "SKIP: tmux is missing (scripts/deps.sh installs it)"; exit 77; }

work=$(mktemp -d)
sock="woof-notify-$$"
t() { tmux -L "$sock" "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  t capture-pane -p -t game 2>/dev/null
  exit 1
}

# A dog a day from warning of everything: the next day tick makes bladder
# 70, hunger 74, health 30, one beep each.
mkdir -p "$work/dogs"
"$game" --headless --keys "n252Rex{enter}MY{enter}Y{wait 21}" --dogs "$work/dogs" >/dev/null 2>&1
[ -s "$work/dogs/REX" ] || fail "no dog file"
printf '\x45\x00' | dd of="$work/dogs/REX" bs=1 seek=4 conv=notrunc status=none   # hunger 69
printf '\x1f\x00' | dd of="$work/dogs/REX" bs=1 seek=14 conv=notrunc status=none  # health 31
printf '\x44\x00' | dd of="$work/dogs/REX" bs=1 seek=18 conv=notrunc status=none  # bladder 68

echo "set -g focus-events on" >"$work/tmux.conf"
# The game starts once its bytes are being kept: it waits at a gate.
mkfifo "$work/gate"
cat >"$work/run.sh" <<RUN
read _ <"$work/gate"
export TERM=tmux-256color
SDL_AUDIODRIVER=dummy "$game" --terminal --dogs "$work/dogs"
sleep 600
RUN
# The session is detached: no client looks at its pane.
t -f "$work/tmux.conf" new-session -d -s game -x 100 -y 40 -e LANG=C.UTF-8 $declare_env "sh $work/run.sh"
t pipe-pane -o -t game "cat >>'$work/out'"
echo >"$work/gate"
screen() { t capture-pane -p -t game; }
for _ in $(seq 200); do screen | grep -qF "(N)ew" && break; sleep 0.1; done
screen | grep -qF "(N)ew" || fail "no title menu"
# Typed as a player types, the name shown before Enter: the notices name
# the dog as the screens showed it.
t send-keys -t game l
for _ in $(seq 100); do screen | grep -qF "and press enter:" && break; sleep 0.1; done
t send-keys -t game Rex
for _ in $(seq 100); do screen | grep -qF "and press enter:Rex" && break; sleep 0.1; done
screen | grep -qF "and press enter:Rex" || fail "the name did not show"
t send-keys -t game Enter

bells() { tr -cd '\a' <"$work/out" | wc -c; }
escapes() { grep -aoF ']777;notify;' "$work/out" | wc -l; }
# The day's three beeps, then its status screen (a notice is written
# before the screen that brings it).
for _ in $(seq 600); do screen | grep -qF "Hunger:  74%" && break; sleep 0.1; done
screen | grep -qF "Hunger:  74%" || fail "the next day never came"
# The pane's bytes reach the kept file a little after the screen.
for _ in $(seq 300); do [ "$(bells)" -ge 3 ] && break; sleep 0.1; done
[ "$(bells)" -ge 3 ] || fail "$(bells) bells, not 3"
if [ "$part" = declared ]; then
  grep -qaF $'\e[?1004h' "$work/out" || fail "focus reports were not asked for"
  for _ in $(seq 300); do [ "$(escapes)" -ge 3 ] && break; sleep 0.1; done
  for words in "Rex needs the toilet;Bladder: 70%" "Rex is hungry;Hunger: 74%" "Rex is unwell;Health: 30%"; do
    grep -qaF $'\ePtmux;\e\e]777;notify;'"$words"$'\e\e\\\e\\' "$work/out" || fail "no notice \"$words\""
  done
  [ "$(escapes)" -eq 3 ] || fail "$(escapes) notices, not 3"
else
  [ "$(escapes)" -eq 0 ] || fail "a notice escape went to a terminal that takes none"
  ! grep -qaF $'\e]9;' "$work/out" || fail "an OSC 9 escape went to a terminal that takes none"
  ! grep -qaF $'\e[?1004h' "$work/out" || fail "focus reports were asked of a terminal that takes no notices"
fi
echo "PASS"
