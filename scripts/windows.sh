#!/usr/bin/env bash
# Builds the game for 64-bit Windows with Debian's mingw-w64 compilers:
# build/windows/woofingtale-VERSION-windows-x64.zip, holding one folder with
# woofingtale.exe (static: no DLLs beside it), its console fonts, a
# README.txt for players, COPYRIGHT.txt and the libraries' licences.
#   scripts/windows.sh
# The libraries (SDL2, zlib, libpng, libsodium) are built once from Debian's
# source packages (scripts/windows_libs.sh) and kept in
# ${XDG_CACHE_HOME:-~/.cache}/woofingtale/, named after their versions and
# the compiler, so that every later build and every fresh clone on this
# machine reuses them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -eq 0 ] || { echo "usage: scripts/windows.sh" >&2; exit 2; }
"$here/scripts/deps.sh" play windows
jobs="${WOOF_JOBS:-6}"
host=x86_64-w64-mingw32

# What the libraries are built from and with; any change builds them anew.
key="$( { cat "$here/scripts/windows_libs.sh" "$here/scripts/library_sources.txt" "$here/platform/windows/toolchain.cmake"
          "$host-gcc-posix" --version; } | sha256sum | cut -c1-16)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/woofingtale"
prefix="$cache/windows-libs-$key"
mkdir -p "$cache"
(
  flock 9  # two builds at once share one library build
  if [ ! -f "$prefix/versions.txt" ]; then
    echo "windows.sh: building SDL2, zlib, libpng and libsodium for Windows (once)"
    WOOF_JOBS="$jobs" "$here/scripts/windows_libs.sh" "$prefix"
  fi
) 9>"$cache/windows-libs.lock"

build="$here/build/windows-cmake"
# A tree configured against other libraries (an older build of them) starts
# afresh: CMake keeps the paths it found.
if [ "$(cat "$build/libraries" 2>/dev/null)" != "$prefix" ]; then
  rm -rf "$build"
  mkdir -p "$build"
  echo "$prefix" >"$build/libraries"
fi
# The program's icon, drawn by the desktop's icon tool at the sizes Windows
# shows (its window, taskbar and folders).
. "$here/scripts/build_tree.sh"
icon_tool="$(icon_tool)"
"$icon_tool" --ico "$build/woofingtale.ico" 16 20 24 32 40 48 64 256
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/platform/windows/toolchain.cmake" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release -DWOOF_TESTS=OFF -DWOOF_BENCH=OFF \
  -DWOOF_WINDOWS_ICON="$build/woofingtale.ico" \
  >"$build.configure.log" 2>&1 || { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" -j"$jobs"

# The version as --version prints it: the one the build compiled in.
version="$(sed -n 's/.*kVersion = "\(.*\)".*/\1/p' "$build/generated/core/version.h")"
[ -n "$version" ] || { echo "windows.sh: no version in $build/generated/core/version.h" >&2; exit 1; }
name="woofingtale-$version-windows-x64"
out="$here/build/windows"
stage="$out/$name"
rm -rf "$stage" "$out/$name.zip"
mkdir -p "$out"
cmake --install "$build" --prefix "$stage" --strip >/dev/null
mkdir -p "$stage/licences"
for f in "$prefix"/licences/*.txt; do
  sed 's/$/\r/' "$f" >"$stage/licences/$(basename "$f")"
done
sed 's/$/\r/' "$prefix/versions.txt" >"$stage/licences/versions.txt"
# The same bytes for the same tree: fixed times, a fixed order.
find "$stage" -exec touch -h -d "@$(git -C "$here" log -1 --format=%ct 2>/dev/null || echo 0)" {} +
(cd "$out" && find "$name" | LC_ALL=C sort | zip -q -X -9 "$name.zip" -@)
# The seam's test program, for the wine tests; not for players.
cp "$build/tests/windows/woof_windows_seam_test.exe" "$out/"
echo "windows.sh: $out/$name.zip ($(stat -c %s "$out/$name.zip") bytes)"
