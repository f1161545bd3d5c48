# Sourced by the tests that play the game in a terminal: a tmux server of
# the test's own, one session "game" at a time. Functions only:
#   need_tmux               SKIP (77) unless tmux is installed
#   make_tmux_work          $work, removed at the end (KEEP=1 keeps it), and
#                           the tmux server stopped however the test ends;
#                           fail MESSAGE shows the screen (and on_fail's)
#   start_session W H [OPTION...] SCRIPT
#                           a new session of W columns and H rows whose pane
#                           runs `sh SCRIPT`; OPTIONs go to new-session (-e
#                           VAR=VALUE). With KEEP_BYTES=FILE every byte the
#                           pane gets goes to FILE, from the script's first.
#   screen                  the pane's text as shown; t ARG... is tmux
#   wait_for TEXT SECONDS   until the screen shows TEXT; 1 if it never did
#   wait_count TEXT N SECONDS  until TEXT is on N lines of the screen and
#                           its scrollback
#   wait_file FILE SECONDS  until FILE is there and not empty
#   wait_kept TEXT SECONDS  until the bytes kept (KEEP_BYTES) hold TEXT
# Waits poll for what they name and give up after SECONDS, which only a
# failing test reaches: they are generous so that a busy machine passes.
# A test may define on_cleanup and on_fail, as with x_display.sh; one that
# uses both sources this second and calls tmux_cleanup from its on_cleanup.

need_tmux() {
  command -v tmux >/dev/null || { echo "SKIP: tmux is missing (scripts/deps.sh installs it)"; exit 77; }
}

tmux_sock="woof-$(basename "$0" .sh)-$$"
t() { tmux -L "$tmux_sock" "$@"; }
tmux_cleanup() { t kill-server 2>/dev/null; }

make_tmux_work() {
  work=$(mktemp -d)
  trap 'tmux_cleanup; declare -F on_cleanup >/dev/null && on_cleanup; [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
}

fail() {
  echo "FAIL: $*"
  echo "--- screen:"
  t capture-pane -p -t game 2>/dev/null
  declare -F on_fail >/dev/null && on_fail
  exit 1
}

start_session() {  # W H [OPTION...] SCRIPT
  local w=$1 h=$2
  shift 2
  local options=("${@:1:$#-1}") script="${!#}" gate="$work/.go-$$-$RANDOM"
  # The pane waits at the gate until its bytes are being kept.
  mkfifo "$gate"
  t -f /dev/null new-session -d -s game -x "$w" -y "$h" "${options[@]}" \
    "read _ <'$gate'; rm -f '$gate'; exec sh '$script'"
  kept_bytes="${KEEP_BYTES:-}"
  [ -z "$kept_bytes" ] || t pipe-pane -t game -o "cat >>'$kept_bytes'"
  echo >"$gate"
}

screen() { t capture-pane -p -t game; }

wait_for() {  # TEXT SECONDS
  local _
  for _ in $(seq $(($2 * 10))); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  return 1
}

wait_count() {  # TEXT N SECONDS
  local _
  for _ in $(seq $(($3 * 10))); do
    [ "$(t capture-pane -p -S -200 -t game | grep -cF -- "$1")" -ge "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

wait_file() {  # FILE SECONDS
  local _
  for _ in $(seq $(($2 * 10))); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}

wait_kept() {  # TEXT SECONDS
  local _
  for _ in $(seq $(($2 * 10))); do grep -qaF -- "$1" "$kept_bytes" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
