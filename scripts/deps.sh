#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tests and its tools need.
# Only what is missing is installed; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libncurses-dev libchafa-dev libpng-dev zlib1g-dev libsodium-dev
  console-setup-linux
  libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xfonts-base xdotool x11-apps imagemagick tmux sox python3 fonts-dejavu-core xdg-user-dirs
  openbox wmctrl x11-utils
  libxdamage-dev libxtst-dev
  debhelper dpkg-dev fakeroot lintian desktop-file-utils appstream man-db debootstrap
  emscripten chromium brotli
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  autoconf automake libtool zip unzip wine wine64
)
# The browser tests' driver comes from npm; a node of another origin
# brings its own npm, so Debian's is needed only where there is none.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
