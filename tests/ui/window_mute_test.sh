#!/usr/bin/env bash
# Ctrl+F11 during the title tune silences what plays and does not drop it:
# turned on again, the rest of the tune sounds, to its last note.
# Usage: window_mute_test.sh GAME SOUND_PROBE
set -uo pipefail
game=$(realpath "$1") probe=$(realpath "$2")
source "$(dirname "$0")/x_display.sh"
need_tools Xvfb xdotool
make_work
start_x
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" start_window --window
title() { xdotool getwindowname "$window"; }
notes() { "$probe" "$work/sound.raw" 48000 2>/dev/null | wc -l; }
# The tune has begun: its first notes are in the sound.
for _ in $(seq 200); do [ "$(notes)" -ge 2 ] && break; sleep 0.1; done
[ "$(notes)" -ge 2 ] || fail "the title tune never began"
xdotool key --window "$window" ctrl+F11
for _ in $(seq 100); do [[ "$(title)" == *"sound off"* ]] && break; sleep 0.1; done
[[ "$(title)" == *"sound off"* ]] || fail "the title does not say the sound is off: $(title)"
xdotool key --window "$window" ctrl+F11
for _ in $(seq 100); do [[ "$(title)" == *"sound on"* ]] && break; sleep 0.1; done
[[ "$(title)" == *"sound on"* ]] || fail "the title does not say the sound is on: $(title)"
# The tune's last notes (3520 Hz, then 7040 Hz twice) sound after it.
for _ in $(seq 100); do
  "$probe" "$work/sound.raw" 48000 2>/dev/null | tail -1 | awk '{ exit !($3 > 7000 && $3 < 7080) }' && break
  sleep 0.1
done
last=$("$probe" "$work/sound.raw" 48000 2>/dev/null | tail -1)
awk -v n="$last" 'BEGIN { split(n, f, " "); exit !(f[3] > 7000 && f[3] < 7080) }' ||
  fail "the tune did not go on after the sound came back on: $("$probe" "$work/sound.raw" 48000 | tr '\n' ';')"
echo "PASS"
