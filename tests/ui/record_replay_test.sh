#!/usr/bin/env bash
# A session played in the terminal in tmux and recorded with --record, then
# replayed by the headless front end: the same screens, the same dog saved,
# the same tune, and every key taken at the very game time it was taken in
# the session (recording the replay gives the recording back).
# Usage: record_replay_test.sh GAME SOUND_PROBE
set -uo pipefail
game=$(realpath "$1") probe=$(realpath "$2")
source "$(dirname "$0")/tmux_session.sh"
need_tmux
make_tmux_work
shows() { wait_for "$1" "$2" || fail "no \"$1\" on the screen"; }
keys() { t send-keys -t game "$@"; }
# The status screen's text: its four gauge lines, spaces as they are
# (the terminal draws the picture's frame beside them: only text is kept).
gauges() { grep -E '(Money|Happiness|Health|Bladder): ' | LC_ALL=C sed 's/[^ -~]//g; s/^ *//; s/ *$//'; }

mkdir -p "$work/played" "$work/replayed"
cat >"$work/run.sh" <<RUN
cd "$work/played"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" "$game" --terminal --record "$work/session.keys" 2>"$work/err"
echo \$? >"$work/status"
sleep 600
RUN
start_session 80 50 -e LANG=C.UTF-8 -e TERM=tmux-256color "$work/run.sh"

# A player: a key the title menu does not list, a new dog with a name
# typed, corrected and with a key that is no character (a beep), two days
# of waiting, a bone from the cupboard whose message a key cuts short, the
# save menu, and quitting.
shows "(N)ew Game (L)oad Game (C)redits (Q)uit" 60
keys x; sleep 0.7
keys n; sleep 0.4
keys 2; sleep 0.3; keys 5; sleep 0.3; keys 2; sleep 0.5
keys -l Bonx; sleep 0.2; keys BSpace; sleep 0.2; keys -l nie; keys Tab; sleep 0.3; keys Enter
sleep 0.3; keys F; sleep 0.3; keys N; sleep 0.3; keys Enter; sleep 0.5; keys Y
shows "Money: \$ 500" 30
# Two days left alone (a day is 20 s).
shows "Age(in days):   2" 90
screen | gauges >"$work/days.txt"
# The bone's message cut short, and the day it costs.
keys 1; sleep 0.6; keys 2; sleep 0.8; keys z
shows "Age(in days):   3" 30
screen | gauges >"$work/before_save.txt"
keys 8; sleep 0.8; keys 1; sleep 3
keys 7; sleep 0.8; keys 2; sleep 0.5; keys y
wait_file "$work/status" 60
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "the session's exit status $(cat "$work/status" 2>/dev/null): $(cat "$work/err")"
[ -s "$work/played/BONNIE" ] || fail "the session saved no dog"

# The replay, recorded in its turn: every key it takes at the game time the
# session took it gives the session's recording back, line for line. It
# saves into the folder --dogs names (else into one of its own, removed at
# its end).
(cd "$work/replayed" && "$game" --headless --keys-file "$work/session.keys" --out "$work/out" \
  --dogs "$work/replayed" --record "$work/replayed.keys" >/dev/null 2>"$work/replay.err")
status=$?
[ "$status" = 0 ] || fail "the replay's exit status $status: $(cat "$work/replay.err")"
keys_total=$(grep -c '}.' "$work/session.keys")
moved=$(diff "$work/session.keys" "$work/replayed.keys" | grep -c '^>')
echo "keys recorded: $keys_total; taken at another game time in the replay: $moved"
# The same dog, byte for byte, and the same last screen.
cmp -s "$work/played/BONNIE" "$work/replayed/BONNIE" || fail "the replay saved another dog"
grep -qx "Goodbye..." "$work/out/screen.txt" || fail "the replay did not end with \"Goodbye...\""
screen | grep -qx "Goodbye..." || fail "the session did not end with \"Goodbye...\""
# A recording is anyone's: into a folder that holds dogs it seeds nothing,
# and says why.
before="$(cd "$work/played" && ls -A | LC_ALL=C sort | xargs sha256sum)"
"$game" --headless --keys-file "$work/session.keys" --dogs "$work/played" >/dev/null 2>"$work/over.err"
status=$?
[ "$status" = 2 ] || fail "a replay into the dogs' folder gave status $status"
grep -q "a recording replays only into a new or empty folder" "$work/over.err" ||
  fail "no reason for the refused replay: $(cat "$work/over.err")"
[ "$(cd "$work/played" && ls -A | LC_ALL=C sort | xargs sha256sum)" = "$before" ] ||
  fail "the refused replay changed the dogs' folder"

# The same screens where the session's were read: snaps just before the
# first "1" and the first "8" the game took (each at its key's time, the
# key itself right after it, at the same time).
awk '
  !one && /^\{wait [0-9.]*\}1$/ { sub(/1$/, "{snap days}"); print; print "{wait 0.000000}1"; one = 1; next }
  !eight && /^\{wait [0-9.]*\}8$/ { sub(/8$/, "{snap before_save}"); print; print "{wait 0.000000}8"; eight = 1; next }
  { print }' "$work/session.keys" >"$work/snapped.keys"
mkdir "$work/snapped"
(cd "$work/snapped" && "$game" --headless --keys-file "$work/snapped.keys" --out "$work/snaps" >/dev/null 2>&1) ||
  fail "the replay with snaps failed"
for snap in days before_save; do
  gauges <"$work/snaps/$snap.txt" | diff - "$work/$snap.txt" >/dev/null ||
    fail "the gauges at \"$snap\" differ: $(gauges <"$work/snaps/$snap.txt") / $(cat "$work/$snap.txt")"
done

# The same tune: the notes the session sounded, in the same order.
"$probe" "$work/sound.raw" 48000 | awk '{ printf "%d\n", $3 + 0.5 }' >"$work/played_notes"
awk '$2 == "tone" { print $3 }' "$work/out/sound.log" >"$work/replayed_notes"
[ -s "$work/played_notes" ] || fail "the session sounded no notes"
awk 'NR == FNR { a[FNR] = $1; n = FNR; next } { if (FNR > n || ($1 - a[FNR]) ^ 2 > ($1 * 0.005) ^ 2) bad = 1; m = FNR }
     END { exit bad || m != n }' "$work/played_notes" "$work/replayed_notes" ||
  fail "the notes differ: $(tr '\n' ' ' <"$work/played_notes") / $(tr '\n' ' ' <"$work/replayed_notes")"
# Last, as the strictest: every key at its own time.
[ "$moved" = 0 ] || fail "keys fell on other times: $(diff "$work/session.keys" "$work/replayed.keys" | head -6)"
echo "PASS"
