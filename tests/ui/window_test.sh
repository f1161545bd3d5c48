#!/usr/bin/env bash
# The window as a player sees and hears it, under a virtual X server: the
# title box in red, the title tune's notes in the sound, a dog created with
# keys typed into the window, its portrait, the last picture kept after the
# end. (Full screen needs a window
# manager, which the virtual server lacks.)
# Usage: window_test.sh GAME SOUND_PROBE
set -uo pipefail
game=$(realpath "$1") probe=$(realpath "$2")
source "$(dirname "$0")/x_display.sh"
need_tools Xvfb xdotool xwd convert
make_work
start_x
# The front end the game picks by itself, with its sound kept in a file.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" start_window

# The box turns red (colour 4, RGB 170,0,0) on its fourth pass, about 6.5 s
# in; the menu line follows in white a second later.
red=0 white=0
for _ in $(seq 120); do
  shot "$work/title.png"
  red=$(count "$work/title.png" '#AA0000')
  white=$(count "$work/title.png" '#FFFFFF')
  [ "$red" -gt 2000 ] && [ "$white" -gt 2000 ] && break
  sleep 0.5
done
[ "$red" -gt 2000 ] || fail "the title box never showed in red ($red red pixels)"
[ "$white" -gt 2000 ] || fail "the menu line is not showing ($white white pixels)"
# Exactly 4:3.
geometry=$(convert "$work/title.png" -format '%w %h' info:)
[ "$geometry" = "960 720" ] || fail "window picture is $geometry, not 960x720"

# The tune: 17 notes at their frequencies, each tone 244.6 ms, one every
# 278.1 ms (tone and silence), whatever the device's block size.
# The sound device writes its file at its own pace, later on a busy
# machine: wait for the last note to begin, then for its silence.
# (Mono float32 at 48 kHz: 192 bytes a millisecond.)
for _ in $(seq 300); do
  last=$("$probe" "$work/sound.raw" 48000 2>/dev/null | sed -n 17p)
  [ -n "$last" ] && awk -v s="${last%% *}" -v n="$(stat -c %s "$work/sound.raw")" 'BEGIN { exit !(n / 192 > s + 278.1) }' &&
    break
  sleep 0.2
done
"$probe" "$work/sound.raw" 48000 >"$work/notes.txt" || fail "no sound file"
expected=(131 247 220 131 247 220 262 494 440 2093 2093 3951 3951 3520 3520 7040 7040)
mapfile -t notes <"$work/notes.txt"
[ "${#notes[@]}" -eq 17 ] || fail "found ${#notes[@]} notes, not 17: ${notes[*]}"
first=""
for i in "${!expected[@]}"; do
  read -r start dur freq <<<"${notes[$i]}"
  [ -z "$first" ] && first=$start
  awk -v s="$start" -v d="$dur" -v f="$freq" -v e="${expected[$i]}" -v i="$i" -v s0="$first" \
    'BEGIN { exit !(d > 244.1 && d < 245.1 && f > e * 0.995 && f < e * 1.005 &&
                    (s - s0 - i * 278.0846) ^ 2 < 0.25) }' ||
    fail "note $((i + 1)) is \"${notes[$i]}\", expected ${expected[$i]} Hz for 244.6 ms"
done

# A brown Labrador with light blue eyes, no auto-save, no password: the
# status screen shows its portrait in the coat colour (6, RGB 170,85,0) and
# the eyes (3, RGB 0,170,170), in a white frame.
xdotool type --window "$window" n252Bonnie
xdotool key --window "$window" Return
xdotool type --window "$window" FN
xdotool key --window "$window" Return
xdotool type --window "$window" Y
coat=0
for _ in $(seq 120); do
  shot "$work/status.png"
  coat=$(count "$work/status.png" '#AA5500')
  [ "$coat" -gt 40000 ] && break
  sleep 0.25
done
[ "$coat" -gt 40000 ] || fail "no brown dog on the status screen ($coat brown pixels)"
[ "$(count "$work/status.png" '#00AAAA')" -gt 200 ] || fail "the dog's light blue eyes are missing"
sleep 1
shot "$work/status.png"
[ "$(count "$work/status.png" '#AA5500')" -eq "$coat" ] || fail "the status screen keeps changing"

# Quit without saving ("7", "2", "y"): "Goodbye...", which the window keeps,
# its title saying the game has ended.
xdotool type --window "$window" 72y
timeout 10 xdotool search --sync --name 'the game has ended' >/dev/null ||
  fail "the title does not say the game has ended"
kill -0 "$game_pid" 2>/dev/null || fail "the window closed by itself"
shot "$work/goodbye.png"
[ "$(count "$work/goodbye.png" '#AA0000')" -eq 0 ] || fail "the title box is still showing after the end"
[ "$(count "$work/goodbye.png" '#AAAAAA')" -gt 100 ] || fail "\"Goodbye...\" is not showing in light grey"
xdotool key --window "$window" space 2>/dev/null  # the window may go before the key is up
for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "a key did not close the ended game"
wait "$game_pid"
status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"
[ -z "$(ls -A "$work/cwd")" ] || fail "files were left in the working directory"
echo "PASS"
