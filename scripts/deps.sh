#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tests and its tools need;
# only what is missing. Root installs them, anyone else through sudo where
# there is one. Without sudo it names what is missing and the one command
# that installs it as root, and stops (status 1). With WOOF_MISSING=skip it
# goes on without the packages only tests and tools need (those tests are
# reported as skipped, each with its reason); the build's own cannot be
# skipped.
#
#   scripts/deps.sh           install what is missing, or say how
#   scripts/deps.sh --list    the packages, one a line
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

# What building the game needs is what its Debian package needs to be
# built (debian/control's Build-Depends), with the compilers and tools of a
# developer's build: Ninja, the test and benchmark libraries, clang for the
# fuzzers, the console fonts every screen's text is drawn with.
build=(build-essential ninja-build console-setup-linux libgtest-dev libbenchmark-dev
       clang libclang-rt-14-dev)
while read -r p; do
  case "$p" in
    debhelper-compat) ;;  # only the package's own build needs debhelper (below)
    ?*) build+=("$p") ;;
  esac
done < <(sed -n '/^Build-Depends:/,/^[A-Z][A-Za-z-]*:/{/^Build-Depends:/{s/^Build-Depends://;p;d};/^[A-Z][A-Za-z-]*:/d;p}' \
           "$here/debian/control" | tr ',' '\n' | sed 's/([^)]*)//; s/^[[:space:]]*//; s/[[:space:]]*$//')

# Only tests and tools need these; without one, the tests that need it are
# skipped and say so.
# - the window under a virtual X server (and a window manager), the terminal
#   in tmux, their sounds and pictures; the idle measurements' X watcher
# - the Debian package's checks and its install in a clean root
# - the page: its compiler and its precompressed copies, and the browser that
#   drives it from npm's driver
# - the Windows build: its cross compiler, what builds the libraries' sources
#   it packs, its zip, and wine that runs its tests
#   (a node of another origin brings its own npm: Debian's only where none)
tests=(xvfb xauth xfonts-base xdotool x11-apps imagemagick tmux sox python3 fonts-dejavu-core
       xdg-user-dirs openbox wmctrl x11-utils libxdamage-dev libxtst-dev
       debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream man-db debootstrap
       emscripten brotli chromium
       g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
       binutils-mingw-w64-x86-64 autoconf automake libtool zip unzip wine wine64)
command -v node >/dev/null 2>&1 || tests+=(nodejs)
command -v npm >/dev/null 2>&1 || tests+=(npm)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${build[@]}" "${tests[@]}"
  exit 0
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=() missing_build=()
for p in "${build[@]}"; do installed "$p" || { missing+=("$p"); missing_build+=("$p"); }; done
for p in "${tests[@]}"; do installed "$p" || missing+=("$p"); done
[ ${#missing[@]} -eq 0 ] && exit 0

command=(apt-get install --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  {
    echo "deps.sh: these Debian packages are missing: ${missing[*]}"
    echo "Install them as root (su -c, or ask whoever keeps this machine):"
    echo "  apt-get update && ${command[*]}"
  } >&2
  if [ "${WOOF_MISSING:-}" = "skip" ] && [ ${#missing_build[@]} -eq 0 ]; then
    echo "deps.sh: going on without them (WOOF_MISSING=skip): the tests that need them are skipped" >&2
    exit 0
  fi
  if [ ${#missing_build[@]} -gt 0 ]; then
    echo "deps.sh: the game cannot be built without ${missing_build[*]}; stopping" >&2
  else
    echo "deps.sh: stopping. To go on without them, the tests that need them skipped," >&2
    echo "run the same command with WOOF_MISSING=skip set (WOOF_MISSING=skip ./scripts/test.sh)" >&2
  fi
  exit 1
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
