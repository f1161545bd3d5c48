#!/usr/bin/env bash
# Builds the libraries the Windows game links (SDL2, zlib, libpng,
# libsodium) from Debian's source packages with the mingw-w64 compilers,
# static, into PREFIX (include/, lib/). scripts/windows.sh runs it once per
# set of versions and keeps the result.
#   scripts/windows_libs.sh PREFIX
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
prefix="$1"
jobs="${WOOF_JOBS:-6}"
host=x86_64-w64-mingw32
cc="$host-gcc-posix"

# The source packages, by version, as the page's build takes them too.
mapfile -t pins < <(grep -Ev '^(#|$)' "$here/scripts/library_sources.txt")

work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/get" "$prefix"

# With a source list of our own, so the system's apt configuration stays as
# it is (the archive this machine's apt uses, as for the page).
mirror="$("$here/scripts/apt_mirror.sh" bookworm)"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" \
  >"$work/apt/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
          -o "APT::Sandbox::User=root")
apt-get "${apt_opts[@]}" -qq update
(cd "$work/get" && apt-get "${apt_opts[@]}" -qq source --download-only "${pins[@]}")
src="$work/src"
mkdir -p "$src"
for dsc in "$work"/get/*.dsc; do
  name="$(basename "$dsc")"
  # The archive's signed index vouches for these files; the uploaders' own
  # signatures cannot be checked without their keys, which dpkg-source says.
  dpkg-source -q -x "$dsc" "$src/${name%%_*}" 2>>"$work/unpack.log"
done
# Each library's licence goes out with the game.
mkdir -p "$prefix/licences"
for d in "$src"/*/; do cp "$d/debian/copyright" "$prefix/licences/$(basename "$d").txt"; done

toolchain="$here/platform/windows/toolchain.cmake"
cmake_lib() {  # SOURCE BUILD ARGS...
  local s="$1" b="$2"
  shift 2
  cmake -S "$s" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" "$@" >"$b.log" 2>&1
  cmake --build "$b" -j"$jobs" >>"$b.log" 2>&1
  cmake --install "$b" >>"$b.log" 2>&1
}

# zlib: Debian's source leaves out the Windows makefiles, and the library is
# a handful of C files with no configuration to find.
mkdir -p "$work/zlib"
(cd "$work/zlib" && for c in "$src"/zlib/*.c; do
   "$cc" -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$c" -o "$(basename "$c" .c).o" || exit 1
 done && "$host-ar" rcs libz.a ./*.o) >"$work/zlib.log" 2>&1
install -D -m 644 "$work/zlib/libz.a" "$prefix/lib/libz.a"
install -m 644 "$src/zlib/zlib.h" "$src/zlib/zconf.h" -D -t "$prefix/include"

cmake_lib "$src/libpng1.6" "$work/libpng" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON -DZLIB_ROOT="$prefix" &
png=$!
cmake_lib "$src/libsdl2" "$work/sdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_TESTS=OFF &
sdl=$!
(cd "$src/libsodium" && autoreconf -fi >"$work/sodium.log" 2>&1 && ./configure --host="$host" CC="$cc" --prefix="$prefix" --disable-shared \
   --enable-static --disable-dependency-tracking >>"$work/sodium.log" 2>&1 &&
   make -j"$jobs" >>"$work/sodium.log" 2>&1 && make install >>"$work/sodium.log" 2>&1) &
sodium=$!
failed=0
for job in $png $sdl $sodium; do wait "$job" || failed=1; done
if [ "$failed" != 0 ]; then
  echo "windows_libs.sh: a library failed to build; its log is in $work" >&2
  exit 1
fi
# Written last: a prefix with this file is whole.
printf '%s\n' "${pins[@]}" >"$prefix/versions.txt"
rm -rf "$work"
