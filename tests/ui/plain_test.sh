#!/usr/bin/env bash
# The line mode (--plain) as a screen reader, a braille display or a log
# gets it, from a pipe and in a terminal (tmux): plain lines only (no escape
# sequence, no block or box character), each screen once and in order, each
# single key's choice said, a day that says only the gauges it changed, and a
# dog made, fed, saved, loaded and quit with, its save file the same as the
# headless game's.
# The "dry" part: a pipe that runs dry while the game waits at any of its
# prompts ends the game as a quit without save.
# Usage: plain_test.sh GAME [pipe|dry|tmux]
set -uo pipefail
game=$(realpath "$1") only="${2:-}"
case "$only" in
  ""|pipe|dry|tmux) ;;
  *) echo "plain_test.sh: no part named $only"; exit 2 ;;
esac
part() { [ -z "$only" ] || [ "$only" = "$1" ]; }

source "$(dirname "$0")/tmux_session.sh"
make_tmux_work
on_fail() { [ -f "$work/out" ] && { echo "--- output:"; cat -A "$work/out" | tail -60; }; }

# A new Westie (black coat, dark blue eyes) called Rex, a bone, the save
# menu's save, back to the title, Rex loaded, quit.
new_dog='n111Rex\nmn\ny'
rest='81' back='73y' load='lRex\n' quit='72y'

# The output holds nothing but lines of text.
plain_only() {  # FILE
  ! grep -q $'\e' "$1" || fail "an escape sequence in the output"
  # Block elements, shades and box drawing (U+2500-U+259F) are pictures.
  ! grep -qP '[\x{2500}-\x{259F}]' "$1" || fail "a block or box character in the output"
}

# Each of the texts is a line of the file, in this order.
in_order() {  # FILE TEXT...
  local file=$1 at=0 n
  shift
  for text in "$@"; do
    n=$(tail -n +$((at + 1)) "$file" | grep -nxF -m1 -- "$text" | cut -d: -f1)
    [ -n "$n" ] || fail "no line \"$text\" after line $at"
    at=$((at + n))
  done
}

# The line right after the first line that is QUESTION is ANSWER.
answered() {  # FILE QUESTION ANSWER
  local next
  next=$(grep -xF -A1 -m1 -- "$2" "$1" | sed -n 2p)
  [ "$next" = "$3" ] || fail "after \"$2\" the line is \"$next\", not the choice \"$3\""
}

expected_save() {  # the headless game's file for the same keys
  mkdir -p "$work/headless"
  (cd "$work/headless" && "$game" --headless --keys "n111Rex{enter}mn{enter}y12${rest}${back}lRex{enter}${quit}" >/dev/null 2>&1)
  [ -f "$work/headless/REX" ] || fail "the headless game saved no REX"
}

