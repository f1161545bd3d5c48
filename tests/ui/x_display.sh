# Sourced by the tests that drive the window under a virtual X server. It
# defines functions only; a test calls them in this order:
#   need_tools TOOL...     SKIP (77) unless every tool is installed
#   make_work              $work, removed at the end (KEEP=1 keeps it); the
#                          game ($game_pid) and the server stopped however
#                          the test ends; fail MESSAGE prints game.log
#   start_x [ARG...]       a display of its own, settings kept in $work; the
#                          ARGs go to the server (X_RESET=1: one that starts
#                          afresh when its last client lets go)
#   start_window [ARG...]  the game in $work/cwd, its window in $window
#   stop_game              SIGTERM, as the desktop ends a session; the game
#                          must end well (status 0)
#   shot FILE / count FILE COLOUR   the window's picture; its pixels of
#                          one exact colour
#   wait_light COUNT SECONDS  until the screen holds COUNT light grey
#                          pixels (start_x -fbdir "$work"), looked at every
#                          few milliseconds: a flash of a moment is seen
# A test may define on_cleanup and on_fail for what else it tears down or shows.

need_tools() {  # TOOL...
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/deps.sh installs it)"; exit 77; }
  done
}

make_work() {
  work=$(mktemp -d)
  xvfb_pid="" game_pid="" window=""
  trap x_cleanup EXIT
}

x_cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  declare -F on_cleanup >/dev/null && on_cleanup
  [ -n "${KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  [ -s "$work/game.log" ] && sed "s/^/game: /" "$work/game.log"
  [ -s "$work/xvfb.log" ] && sed "s/^/X server: /" "$work/xvfb.log"
  declare -F on_fail >/dev/null && on_fail
  exit 1
}

start_x() {  # [ARG...]
  # The server picks a free display number and writes it to fd 3.
  # -noreset: by default the server starts afresh whenever its last client
  # lets go (xdotool between its calls, the game between finding the display
  # and opening its window), and drops whoever connects meanwhile.
  # X_RESET=1 keeps the default, as a display with one program on it has.
  exec 3>"$work/display"
  local reset=-noreset
  [ -n "${X_RESET:-}" ] && reset=""
  Xvfb -displayfd 3 $reset -screen 0 1280x1024x24 -nolisten tcp "$@" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
  # The window keeps its size and place here, not in your own settings.
  export XDG_CONFIG_HOME="$work/config"
  # Under the leak checker the system's graphics and desktop-bus libraries
  # report their own leftovers at exit (from modules already unloaded, so no
  # suppression can name them): leaks are checked by the other tests.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
}

# The software renderer: the virtual server has no graphics card anyway.
# No sound unless the caller sets SDL_AUDIODRIVER (e.g. disk, to hear it).
launch_game() {  # ARG...
  (cd "$work/cwd" && SDL_RENDER_DRIVER=software SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" exec "$game" "$@") \
    >"$work/game.log" 2>&1 &
  game_pid=$!
}

start_window() {  # ARG...
  mkdir -p "$work/cwd"
  launch_game "$@"
  # xdotool gives up with BadWindow when a window it is looking at goes away
  # meanwhile (the video library may open and close one while it starts):
  # ask again until the window is there.
  local _
  for _ in $(seq 200); do
    window=$(xdotool search --name '^Woofingtale \+$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled \"Woofingtale +\""
}

stop_game() {
  kill -TERM "$game_pid"
  wait "$game_pid"
  local status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "exit status $status"
}

shot() { xwd -silent -id "$window" | convert xwd:- "$1"; }
count() { convert "$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:int(mean*w*h+0.5)]' info:; }

wait_light() {  # COUNT SECONDS
  python3 - "$work/Xvfb_screen0" "$1" "$2" <<'PY'
import mmap, sys, time
with open(sys.argv[1], 'rb') as f:
    screen = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
    end = time.monotonic() + float(sys.argv[3])
    while time.monotonic() < end:
        # 32-bit pixels: #808080 is three bytes of 0x80 and one of padding.
        if screen[:].count(b'\x80\x80\x80') >= int(sys.argv[2]):
            sys.exit(0)
        time.sleep(0.002)
sys.exit(1)
PY
}
