#!/usr/bin/env bash
# Which Debian packages play.sh and test.sh ask for, as root, through sudo
# and without either: scripts/deps.sh run against stand-ins for apt-get,
# dpkg-query, id and sudo (no network, nothing installed), in a copy of the
# scripts with a small debian/control of its own.
#   deps_test.sh CHECKOUT
set -uo pipefail
src="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
bad() { echo "FAIL: $*"; fail=1; }

# The groups as the README's table names them; play's is the fixture's
# Build-Depends (debhelper left to the package group) after the compiler,
# Ninja and the fonts.
play="build-essential ninja-build console-setup-linux cmake pkg-config libsdl2-dev zlib1g-dev"
test="libgtest-dev libbenchmark-dev xvfb xauth xfonts-base xdotool x11-apps imagemagick tmux sox python3 fonts-dejavu-core xdg-user-dirs openbox wmctrl x11-utils dbus-daemon python3-dbus python3-gi libxdamage-dev libxtst-dev"
fuzz="clang libclang-rt-14-dev"
page="emscripten brotli chromium nodejs npm"  # nodejs and npm only without a node
windows="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64 autoconf automake libtool zip unzip wine wine64"
package="debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream man-db debootstrap"
rest="$test $fuzz $page $windows $package"

tree="$work/tree"
mkdir -p "$tree/scripts" "$tree/debian"
cp "$src/scripts/deps.sh" "$src/scripts/play.sh" "$src/scripts/test.sh" "$src/scripts/build_tree.sh" "$tree/scripts/"
cat >"$tree/debian/control" <<'END'
Source: fixture
Build-Depends: debhelper-compat (= 13),
               cmake (>= 3.25),
               pkg-config, libsdl2-dev,
               zlib1g-dev
Standards-Version: 4.6.2

Package: fixture
Depends: ${misc:Depends}
END
echo 'project(woofingtale VERSION 9.8.7 LANGUAGES CXX)' >"$tree/CMakeLists.txt"

# The stand-ins. Each call goes to $work/calls; dpkg-query answers from
# $work/installed, which apt-get install fills (STUB_APT_FAILS: it fails).
bin="$work/bin"
mkdir -p "$bin"
for tool in bash sh env sed tr grep cat dirname mkdir rm chmod nproc; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
stub() {  # NAME BODY
  printf '#!%s\n%s\n' "$(command -v bash)" "$2" >"$bin/$1"
  chmod +x "$bin/$1"
}
stub id '[ "$1" = -u ] && echo "$STUB_UID"'
stub sudo 'echo "sudo $*" >>"$STUB_WORK/calls"; STUB_UID=0 exec "$@"'
stub dpkg-query 'p="${!#}"; grep -qx "$p" "$STUB_WORK/installed" && echo "install ok installed" || exit 1'
stub apt-get '[ "$STUB_UID" = 0 ] || { echo "E: are you root?" >&2; exit 100; }
echo "apt-get $*" >>"$STUB_WORK/calls"
case "$*" in
  *--assume-no*) echo "Need to get 12.3 MB of archives."
                 echo "After this operation, 45.6 MB of additional disk space will be used."
                 echo "Abort."; exit 1 ;;
  install*) [ -z "${STUB_APT_FAILS:-}" ] || exit 100
            for p in "$@"; do [[ "$p" == -* || "$p" == install ]] || echo "$p" >>"$STUB_WORK/installed"; done ;;
esac'
# The build: play.sh configures and builds; the game it starts says so.
stub cmake 'echo "cmake $*" >>"$STUB_WORK/calls"
if [ "$1" = --build ]; then
  mkdir -p "$2/platform"
  printf "#!/bin/sh\necho \"the game started: \$*\"\n" >"$2/platform/woofingtale"
  chmod +x "$2/platform/woofingtale"
fi'