if part pipe; then
  mkdir -p "$work/pipe"
  # The keys come as a pipe sends them, a day left alone after the bone
  # (the rest is sent once the output shows it).
  { printf "$new_dog"; printf '12'
    for _ in $(seq 900); do grep -q 'Age(in days): 2$' "$work/out" 2>/dev/null && break; sleep 0.1; done
    printf "$rest$back$load$quit"; } |
    (cd "$work/pipe" && timeout 120 "$game" --plain >"$work/out" 2>"$work/err")
  status=$?
  [ "$status" = 0 ] || fail "the game ended with status $status: $(cat "$work/err")"
  [ ! -s "$work/err" ] || fail "it wrote to stderr: $(cat "$work/err")"
  plain_only "$work/out"
  in_order "$work/out" "Tollerbyworks Presents..." "(N)ew Game (L)oad Game (C)redits (Q)uit" \
    "Create a new charater." "Type of Dog: (1)Westie" "Name(and then press enter):Rex" \
    "Is it a male or female (M/F)" \
    "Finally please enter a password(It can be left blank)and then press enter:" \
    "Picture:" "A Westie with a black coat and dark blue eyes" "Y/N" "(1)Food (2)Vet (3)Games (4)Shop" \
    "Money: \$ 500 Age(in days): 0" "Welcome to your cupboard, you have:" \
    "Hunger reduced by 10% Happiness up 10%" "(1)Food (2)Vet (3)Games (4)Shop" \
    "Money: \$ 500 Age(in days): 1" "Money: \$ 500 Age(in days): 2" \
    "(1)Save and return to game" "SAVED!" "Tollerbyworks Presents..." "Load Game" \
    "and press enter:Rex" "A dog with a black coat and dark blue eyes" "Goodbye..."
  # Each single key's choice, which no screen shows, right after its
  # question: the option the screen names for the key (the latest
  # question's, where the breed is still on the screen), else the key.
  answered "$work/out" "(N)ew Game (L)oad Game (C)redits (Q)uit" "New Game"
  answered "$work/out" "Type the wrong character to start again" "Westie"
  answered "$work/out" "(5)Brown" "Black"
  answered "$work/out" "(3)Red" "Dark Blue"
  answered "$work/out" "Is it a male or female (M/F)" "M"
  answered "$work/out" "Do you want AutoSave to be on(Y/N). This makes the game automatically save." "N"
  answered "$work/out" "Y/N" "Y"
  answered "$work/out" "Bladder: 0% Bordness: 0%" "Food"
  answered "$work/out" "(6)Goto Shop" "Bones: 1"
  # The idle day: its changed gauges, not the screen again.
  day=$(sed -n '/Age(in days): 1$/,/Age(in days): 2$/p' "$work/out" | tail -n +2)
  [ "$(echo "$day" | grep -c .)" -le 4 ] || fail "a day said more than its gauges: $day"
  ! echo "$day" | grep -qF "(1)Food" || fail "a day said the whole screen: $day"
  # The dog's sentence once for the dog made (after "Picture:") and once
  # for the dog loaded, however often its screen came back.
  [ "$(grep -cxF "A Westie with a black coat and dark blue eyes" "$work/out")" = 1 ] ||
    fail "the made dog's sentence is not said once"
  [ "$(grep -cxF "A dog with a black coat and dark blue eyes" "$work/out")" = 1 ] ||
    fail "the loaded dog's sentence is not said once"
  [ "$(stat -c %s "$work/pipe/REX" 2>/dev/null)" = 50 ] || fail "no dog was saved"
  # Saved two days old (the record's age field, at byte 32).
  [ "$(od -An -t d2 -j 32 -N 2 "$work/pipe/REX" | tr -d ' ')" = 2 ] || fail "the saved dog is not 2 days old"

  # Keys that run out end the game as quitting without saving does.
  mkdir -p "$work/short"
  printf 'n1' | (cd "$work/short" && timeout 60 "$game" --plain >"$work/out" 2>"$work/err")
  status=$?
  [ "$status" = 0 ] || fail "a short script ended with status $status"
  grep -qF "keys have run out" "$work/err" || fail "no word of the keys running out: $(cat "$work/err")"
  in_order "$work/out" "Type of Dog: (1)Westie" "Now, choose a colour: (1)Black"
  echo "pipe: passed"
fi

if part dry; then
  # Each case: the keys, then the line the game shows at the prompt where
  # they leave it. The pipe stays open until that line shows, so the game is
  # already waiting when it runs dry.
  made="n111Rex\nmn\ny"
  cases=(
    "title||(N)ew Game (L)oad Game (C)redits (Q)uit"
    "breed|n|(3)German Shepard"
    "coat|n1|(5)Brown"
    "eyes|n11|(3)Red"
    "name|n111|Name(and then press enter):"
    "sex|n111Rex\n|Is it a male or female (M/F)"
    "autosave|n111Rex\nm|Do you want AutoSave to be on(Y/N). This makes the game automatically save."
    "password|n111Rex\nmn|Finally please enter a password(It can be left blank)and then press enter:"
    "confirm|n111Rex\nmn\n|Y/N"
    "main|$made|(1)Food (2)Vet (3)Games (4)Shop"
    "cupboard|${made}1|(6)Goto Shop"
    "vet|${made}2|(2)Heal the dog to 100% health(\$200)"
    "games|${made}3|(1)Main Menu"
    "shop|${made}4|Welcome to the pet store"
    "options|${made}49|Welcome to the Option Changer 2000"
    "new colour|${made}491|Please choose a new colour."
    "quit menu|${made}7|(4)Don't Quit(go back to game)"
    "save and quit sure|${made}71|Are you sure (y/n)"
    "just quit sure|${made}72|Are you sure (y/n)"
    "restart sure|${made}73|Are you sure (y/n)"
    "save menu|${made}8|(4)Load a game"
    "save and quit sure (save menu)|${made}82|Are you sure (y/n)"
    "load name|l|and press enter:"
    "load password|lPW\n|Enter the password: "
  )
  # A dog with a password, for the load's question.
  mkdir -p "$work/dogs"
  (cd "$work/dogs" && "$game" --headless --keys "n111Pw{enter}mnsecret{enter}y82y" >/dev/null 2>&1)
  [ -f "$work/dogs/PW" ] || fail "the headless game saved no PW"
  dry_run() {  # DIR KEYS PROMPT
    local dir=$1 keys=$2 prompt=$3 fd pid
    mkdir -p "$dir" && cp -a "$work/dogs/." "$dir/" && mkfifo "$dir/keys"
    (cd "$dir" && timeout 60 "$game" --plain <keys >out 2>err; echo $? >status) &
    pid=$!
    exec {fd}>"$dir/keys"
    printf "$keys" >&"$fd"
    for _ in $(seq 300); do grep -qxF -- "$prompt" "$dir/out" 2>/dev/null && break; sleep 0.1; done
    grep -qxF -- "$prompt" "$dir/out" || echo "never showed \"$prompt\"" >"$dir/problem"
    exec {fd}>&-
    wait "$pid"
  }
  # A few at a time: the machine is shared.
  i=0
  for c in "${cases[@]}"; do
    IFS='|' read -r name keys prompt <<<"$c"
    dry_run "$work/dry/$i" "$keys" "$prompt" &
    i=$((i + 1))
    (( i % 6 == 0 )) && wait
  done
  wait
  i=0
  for c in "${cases[@]}"; do
    IFS='|' read -r name keys prompt <<<"$c"
    d="$work/dry/$i"
    i=$((i + 1))
    [ ! -f "$d/problem" ] || fail "$name: $(cat "$d/problem")"
    status=$(cat "$d/status")
    [ "$status" != 124 ] || fail "$name: the game went on waiting after its keys ran out at \"$prompt\""
    [ "$status" = 0 ] || fail "$name: the game ended with status $status: $(cat "$d/err")"
    grep -qF "keys have run out" "$d/err" || fail "$name: no word of the keys running out: $(cat "$d/err")"
    # A quit without save: the new dog was never written.
    [ ! -e "$d/REX" ] || fail "$name: the dog was saved"
    ! grep -qxF "Goodbye..." "$d/out" || fail "$name: the game went on to its goodbye"
  done
  echo "dry: passed (${#cases[@]} prompts)"
