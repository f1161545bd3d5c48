#!/usr/bin/env bash
# Installs the Debian 12 packages of the groups named (every group when none
# is), only those missing: root installs them, anyone else through sudo
# where there is one. Before installing it says, group by group, what it
# installs and why, and how much apt will download.
#
# Without root and sudo it names what each group is missing and the one
# command that installs it as root, and stops (status 1). With
# WOOF_MISSING=skip it goes on without what only some tests and tools need
# (the tests that need it are then skipped, each saying why); what the game
# is built from, and the libraries the tests are built with, cannot be
# skipped.
#
#   scripts/deps.sh [GROUP...]            install what the groups are missing
#   scripts/deps.sh --list [GROUP...]     their packages, one a line
#   scripts/deps.sh --groups              each group and what it is for
#   scripts/deps.sh --missing [GROUP...]  their packages not installed, one a line
#   scripts/deps.sh --ready GROUP...      status 0 when what the groups cannot
#                                         go without is installed
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

groups=(play test fuzz page windows package)
declare -A purpose packages

purpose[play]="building and playing the game"
# What the game's Debian package is built from (debian/control's
# Build-Depends), a C++ compiler, Ninja, and the console fonts every
# screen's text is drawn with.
play=(build-essential ninja-build console-setup-linux)
while read -r p; do
  case "$p" in
    debhelper-compat) ;;  # only the package's own build needs debhelper (the package group)
    ?*) play+=("$p") ;;
  esac
done <<<"$(sed -n '/^Build-Depends:/,/^[A-Z][A-Za-z-]*:/{/^Build-Depends:/{s/^Build-Depends://;p;d};/^[A-Z][A-Za-z-]*:/d;p}' \
            "$here/debian/control" | tr ',' '\n' | sed 's/([^)]*)//; s/^[[:space:]]*//; s/[[:space:]]*$//')"
packages[play]="${play[*]}"

purpose[test]="the tests and benchmarks: the window under a virtual X server, the terminal in tmux"
# The libraries the tests and benchmarks are built with come first: without
# them no test can be built. Without the rest the tests that use them skip:
# the window under a virtual X server (and a window manager), the terminal
# in tmux, their sounds and pictures; a private session bus with a
# notification service that records the window's notices; the idle
# measurements' X watcher.
test_libraries=(libgtest-dev libbenchmark-dev)
packages[test]="${test_libraries[*]} xvfb xauth xfonts-base xdotool x11-apps imagemagick tmux sox
  python3 fonts-dejavu-core xdg-user-dirs openbox wmctrl x11-utils dbus-daemon python3-dbus python3-gi
  libxdamage-dev libxtst-dev"

purpose[fuzz]="the fuzz targets: clang and its libFuzzer"
packages[fuzz]="clang libclang-rt-14-dev"

purpose[page]="the browser page: its compiler, its precompressed copies, the browser its tests drive"
packages[page]="emscripten brotli chromium"
# A node of another origin brings its own npm: Debian's only where none.
command -v node >/dev/null 2>&1 || packages[page]+=" nodejs"
command -v npm >/dev/null 2>&1 || packages[page]+=" npm"

purpose[windows]="the Windows build: its cross compiler, its libraries' builds, its zip, wine for its tests"
packages[windows]="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  binutils-mingw-w64-x86-64 autoconf automake libtool zip unzip wine wine64"

purpose[package]="the Debian package: its build, its checks, a clean root to install it in"
packages[package]="debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream man-db debootstrap"

# What a group cannot go without (WOOF_MISSING=skip never skips it).
needed() {  # GROUP
  case "$1" in
    play) echo "${packages[play]}" ;;
    test) echo "${test_libraries[*]}" ;;
    *) ;;
  esac
}

usage() { sed -n '14,19s/^# \{0,1\}//p' "$0" >&2; exit 2; }
mode=install
case "${1:-}" in
  --list) mode=list; shift ;;
  --groups) mode=groups; shift ;;
  --missing) mode=missing; shift ;;
  --ready) mode=ready; shift; [ $# -gt 0 ] || usage ;;
  -h|--help) sed -n '14,19s/^# \{0,1\}//p' "$0"; exit 0 ;;
  -*) echo "deps.sh: unknown option \"$1\"" >&2; usage ;;
esac
asked=("$@")
[ ${#asked[@]} -gt 0 ] || asked=("${groups[@]}")
for g in "${asked[@]}"; do
  [ -n "${purpose[$g]:-}" ] || { echo "deps.sh: no group \"$g\" (the groups: ${groups[*]})" >&2; exit 2; }
done

case "$mode" in
  list)
    for g in "${asked[@]}"; do printf '%s\n' ${packages[$g]}; done
    exit 0 ;;
  groups)
    for g in "${asked[@]}"; do printf '%-8s %s\n' "$g" "${purpose[$g]}"; done
    exit 0 ;;
esac

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

if [ "$mode" = missing ]; then
  for g in "${asked[@]}"; do
    for p in ${packages[$g]}; do installed "$p" || echo "$p"; done
  done
  exit 0
fi
if [ "$mode" = ready ]; then
  for g in "${asked[@]}"; do
    want=$(needed "$g")
    [ -n "$want" ] || want="${packages[$g]}"
    for p in $want; do installed "$p" || exit 1; done
  done
  exit 0
fi

declare -A missing_of
missing=() missing_needed=()
for g in "${asked[@]}"; do
  need=" $(needed "$g") "
  for p in ${packages[$g]}; do
    installed "$p" && continue
    missing+=("$p")
    missing_of[$g]+="${missing_of[$g]:+ }$p"
    [[ "$need" == *" $p "* ]] && missing_needed+=("$p")
  done
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Each group that is missing something, with what for and what.
say_missing() {
  for g in "${asked[@]}"; do
    [ -n "${missing_of[$g]:-}" ] && echo "  $g (${purpose[$g]}): ${missing_of[$g]}"
  done
  return 0
}

command=(apt-get install --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  {
    echo "deps.sh: these Debian packages are missing:"
    say_missing
    echo "Install them as root (su -c, or ask whoever keeps this machine):"
    echo "  apt-get update && ${command[*]}"
    if [ ${#missing_needed[@]} -gt 0 ]; then
      [ -z "${missing_of[play]:-}" ] || echo "deps.sh: the game cannot be built without ${missing_of[play]}"
      libraries=()
      for p in "${test_libraries[@]}"; do [[ " ${missing[*]} " == *" $p "* ]] && libraries+=("$p"); done
      [ ${#libraries[@]} -eq 0 ] || echo "deps.sh: the tests cannot be built without ${libraries[*]}"
      echo "deps.sh: stopping"
    elif [ "${WOOF_MISSING:-}" = "skip" ]; then
      echo "deps.sh: going on without them (WOOF_MISSING=skip): the tests that need them are skipped"
    else
      echo "deps.sh: stopping. To go on without them, the tests that need them skipped,"
      echo "run the same command with WOOF_MISSING=skip set (WOOF_MISSING=skip ./scripts/test.sh)"
    fi
  } >&2
  [ ${#missing_needed[@]} -eq 0 ] && [ "${WOOF_MISSING:-}" = "skip" ] && exit 0
  exit 1
fi

echo "deps.sh: installing these Debian packages:"
say_missing
"${sudo[@]}" apt-get update -qq
# apt's own figures for what it is about to fetch and unpack.
LC_ALL=C "${sudo[@]}" apt-get install --assume-no --no-install-recommends "${missing[@]}" 2>/dev/null |
  sed -n 's/^\(Need to get\|After this operation\)/deps.sh: \1/p' || true
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