# Runs SCRIPT ARGS... with uid UID and the packages INSTALLED (a group list
# of the ones above, or a list of packages), with sudo or without: $out,
# $status, and the calls made in $calls.
run() {  # UID SUDO(yes|no) INSTALLED SCRIPT [ARGS...]
  local uid="$1" sudo="$2" inst="$3" script="$4"
  shift 4
  [ -n "${keep_build:-}" ] || rm -rf "$tree/build"
  printf '%s\n' $inst >"$work/installed"
  : >"$work/calls"
  local path="$bin"
  if [ "$sudo" = no ]; then
    mkdir -p "$work/nosudo"
    for f in "$bin"/*; do [ "$(basename "$f")" = sudo ] || ln -sf "$f" "$work/nosudo/"; done
    path="$work/nosudo"
  fi
  out="$(env -i PATH="$path" STUB_UID="$uid" STUB_WORK="$work" ${STUB_APT_FAILS:+STUB_APT_FAILS=1} \
         ${WOOF_MISSING:+WOOF_MISSING=$WOOF_MISSING} "$tree/scripts/$script" "$@" 2>&1)"
  status=$?
  calls="$(cat "$work/calls")"
}
# PATTERN is in (or, with !, not in) TEXT.
has() { grep -qF -- "$2" <<<"$1" || bad "$3: expected \"$2\" in: $1"; }
lacks() { ! grep -qF -- "$2" <<<"$1" || bad "$3: did not expect \"$2\" in: $1"; }
words() { echo $*; }

# Each package is in one group only, and the groups are those above.
listed="$(env -i PATH="$bin" "$tree/scripts/deps.sh" --list)"
[ "$(sort <<<"$listed" | uniq -d)" = "" ] || bad "listed twice: $(sort <<<"$listed" | uniq -d | tr '\n' ' ')"
[ "$(words $listed)" = "$(words $play $rest)" ] || bad "the groups hold: $(words $listed)"

# play.sh as root, nothing installed: asks apt for the play group only,
# says what and why first, then builds and starts the game.
run 0 no "" play.sh --window
[ "$status" = 0 ] || bad "play.sh as root: status $status: $out"
expected="apt-get update -qq
apt-get install --assume-no --no-install-recommends $play
apt-get install -y -qq --no-install-recommends $play"
[ "$(grep '^apt-get' <<<"$calls")" = "$expected" ] || bad "play.sh as root asked apt: $calls"
has "$out" "play (building and playing the game): $play" "play.sh as root"
has "$out" "deps.sh: Need to get 12.3 MB of archives." "play.sh as root"
has "$out" "the game started: --window" "play.sh as root"
# Without the test group's libraries the tree has no tests to build them for.
has "$calls" "cmake --preset release -DWOOF_TESTS=OFF -DWOOF_BENCH=OFF" "play.sh without the test libraries"

# Through sudo, the same; with everything there, apt is not asked at all
# and the tree is configured with its tests.
run 1000 yes "" play.sh
[ "$status" = 0 ] || bad "play.sh through sudo: status $status: $out"
[ "$(grep -c '^sudo apt-get' <<<"$calls")" = 3 ] || bad "play.sh through sudo: $calls"
has "$calls" "sudo apt-get install -y -qq --no-install-recommends $play" "play.sh through sudo"
run 1000 yes "$play $rest" play.sh
[ "$status" = 0 ] && ! grep -q apt-get <<<"$calls" || bad "play.sh with everything installed: $status: $calls"
has "$calls" "cmake --preset release" "play.sh with the test libraries"
lacks "$calls" "WOOF_TESTS=OFF" "play.sh with the test libraries"

# --help and --version install and build nothing: the built game answers,
# or else play.sh says what it does.
run 1000 no "" play.sh --help
[ "$status" = 0 ] && [ -z "$calls" ] || bad "play.sh --help without a game: status $status: $calls"
has "$out" "usage: ./scripts/play.sh [GAME OPTION...]" "play.sh --help without a game"
run 1000 no "" play.sh --version
[ "$out" = "woofingtale 9.8.7 (this checkout's version; the game is not built yet)" ] && [ -z "$calls" ] ||
  bad "play.sh --version without a game said: $out ($calls)"
# Wherever the question stands among the options, as the game reads it.
run 1000 no "" play.sh --plain --help
[ "$status" = 0 ] && [ -z "$calls" ] || bad "play.sh --plain --help without a game: status $status: $calls"
has "$out" "usage: ./scripts/play.sh [GAME OPTION...]" "play.sh --plain --help without a game"
run 1000 no "" play.sh --window --version
[ "$out" = "woofingtale 9.8.7 (this checkout's version; the game is not built yet)" ] && [ -z "$calls" ] ||
  bad "play.sh --window --version without a game said: $out ($calls)"
run 0 no "" play.sh
keep_build=1 run 1000 no "" play.sh --help
[ "$out" = "the game started: --help" ] && [ -z "$calls" ] || bad "play.sh --help with a game said: $out ($calls)"

# Without root and sudo play.sh stops only for the play group, naming it
# and the one root command; the other groups missing never stop it.
run 1000 no "cmake" play.sh
[ "$status" = 1 ] || bad "play.sh without root, play missing: status $status"
[ -z "$calls" ] || bad "play.sh without root went on: $calls"
missing_play="${play/cmake /}"
has "$out" "  play (building and playing the game): $missing_play" "play.sh without root"
has "$out" "  apt-get update && apt-get install --no-install-recommends $missing_play" "play.sh without root"
has "$out" "deps.sh: the game cannot be built without $missing_play" "play.sh without root"
lacks "$out" "clang" "play.sh without root"
lacks "$out" "test (" "play.sh without root"
run 1000 no "$play" play.sh
[ "$status" = 0 ] || bad "play.sh without root, only the rest missing: status $status: $out"
[ "$out" = "the game started: " ] || bad "play.sh without root, only the rest missing, said: $out"

# test.sh as root, play installed: asks apt for the rest, in one call;
# when apt fails, test.sh stops there.
STUB_APT_FAILS=1 run 0 no "$play" test.sh
[ "$status" != 0 ] || bad "test.sh went on after apt failed"
[ "$(grep '^apt-get install -y' <<<"$calls")" = "apt-get install -y -qq --no-install-recommends $rest" ] ||
  bad "test.sh as root asked apt: $calls"
lacks "$calls" "cmake" "test.sh after apt failed"
for g in "test (the tests and benchmarks" "fuzz (the fuzz targets" "page (the browser page" \
         "windows (the Windows build" "package (the Debian package"; do
  has "$out" "  $g" "test.sh as root"
done
lacks "$out" "  play (" "test.sh as root, play installed"

# test.sh without root and sudo: what each group misses, the one command,
# and a stop; WOOF_MISSING=skip goes on without what tests only use, but
# not without the libraries the tests are built with.
run 1000 no "$play libgtest-dev libbenchmark-dev emscripten" test.sh
[ "$status" = 1 ] || bad "test.sh without root: status $status"
[ -z "$calls" ] || bad "test.sh without root went on: $calls"
has "$out" "  test (the tests and benchmarks: the window under a virtual X server, the terminal in tmux): ${test#libgtest-dev libbenchmark-dev }" "test.sh without root"
has "$out" "  page (the browser page: its compiler, its precompressed copies, the browser its tests drive): brotli chromium nodejs npm" "test.sh without root"
has "$out" "  apt-get update && apt-get install --no-install-recommends ${test#libgtest-dev libbenchmark-dev } $fuzz brotli chromium nodejs npm $windows $package" "test.sh without root"
has "$out" "WOOF_MISSING=skip ./scripts/test.sh" "test.sh without root"
WOOF_MISSING=skip run 1000 no "$play" test.sh
[ "$status" = 1 ] && [ -z "$calls" ] || bad "test.sh WOOF_MISSING=skip without the test libraries: status $status: $calls"
has "$out" "deps.sh: the tests cannot be built without libgtest-dev libbenchmark-dev" "WOOF_MISSING=skip"
lacks "$out" "the game cannot" "WOOF_MISSING=skip, play installed"
WOOF_MISSING=skip run 1000 no "$play libgtest-dev libbenchmark-dev" deps.sh
[ "$status" = 0 ] || bad "deps.sh WOOF_MISSING=skip with the libraries: status $status: $out"
has "$out" "going on without them (WOOF_MISSING=skip)" "WOOF_MISSING=skip"

# A node of the machine's own keeps Debian's nodejs and npm out; the tests
# that need a group skip by asking for it.
stub node 'exit 0'; stub npm 'exit 0'
[ "$(env -i PATH="$bin" "$tree/scripts/deps.sh" --list page | tr '\n' ' ')" = "emscripten brotli chromium " ] ||
  bad "with a node, the page group is: $(env -i PATH="$bin" "$tree/scripts/deps.sh" --list page)"
run 1000 no "$fuzz" deps.sh --ready fuzz
[ "$status" = 0 ] || bad "--ready fuzz with clang installed: $status"
run 1000 no "clang" deps.sh --ready fuzz
[ "$status" = 1 ] || bad "--ready fuzz without libclang-rt-14-dev: $status"

[ $fail -eq 0 ] && echo "PASS: the packages play.sh and test.sh ask for, as root, through sudo and without"
exit $fail