fi

if part tmux; then
  need_tmux
  mkdir -p "$work/tmux"
  cat >"$work/run.sh" <<RUN
stty -g >"$work/before"
cd "$work/tmux"
"$game" --plain
echo \$? >"$work/status"
stty -g >"$work/after"
echo "(the game has ended)"
sleep 600
RUN
  # Every byte the game writes to the terminal.
  KEEP_BYTES="$work/out" start_session 80 24 -e LANG=C.UTF-8 "$work/run.sh"
  screen() { t capture-pane -p -S -200 -t game; }
  shows() { wait_for "$1" "$2" || fail "\"$1\" never showed"; }
  keys() { t send-keys -t game -- "$@"; }
  shows "(N)ew Game (L)oad Game (C)redits (Q)uit" 60
  keys n 1 1 1
  shows "Name(and then press enter):" 30
  # A slip put right with Backspace: the line shows the name as meant.
  keys R e x x BSpace Enter
  shows "Is it a male or female (M/F)" 30
  screen | grep -qxF "Name(and then press enter):Rex" || fail "the typed name is not shown as Rex"
  keys m n
  shows "Finally please enter a password" 30
  keys Enter
  shows "Y/N" 30
  keys y
  shows "Bladder: 0% Bordness: 0%" 30
  keys 1 2
  shows "Age(in days): 1" 30
  keys 8 1
  shows "SAVED!" 30
  keys 7 3 y
  wait_count "(N)ew Game (L)oad Game (C)redits (Q)uit" 2 60 || fail "the title never came back"
  keys l
  shows "Load Game" 30
  keys R e x Enter
  shows "A dog with a black coat and dark blue eyes" 30
  keys 7 2 y
  wait_file "$work/after" 60 || fail "the game did not end"
  [ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "the game did not end well"
  cmp -s "$work/before" "$work/after" || fail "terminal settings not restored"
  [ -f "$work/tmux/REX" ] || fail "no dog was saved"
  wait_kept "(the game has ended)" 30 || fail "the game's last bytes never reached the terminal"
  # The raw bytes: lines, the bell and Backspace's "\b \b" at most.
  plain_only "$work/out"
  tr -d '\r\b\a' <"$work/out" >"$work/lines"
  in_order "$work/lines" "Tollerbyworks Presents..." "Create a new charater." \
    "A Westie with a black coat and dark blue eyes" "Welcome to your cupboard, you have:" \
    "SAVED!" "Load Game" "A dog with a black coat and dark blue eyes" "Goodbye..."
  expected_save
  cmp -s "$work/tmux/REX" "$work/headless/REX" || fail "the saved dog differs from the headless game's"
  echo "tmux: passed"
fi
exit 0
